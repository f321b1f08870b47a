/*
 * Holds the parameters as records in a vector and converts them to and from a flat block. Adding
 * cuts the texts and stores the value as VARIANT bytes; look-ups and setters go through Find and
 * work on those raw bytes without converting between types. Making a block gathers record pointers
 * and lets Remember write the records into m_block. The returned span points into that buffer, so
 * it ends with the next block made or with FreeBlock. Reading goes through ParseBlock, which
 * checks the header before it touches a record, and the list is replaced only after success.
 */
#include "foundation/IOValueFinder.h"

#include "platform/com/OleVariant.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

// The block layout is that of 32-bit Windows, written field by field.
namespace {

using fileadapter::kBlockCountOffset;
using fileadapter::kBlockFirstRecordOffset;
using fileadapter::kBlockRecordSizeOffset;
using fileadapter::kRecordExtraOffset;
using fileadapter::kRecordLabelOffset;
using fileadapter::kRecordNameOffset;
using fileadapter::kRecordTextOffset;
using fileadapter::kRecordTypeOffset;
// The value bytes inside the 16-byte VARIANT.
constexpr size_t kVariantValue = fileadapter::kRecordValueOffset - fileadapter::kRecordTypeOffset;

// Shifting fixes the order as low byte first, whatever the host's: 0x1234 is written as 34 12.
void PutWord(BYTE* out, WORD value) {
    out[0] = BYTE(value);
    out[1] = BYTE(value >> 8);
}

void PutDword(BYTE* out, DWORD value) {
    for (int i = 0; i < 4; ++i)
        out[i] = BYTE(value >> (8 * i));
}

WORD GetWord(const BYTE* in) {
    return WORD(in[0] | (in[1] << 8));
}

DWORD GetDwordAt(const BYTE* in) {
    DWORD value = 0;
    for (int i = 0; i < 4; ++i)
        value |= DWORD(in[i]) << (8 * i);
    return value;
}

// At most that many units, never ending in the first half of a surrogate pair.
std::u16string Cut(std::u16string text, size_t units) {
    if (text.size() > units) {
        text.resize(units);
        // A cut after a first half would leave an unpaired unit. With 31 units allowed, a pair at
        // units 31 and 32 is dropped whole and 30 units remain.
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
            text.pop_back();
    }
    return text;
}

// Writes neither terminator nor padding: the rest of the field must already be zero, as it is in
// the buffer Remember prepares.
void PutField(BYTE* out, const std::u16string& text, size_t units) {
    for (size_t i = 0; i < std::min(text.size(), units); ++i)
        PutWord(out + 2 * i, WORD(text[i]));
}

// A field filled to its end has no terminator: it ends with the field.
std::u16string GetField(const BYTE* in, size_t units) {
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = char16_t(GetWord(in + 2 * i));
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

void WriteRecord(const SIODataSub& record, BYTE* out) {
    PutField(out + kRecordNameOffset, record.name, SIODataSub::kNameUnits);
    PutField(out + kRecordLabelOffset, record.label, SIODataSub::kLabelUnits);
    PutField(out + kRecordTextOffset, record.text, SIODataSub::kTextUnits);
    std::copy(record.variant.begin(), record.variant.end(), out + kRecordTypeOffset);
    for (size_t i = 0; i < record.extra.size(); ++i)
        PutDword(out + kRecordExtraOffset + 4 * i, record.extra[i]);
}

SIODataSub ReadRecord(const BYTE* in) {
    SIODataSub record;
    record.name = GetField(in + kRecordNameOffset, SIODataSub::kNameUnits);
    record.label = GetField(in + kRecordLabelOffset, SIODataSub::kLabelUnits);
    record.text = GetField(in + kRecordTextOffset, SIODataSub::kTextUnits);
    std::copy_n(in + kRecordTypeOffset, record.variant.size(), record.variant.begin());
    // A string address in a block means nothing to its reader: the text field holds the text.
    if (record.GetType() == VT_BSTR)
        std::fill(record.variant.begin() + kVariantValue, record.variant.end(), 0);
    for (size_t i = 0; i < record.extra.size(); ++i)
        record.extra[i] = GetDwordAt(in + kRecordExtraOffset + 4 * i);
    return record;
}

// The first value bytes of the record's VARIANT, read as a number of that type.
template <typename T> T ValueWord(const SIODataSub& record) {
    std::array<BYTE, sizeof(T)> bits{};
    std::copy_n(record.variant.begin() + kVariantValue, sizeof(T), bits.begin());
    return std::bit_cast<T>(bits);
}

template <typename T> void SetValueWord(SIODataSub& record, T value) {
    // Only sizeof(T) bytes change; the type word and the rest of the value stay.
    const auto bits = std::bit_cast<std::array<BYTE, sizeof(T)>>(value);
    std::copy(bits.begin(), bits.end(), record.variant.begin() + kVariantValue);
}

} // namespace

void CIOValueFinder::AddShort(const CString& name, int32_t value, const CString& label) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_I2;
    // Set through lVal rather than iVal to fill all 32 bits: 70000 would not fit the 16-bit
    // member.
    variant.lVal = value;
    AddValue(name, variant, nullptr, label);
}

