#pragma once
// A named-parameter list of fixed-size records (name, display label, short text, typed value, three
// extra words), exchanged with the file-adapter plug-ins and stored in image files as a flat
// parameter block: a 24-byte header and 288-byte records, little-endian, texts in UTF-16.

#include "platform/classlib/CString.h"
#include "platform/com/VariantRecord.h"
#include "platform/plugins/FileAdapterInterface.h"
#include "platform/wintypes.h"

#include <array>
#include <span>
#include <string>
#include <vector>

// One record of the list. The texts are UTF-16 of at most 64, 32 and 32 units as the block's fields
// hold them; records added here keep one unit less, so that every field of a block they are written
// to ends with a zero.
struct SIODataSub {
    static constexpr DWORD kSize = DWORD(fileadapter::kRecordSize);
    static constexpr size_t kNameUnits = fileadapter::kRecordNameUnits;
    static constexpr size_t kLabelUnits = fileadapter::kRecordLabelUnits;
    static constexpr size_t kTextUnits = fileadapter::kRecordTextUnits;

    std::u16string name;
    // An empty label keeps the parameter out of the text form.
    std::u16string label;
    // The value of a text parameter.
    std::u16string text;
    // The VARIANT in its 16-byte form (platform/com/VariantRecord.h); a text (VT_BSTR) has zero value
    // bytes, its text is the text field.
    std::array<BYTE, platform::kVariantRecordSize> variant{};
    // The third word is the parameter's group.
    std::array<DWORD, 3> extra{};

    VARTYPE GetType() const { return VARTYPE(variant[0] | (variant[1] << 8)); }
    CString GetName() const { return CString::FromUtf16(name); }
    CString GetLabel() const { return CString::FromUtf16(label); }
    CString GetText() const { return CString::FromUtf16(text); }
};

class CIOValueFinder {
public:
    static constexpr DWORD kHeaderSize = DWORD(fileadapter::kBlockHeaderSize);

    CIOValueFinder() = default;
    CIOValueFinder(const CIOValueFinder&) = delete;
    CIOValueFinder& operator=(const CIOValueFinder&) = delete;
    virtual ~CIOValueFinder() = default;

    // Names are cut to 63 UTF-16 units, labels and texts to 31. A "short" is VT_I2 holding the whole
    // 32-bit integer.
    void AddShort(const CString& name, int32_t value, const CString& label);
    void AddFloat(const CString& name, float value, const CString& label);
    void AddString(const CString& name, const CString& text, const CString& label);
    // The extra words are 0 when none are given. Of a VT_BSTR value the record keeps the text; values
    // behind other pointers keep their type only.
    void AddValue(const CString& name, const VARIANT& value, const DWORD* extra, const CString& label);

    // These change the first record of the name; false when there is none. The numeric setters write
    // the first four value bytes and clear extra word 1.
    bool SetShort(const CString& name, int32_t value);
    bool SetFloat(const CString& name, float value);
    bool SetString(const CString& name, const CString& text);

    // Look-ups take the first record whose name matches exactly; false, and 0 or an empty text, when
    // none does.
    bool GetLong(const CString& name, int32_t& value) const;
    bool GetDword(const CString& name, DWORD& value) const;
    bool GetFloat(const CString& name, float& value) const;
    bool GetString(const CString& name, CString& text) const;
    // The stored VARIANT, for a text a new VT_BSTR of the text field, into a variant that is cleared
    // first and that the caller clears again. A type a record cannot carry comes back as VT_EMPTY.
    bool GetVariant(const CString& name, VARIANT& value, DWORD extra[3]) const;

    // Raises std::out_of_range outside 0 to GetCount() - 1.
    const SIODataSub& GetRecord(int index) const;
    int GetCount() const { return int(m_records.size()); }

    // A block of all records, or of the records of one group (empty when none matches). The finder
    // keeps the block until the next one is made, FreeBlock or its end.
    std::span<const BYTE> MakeBlock();
    std::span<const BYTE> MakeGroupBlock(DWORD group);
    bool FreeBlock();
    // The size the block's header gives (count × record size + 24); 0 when the header is incomplete.
    static uint64_t GetBlockSize(std::span<const BYTE> block);
    // Replace the list by the block's records, or append them. A block whose header does not match
    // its length, or whose records are shorter than 288 bytes, is refused and the list stays as it was.
    bool ReadBlock(std::span<const BYTE> block);
    bool AppendBlock(std::span<const BYTE> block);

    // Returns whether the list held records.
    bool Clear();
    // "[Parameter-Settings]" and a line "label\t=\tvalue" for every labelled record, ended by CR LF.
    bool FormatText(CString& text) const;

private:
    SIODataSub* Find(const CString& name);
    const SIODataSub* Find(const CString& name) const;
    std::span<const BYTE> Remember(const std::vector<const SIODataSub*>& records);
    bool ParseBlock(std::span<const BYTE> block, std::vector<SIODataSub>& records) const;

    std::vector<BYTE> m_block;
    std::vector<SIODataSub> m_records;
};
