#include "automation/core/ScannerSetting.h"

#include "automation/core/SettingForms.h"
#include "platform/classlib/VariantArchive.h"
#include "platform/classlib/Archive.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;
namespace forms = setting_forms;

namespace {

constexpr const wchar_t* kMicrometre = L"\u00B5m";
constexpr DWORD kScannerGroup = 50;
constexpr DWORD kSingleTag = 50;
constexpr DWORD kSequenceTagBase = 200;
constexpr DWORD kArchiveWord = 2000;
const CString kExperimentInformation = L"Experiment_Information";
const CString kExperimentParameter = L"Experiment_Parameter";

// Scales a value that is a real number; other values stay as they are.
void ScaleReal(CLVariant& value, double factor) {
    double number = 0;
    if (value.GetAsDouble(number) == VT_R8)
        value = COleVariant(number * factor);
}

} // namespace

CScannerSettingRecord::CScannerSettingRecord(const CXML_DOMNode& node) {
    if (!node.HasValidNode() || node.GetName() != u"ScannerSettingRecord")
        return;
    m_csIdentifier = forms::ReadText(node, u"Identifier");
    m_csUnit = forms::ReadText(node, u"Unit");
    m_csDescription = forms::ReadText(node, u"Description");
    forms::ReadValueAttributes(node, m_dwData, m_Variant);
}

bool CScannerSettingRecord::Set(const CString& identifier, const VARIANT& value, DWORD data,
                                const CString& unit, const CString& description) {
    m_csIdentifier = identifier;
    m_Variant = value;
    m_dwData = data;
    m_csUnit = unit;
    m_csDescription = description;
    return true;
}

void CScannerSettingRecord::WriteParameter(CIOValueFinder& table) const {
    CLVariant value = m_Variant;
    CString unit = m_csUnit;
    if (unit == L"m") {
        unit = kMicrometre;
        ScaleReal(value, 1000000.0);
    }
    CString text = m_csDescription;
    if (!unit.IsEmpty())
        text += L"\t[" + unit + L"]";
    const DWORD words[3] = {m_dwData, 0, kScannerGroup};
    table.AddValue(m_csIdentifier, value, words, text);
}

void CScannerSettingRecord::ReadParameter(const SIODataSub& entry) {
    m_csIdentifier = entry.GetName();
    m_dwData = entry.extra[0];
    m_Variant = forms::EntryValue(entry);
    const CString text = entry.GetLabel();
    const int tab = text.Find(L'\t');
    if (tab < 0) {
        m_csDescription = text;
        m_csUnit.Empty();
        return;
    }
    m_csDescription = text.Left(tab);
    CString unit = text.Mid(tab + 1);
    if (unit.Left(1) == L"[")
        unit = unit.Mid(1);
    m_csUnit = unit.Left(unit.GetLength() - 1);
    if (m_csUnit == kMicrometre) {
        m_csUnit = L"m";
        ScaleReal(m_Variant, 0.000001);
    }
}

void CScannerSettingRecord::WriteXML(CXML_DOMNode& parent) const {
    CXML_DOMNode node =
        parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(u"ScannerSettingRecord"));
    forms::WriteText(node, u"Identifier", m_csIdentifier);
    forms::WriteText(node, u"Unit", m_csUnit);
    forms::WriteText(node, u"Description", m_csDescription);
    forms::WriteValueAttributes(node, m_dwData, m_Variant);
}

bool CScannerSettingRecord::operator==(const CScannerSettingRecord& other) const {
    return m_dwData == other.m_dwData && m_Variant.vt == other.m_Variant.vt &&
           m_csIdentifier == other.m_csIdentifier && m_csDescription == other.m_csDescription &&
           m_csUnit == other.m_csUnit && m_Variant.GetAsString() == other.m_Variant.GetAsString();
}

CScannerSetting::CScannerSetting(const CXML_DOMNode& node) {
    ReadXML(node, u"ScannerSetting", u"ScannerSettingRecord");
}

CScannerSetting& CScannerSetting::operator=(const CScannerSetting& other) {
    ReplaceWith(other);
    return *this;
}

bool CScannerSetting::AddRecord(const CScannerSettingRecord& record) {
    if (record.m_csIdentifier.IsEmpty())
        return false;
    emplace(record.m_csIdentifier, record);
    return true;
}

bool CScannerSetting::GetValue(const CString& identifier, VARIANT& value, DWORD& data) const {
    std::lock_guard lock(m_Lock);
    const auto found = find(identifier);
    if (found == end())
        return false;
    VariantCopy(&value, &found->second.m_Variant);
    data = found->second.m_dwData;
    return true;
}

void CScannerSetting::RemoveExperimentRecords() {
    erase(kExperimentInformation);
    erase(kExperimentParameter);
}

void CScannerSetting::KeepExperimentRecords() {
    Records kept;
    const auto information = find(kExperimentInformation);
    if (information != end()) {
        kept.emplace(information->first, information->second);
        const auto [first, last] = equal_range(kExperimentParameter);
        for (auto it = first; it != last; ++it)
            kept.emplace(it->first, it->second);
    }
    Records::swap(kept);
}

bool CScannerSetting::operator==(const CScannerSetting& other) const {
    if (size() != other.size())
        return false;
    for (auto a = begin(), b = other.begin(); a != end(); ++a, ++b)
        if (!(a->first == b->first) || !(a->second == b->second))
            return false;
    return true;
}

CXML_DOMNode CScannerSetting::GetAsXML() const {
    return MakeXML(u"ScannerSetting");
}

void CScannerSetting::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        const std::vector<BYTE> packed = PackTable();
        archive << kArchiveWord << DWORD(packed.size());
        archive.Write(packed.data(), UINT(packed.size()));
        return;
    }
    DWORD word = 0;
    DWORD size = 0;
    archive >> word >> size;
    const std::vector<BYTE> packed = ReadArchiveBytes(archive, size);
    if (!AddPackedTable(packed))
        throw CArchiveException(CArchiveException::genericException, "damaged scanner setting table");
}

bool CScannerSetting::WriteDataBlocks(CIODataAkkumulator& blocks, int32_t index) {
    return WriteTableBlock(blocks, BlockTag(kSingleTag, kSequenceTagBase, index));
}

bool CScannerSetting::ReadDataBlocks(const CIODataAkkumulator& blocks, int32_t index) {
    return ReadTableBlock(blocks, BlockTag(kSingleTag, kSequenceTagBase, index));
}

bool CScannerSetting::KeyOf(const CScannerSettingRecord& record, CString& key) const {
    key = record.m_csIdentifier;
    return !key.IsEmpty();
}