void CIOValueFinder::AddFloat(const CString& name, float value, const CString& label) {
    AddValue(name, COleVariant(value), nullptr, label);
}

void CIOValueFinder::AddString(const CString& name, const CString& text, const CString& label) {
    AddValue(name, COleVariant(text), nullptr, label);
}

void CIOValueFinder::AddValue(const CString& name, const VARIANT& value, const DWORD* extra,
                              const CString& label) {
    // A name already in the list is not refused: the new record goes to the end, and look-ups keep
    // finding the earlier one.
    SIODataSub record;
    record.name = Cut(name.ToUtf16(), SIODataSub::kNameUnits - 1);
    record.label = Cut(label.ToUtf16(), SIODataSub::kLabelUnits - 1);
    platform::StoreVariantRecord(value, record.variant.data());
    // The text is copied into the record's own field, so for its text the record does not depend
    // on the caller's string after this call.
    if (value.vt == VT_BSTR)
        record.text = Cut(std::u16string(platform::BstrView(value.bstrVal)), SIODataSub::kTextUnits - 1);
    if (extra)
        std::copy(extra, extra + record.extra.size(), record.extra.begin());
    m_records.push_back(std::move(record));
}

bool CIOValueFinder::SetShort(const CString& name, int32_t value) {
    SIODataSub* record = Find(name);
    if (!record)
        return false;
    // The type stays as added, so this setter is for integer records; in a VT_R4 record the same
    // four bytes would be read as a float.
    SetValueWord(*record, value);
    record->extra[0] = 0;
    return true;
}

bool CIOValueFinder::SetFloat(const CString& name, float value) {
    SIODataSub* record = Find(name);
    if (!record)
        return false;
    SetValueWord(*record, value);
    record->extra[0] = 0;
    return true;
}

bool CIOValueFinder::SetString(const CString& name, const CString& text) {
    SIODataSub* record = Find(name);
    if (!record)
        return false;
    // Only the text field changes: type, value bytes and, unlike in the numeric setters, extra
    // word 1 stay.
    record->text = Cut(text.ToUtf16(), SIODataSub::kTextUnits - 1);
    return true;
}

bool CIOValueFinder::GetLong(const CString& name, int32_t& value) const {
    const SIODataSub* record = Find(name);
    // The bits are returned as stored, whatever the type: a VT_R4 record holding 1.0 gives
    // 0x3F800000, which is 1065353216.
    value = record ? ValueWord<int32_t>(*record) : 0;
    return record != nullptr;
}

bool CIOValueFinder::GetDword(const CString& name, DWORD& value) const {
    const SIODataSub* record = Find(name);
    value = record ? ValueWord<DWORD>(*record) : 0;
    return record != nullptr;
}

bool CIOValueFinder::GetFloat(const CString& name, float& value) const {
    const SIODataSub* record = Find(name);
    value = record ? ValueWord<float>(*record) : 0;
    return record != nullptr;
}

bool CIOValueFinder::GetString(const CString& name, CString& text) const {
    const SIODataSub* record = Find(name);
    text = record ? record->GetText() : CString();
    return record != nullptr;
}

bool CIOValueFinder::GetVariant(const CString& name, VARIANT& value, DWORD extra[3]) const {
    const SIODataSub* record = Find(name);
    if (!record)
        return false;
    platform::LoadVariantRecord(record->variant.data(), value);
    // The record's value bytes hold no usable string address, so a new string is allocated from
    // the text field by length.
    if (value.vt == VT_BSTR)
        value.bstrVal = SysAllocStringLen(record->text.data(), UINT(record->text.size()));
    if (extra)
        std::copy(record->extra.begin(), record->extra.end(), extra);
    return true;
}

// The reference points into the list, so it must not be kept across calls that add, replace or
// clear records.
const SIODataSub& CIOValueFinder::GetRecord(int index) const {
    if (index < 0 || index >= GetCount())
        throw std::out_of_range("parameter record index");
    return m_records[size_t(index)];
}

std::span<const BYTE> CIOValueFinder::MakeBlock() {
    std::vector<const SIODataSub*> records;
    for (const SIODataSub& record : m_records)
        records.push_back(&record);
    return Remember(records);
}

std::span<const BYTE> CIOValueFinder::MakeGroupBlock(DWORD group) {
    std::vector<const SIODataSub*> records;
    for (const SIODataSub& record : m_records)
        if (record.extra[2] == group)
            records.push_back(&record);
    // No match also discards the previous block, whereas MakeBlock on an empty list still yields a
    // 24-byte header with count 0.
    if (records.empty()) {
        FreeBlock();
        return {};
    }
    return Remember(records);
}

