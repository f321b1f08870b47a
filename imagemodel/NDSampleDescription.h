#pragma once
// What one sample of an image holds: its kind (10 one value, 30 three and 40 four colour components),
// its bytes and significant bits, its value range and the name of the measured quantity.

#include "foundation/IODataBlockGenerator.h"
#include "foundation/QuantityRange.h"

namespace KetraVessamo {
class CVeskChannelDescription;
}

namespace NDSampleKind {
constexpr int32_t Single = 10;
constexpr int32_t Rgb = 30;
constexpr int32_t Rgba = 40;
} // namespace NDSampleKind

class CNDSampleDescription {
public:
    static constexpr DWORD kVersion = 2000;

    CNDSampleDescription() = default;
    // From a stored channel: its quantity, resolution and range; with the colour flag three bytes of
    // kind 30, otherwise the bytes that the resolution needs.
    static CNDSampleDescription FromChannel(const KetraVessamo::CVeskChannelDescription& channel,
                                            bool colour);

    bool operator==(const CNDSampleDescription& other) const = default;

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetBytesPerSample() const { return m_bytesPerSample; }
    void SetBytesPerSample(int32_t bytes) { m_bytesPerSample = bytes; }
    int32_t GetBitsPerSample() const { return m_bitsPerSample; }
    void SetBitsPerSample(int32_t bits) { m_bitsPerSample = bits; }
    const CQuantityRange& GetRange() const { return m_range; }
    void SetRange(const CQuantityRange& range) { m_range = range; }
    CString GetQuantityName() const { return m_quantityName; }
    void SetQuantityName(const CString& name) { m_quantityName = name; }

    CQuantity GetMinimum() const { return m_range.GetMinimum(); }
    CQuantity GetMaximum() const { return m_range.GetMaximum(); }
    void SetMinimum(const CQuantity& minimum) { m_range = CQuantityRange(minimum, m_range.GetMaximum()); }
    void SetMaximum(const CQuantity& maximum) { m_range = CQuantityRange(m_range.GetMinimum(), maximum); }
    void SetMinimumValue(double value, const CString& unitText);
    void SetMaximumValue(double value, const CString& unitText);
    // The kind table's display text of the quantity name, or the name itself when it is no kind code.
    CString GetQuantityDisplayText() const;

    bool Write(CIODataBlockGenerator& generator) const;
    // False for another version or a count that does not fit the bytes left; the fields are then
    // partly read.
    bool Read(CIODataBlockGenerator& generator);

private:
    int32_t m_kind = NDSampleKind::Single;
    int32_t m_bytesPerSample = 1;
    int32_t m_bitsPerSample = 8;
    CQuantityRange m_range;
    CString m_quantityName = L"I";
};
