#pragma once
// The detection band and detector voltages of every channel of an image, in channel order.

#include "foundation/IODataAkkumulator.h"
#include "foundation/LValidObject.h"
#include "foundation/Quantity.h"
#include "store/client/VeskAttachment.h"

#include <memory>
#include <vector>

struct SQuantyQuanty {
    CQuantity begin;
    CQuantity end;
    CQuantity highVoltage;
    CQuantity offset;
};

class CNDChannelAttachment : public CLValidObject<0>, public KetraVessamo::CVeskAttachment {
public:
    static constexpr DWORD kBlockTag = 80;
    static constexpr DWORD kVersion = 1000;
    // Stored in place of a base unit for a band limit without a unit.
    static constexpr int32_t kNoUnit = -1;

    CNDChannelAttachment() = default;
    CNDChannelAttachment(const CNDChannelAttachment& other)
        : CLValidObject<0>(), KetraVessamo::CVeskAttachment(), m_bands(other.m_bands) {}
    CNDChannelAttachment& operator=(const CNDChannelAttachment& other) {
        m_bands = other.m_bands;
        return *this;
    }
    ~CNDChannelAttachment() override = default;

    // Begin and end 0 without a unit, voltages 0 V.
    static SQuantyQuanty DefaultBand();
    void Reset(int32_t count);
    int32_t GetBandCount() const { return int32_t(m_bands.size()); }
    const SQuantyQuanty& GetBandAt(int32_t index) const { return m_bands.at(size_t(index)); }
    void GetBand(int32_t index, CQuantity& begin, CQuantity& end) const;
    // Replaces the band at the index or appends one at the index equal to the count.
    void SetBand(int32_t index, const CQuantity& begin, const CQuantity& end);
    void SetHighVoltage(int32_t index, const CQuantity& voltage);
    void SetOffset(int32_t index, const CQuantity& offset);
    // Bands, limits and high voltages equal; offsets are not compared.
    bool IsEqual(const CNDChannelAttachment& other) const;
    bool operator==(const CNDChannelAttachment& other) const { return IsEqual(other); }
    std::unique_ptr<CNDChannelAttachment> SelectBands(uint32_t mask) const;
    void AddBand(const SQuantyQuanty& band) { m_bands.push_back(band); }

    KetraVessamo::CVeskString GetName() const override {
        return KetraVessamo::CVeskString(u"ChannelAttachment");
    }
    KetraVessamo::CVeskString GetApplication() const override {
        return KetraVessamo::CVeskString(u"Quorvel");
    }
    // One "Band" per band holding the "Quantity" elements of begin, end, high voltage and offset.
    KetraVessamo::CXML_DOMNode ToXML() const override;
    // Empties the list, then reads every "Band"; false for an element of another attachment.
    bool FromXML(const KetraVessamo::CXML_DOMNode& node) override;

    // False, adding no block, for a band limit whose unit is not a single base unit or none.
    bool WriteToDataBlocks(CIODataAkkumulator& accumulator) const;
    // Empties the list, then reads the block when there is one. False for another version, a count
    // beyond the block's bytes or a unit id that is no base unit.
    bool ReadFromDataBlocks(const CIODataAkkumulator& accumulator);

private:
    std::vector<SQuantyQuanty> m_bands;
};