std::span<const BYTE> CIOValueFinder::Remember(const std::vector<const SIODataSub*>& records) {
    // Two records take 24 + 2 × 288 = 600 bytes. The zero fill supplies the terminators of texts
    // shorter than their fields, which PutField leaves out.
    m_block.assign(kHeaderSize + records.size() * SIODataSub::kSize, 0);
    PutDword(m_block.data() + kBlockRecordSizeOffset, SIODataSub::kSize);
    // Where 32-bit Windows put the first record's address, the block holds its offset.
    PutDword(m_block.data() + kBlockFirstRecordOffset, kHeaderSize);
    PutDword(m_block.data() + kBlockCountOffset, DWORD(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        WriteRecord(*records[i], m_block.data() + kHeaderSize + i * SIODataSub::kSize);
    return m_block;
}

bool CIOValueFinder::FreeBlock() {
    const bool held = !m_block.empty();
    m_block.clear();
    m_block.shrink_to_fit();
    return held;
}

uint64_t CIOValueFinder::GetBlockSize(std::span<const BYTE> block) {
    if (block.size() < kHeaderSize)
        return 0;
    // The first factor is widened to 64 bits so that the product of two 32-bit fields cannot wrap.
    return uint64_t(GetDwordAt(block.data() + kBlockCountOffset)) *
               GetDwordAt(block.data() + kBlockRecordSizeOffset) +
           kHeaderSize;
}

bool CIOValueFinder::ParseBlock(std::span<const BYTE> block, std::vector<SIODataSub>& records) const {
    // Exact equality ties count and record size to the bytes really present; with the size check
    // below, it keeps the reserve and the loop within the block's length.
    if (block.size() < kHeaderSize || GetBlockSize(block) != block.size())
        return false;
    const DWORD recordSize = GetDwordAt(block.data() + kBlockRecordSizeOffset);
    const DWORD count = GetDwordAt(block.data() + kBlockCountOffset);
    // Without this, a record size of 0 would match a 24-byte block with any count. Larger records
    // pass: at 300 bytes each, the second starts at offset 324 and the last 12 bytes of each are
    // skipped.
    if (count > 0 && recordSize < SIODataSub::kSize)
        return false;
    records.reserve(records.size() + count);
    for (DWORD i = 0; i < count; ++i)
        records.push_back(ReadRecord(block.data() + kHeaderSize + uint64_t(i) * recordSize));
    return true;
}

bool CIOValueFinder::ReadBlock(std::span<const BYTE> block) {
    std::vector<SIODataSub> records;
    if (!ParseBlock(block, records))
        return false;
    m_records = std::move(records);
    return true;
}

bool CIOValueFinder::AppendBlock(std::span<const BYTE> block) {
    // ParseBlock appends to the vector it is given, so starting from a copy of the list keeps the
    // old records in front.
    std::vector<SIODataSub> records = m_records;
    if (!ParseBlock(block, records))
        return false;
    m_records = std::move(records);
    return true;
}

bool CIOValueFinder::Clear() {
    const bool held = !m_records.empty();
    m_records.clear();
    return held;
}

bool CIOValueFinder::FormatText(CString& text) const {
    text = L"[Parameter-Settings]\r\n";
    for (const SIODataSub& record : m_records) {
        if (record.label.empty())
            continue;
        text += record.GetLabel() + L"\t=\t";
        switch (record.GetType()) {
        case VT_I2:
        case VT_I4:
            // VT_I2 is read as 32 bits too, matching what AddShort sets.
            text.AppendFormat(L"%d", ValueWord<int32_t>(record));
            break;
        case VT_UI1:
            text.AppendFormat(L"%d", record.variant[kVariantValue]);
            break;
        case VT_R4:
            // A VT_R4 of 0.5 labelled Gain gives Gain, tab, =, tab, 0.500000.
            text.AppendFormat(L"%f", double(ValueWord<float>(record)));
            break;
        case VT_R8:
            text.AppendFormat(L"%f", ValueWord<double>(record));
            break;
        case VT_BSTR:
            text += record.GetText();
            break;
        default:
            text += L"unknown type";
            break;
        }
        text += L"\r\n";
    }
    return true;
}

SIODataSub* CIOValueFinder::Find(const CString& name) {
    // The constness cast away here was only added by as_const, to reach the other overload.
    return const_cast<SIODataSub*>(std::as_const(*this).Find(name));
}

// Walks the list from the front and compares UTF-16 units, case included, so the first of several
// equal names wins.
const SIODataSub* CIOValueFinder::Find(const CString& name) const {
    const std::u16string wanted = name.ToUtf16();
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const SIODataSub& record) { return record.name == wanted; });
    return found == m_records.end() ? nullptr : &*found;
}
