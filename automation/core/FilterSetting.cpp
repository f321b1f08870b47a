/*
 * Stores, loads, compares and converts device attribute records and the keyed collection that
 * holds them. A record turns itself into archive fields, a table entry or an XML element. The
 * collection's archive path calls the record's Serialize once per entry, while XML and table
 * blocks go through the base class CSetting. Several records may share one key, so lookups and
 * merges work on ranges of equal keys. The methods here that touch the collection's records
 * directly hold m_Lock while they do so.
 */
#include "automation/core/FilterSetting.h"

#include "automation/core/SettingForms.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/VariantArchive.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;
namespace forms = setting_forms;

// The macro's schema number belongs to the class library's own object streaming. The version that
// Serialize checks is kRecordVersion, which it writes as its first field.
IMPLEMENT_SERIAL(CFilterSettingRecord, CObject, 1)

namespace {

constexpr DWORD kFilterGroup = 30;
constexpr DWORD kSingleTag = 30;
constexpr DWORD kSequenceTagBase = 700;
// A record loads any version up to this one, whereas the collection demands an exact match with
// kSettingVersion.
constexpr DWORD kRecordVersion = 1;
constexpr DWORD kSettingVersion = 0;
constexpr const wchar_t* kUnnamed = L"unnamed";

// The text up to the next "|" from position, moving position past it; the rest when there is none.
CString NextField(const CString& text, int& position) {
    // For "Cls|Obj|Att|5" from position 0 the bar is at 3, so the field is "Cls" and position
    // becomes 4. Once position has reached the text's length, further calls return empty fields,
    // so a short name leaves its later parts empty.
    const int bar = text.Find(L'|', position);
    const int end = bar < 0 ? text.GetLength() : bar;
    CString field = text.Mid(position, end - position);
    position = bar < 0 ? text.GetLength() : bar + 1;
    return field;
}

} // namespace

CFilterSettingRecord::CFilterSettingRecord() : m_Variant(LONG(0)) {}

CFilterSettingRecord::CFilterSettingRecord(const CXML_DOMNode& node) : CFilterSettingRecord() {
    // The delegated constructor has already run, so this early return leaves a LONG value of 0 and
    // empty texts.
    if (!node.HasValidNode() || node.GetName() != u"FilterSettingRecord")
        return;
    m_csObjectName = forms::ReadText(node, u"ObjectName");
    m_csClassName = forms::ReadText(node, u"ClassName");
    m_csAttribute = forms::ReadText(node, u"Attribute");
    m_csDescription = forms::ReadText(node, u"Description");
    forms::ReadValueAttributes(node, m_dwData, m_Variant);
}

// Shared by the copy constructor, assignment and archive loading: a member added to the record
// must be copied here too, or all three lose it.
void CFilterSettingRecord::CopyValues(const CFilterSettingRecord& other) {
    m_csObjectName = other.m_csObjectName;
    m_csClassName = other.m_csClassName;
    m_csAttribute = other.m_csAttribute;
    m_csDescription = other.m_csDescription;
    m_dwData = other.m_dwData;
    m_Variant = other.m_Variant;
}

void CFilterSettingRecord::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kRecordVersion << m_csObjectName << m_csClassName << m_csAttribute;
        StoreVariant(archive, m_Variant);
        archive << m_dwData << m_csDescription;
        return;
    }
    DWORD version = 0;
    archive >> version;
    if (version > kRecordVersion)
        return;
    // Loading into a temporary means that an exception partway through leaves this record's values
    // as they were.
    CFilterSettingRecord read;
    archive >> read.m_csObjectName >> read.m_csClassName >> read.m_csAttribute;
    LoadVariant(archive, read.m_Variant);
    archive >> read.m_dwData;
    // A version 0 record ends after the data word; reading a description there would consume bytes
    // of whatever follows.
    if (version == 1)
        archive >> read.m_csDescription;
    CopyValues(read);
}

void CFilterSettingRecord::WriteParameter(CIOValueFinder& table) const {
    CString name;
    // The data word enters the name as a signed number, so 0xFFFFFFFF appears as -1. The unsigned
    // value travels separately as the first of the three words.
    name.Format(L"%s|%s|%s|%d", m_csClassName.GetString(), m_csObjectName.GetString(),
                m_csAttribute.GetString(), int32_t(m_dwData));
    const DWORD words[3] = {m_dwData, 0, kFilterGroup};
    table.AddValue(name, m_Variant, words, m_csDescription.IsEmpty() ? CString(kUnnamed) : m_csDescription);
}

void CFilterSettingRecord::ReadParameter(const SIODataSub& entry) {
    const CString name = entry.GetName();
    int position = 0;
    m_csClassName = NextField(name, position);
    m_csObjectName = NextField(name, position);
    m_csAttribute = NextField(name, position);
    // Taken from the entry's first extra word; the fourth part of the name is not parsed.
    m_dwData = entry.extra[0];
    m_Variant = forms::EntryValue(entry);
    m_csDescription = entry.GetLabel();
}

void CFilterSettingRecord::WriteXML(CXML_DOMNode& parent) const {
    CXML_DOMNode node =
        parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(u"FilterSettingRecord"));
    forms::WriteText(node, u"ObjectName", m_csObjectName);
    forms::WriteText(node, u"ClassName", m_csClassName);
    forms::WriteText(node, u"Attribute", m_csAttribute);
    forms::WriteText(node, u"Description", m_csDescription);
    forms::WriteValueAttributes(node, m_dwData, m_Variant);
}

bool CFilterSettingRecord::operator==(const CFilterSettingRecord& other) const {
    // The variant types are compared as well as the texts, since values of different types can
    // read the same, such as a LONG 1 and a string "1".
    return m_dwData == other.m_dwData && m_Variant.vt == other.m_Variant.vt &&
           m_csObjectName == other.m_csObjectName && m_csClassName == other.m_csClassName &&
           m_csAttribute == other.m_csAttribute && m_csDescription == other.m_csDescription &&
           m_Variant.GetAsString() == other.m_Variant.GetAsString();
}

CFilterSetting::CFilterSetting(const CXML_DOMNode& node) {
    ReadXML(node, u"FilterSetting", u"FilterSettingRecord");
}

void CFilterSetting::AddRecord(const CFilterSettingRecord& record) {
    std::lock_guard lock(m_Lock);
    // Adds the record beside those already under the key and replaces none, because the attributes
    // of one device share a key.
    emplace(record.GetKey(), record);
}

void CFilterSetting::MergeNewKeys(const CFilterSetting& other) {
    // Merging with itself would add nothing, and would hand the same mutex to scoped_lock twice.
    if (&other == this)
        return;
    // Takes both mutexes with deadlock avoidance, so two threads may merge two settings into each
    // other.
    std::scoped_lock lock(m_Lock, other.m_Lock);
    // Steps from one group of equal keys to the next and tests each group once, before any of it
    // is added. With keys A, A, B in the other setting and B here, both A records are added and B
    // is skipped; a test per record would drop the second A.
    for (auto key = other.begin(); key != other.end(); key = other.upper_bound(key->first))
        if (!contains(key->first))
            for (auto [record, last] = other.equal_range(key->first); record != last; ++record)
                emplace(record->first, record->second);
}

std::vector<CFilterSettingRecord> CFilterSetting::FindRecords(const CString& key) const {
    std::lock_guard lock(m_Lock);
    std::vector<CFilterSettingRecord> records;
    const auto [first, last] = equal_range(key);
    for (auto record = first; record != last; ++record)
        records.push_back(record->second);
    return records;
}

bool CFilterSetting::RemoveRecord(const CString& key) {
    std::lock_guard lock(m_Lock);
    return RemoveKey(key);
}

CXML_DOMNode CFilterSetting::GetAsXML() const {
    return MakeXML(u"FilterSetting");
}

void CFilterSetting::Serialize(CArchive& archive) {
    std::lock_guard lock(m_Lock);
    if (archive.IsStoring()) {
        archive << kSettingVersion << DWORD(size());
        // Serialize is not const because it also loads. Its storing branch changes no member,
        // which is what the cast relies on.
        for (auto& [key, record] : *this)
            const_cast<CFilterSettingRecord&>(record).Serialize(archive);
        return;
    }
    DWORD version = 0;
    archive >> version;
    if (version != kSettingVersion)
        return;
    DWORD count = 0;
    archive >> count;
    // Read completely before anything is replaced, so that a damaged archive keeps the present records.
    Records read;
    for (DWORD i = 0; i < count; ++i) {
        CFilterSettingRecord record;
        record.Serialize(archive);
        read.emplace(record.GetKey(), record);
    }
    Records::swap(read);
}

bool CFilterSetting::WriteDataBlocks(CIODataAkkumulator& blocks, int32_t index) {
    // Index -1 selects tag 30, index 0 gives 700 and index 2 gives 702. ReadDataBlocks must form
    // the tag from the same constants to find the block again.
    return WriteTableBlock(blocks, BlockTag(kSingleTag, kSequenceTagBase, index));
}

bool CFilterSetting::ReadDataBlocks(const CIODataAkkumulator& blocks, int32_t index) {
    return ReadTableBlock(blocks, BlockTag(kSingleTag, kSequenceTagBase, index));
}

bool CFilterSetting::KeyOf(const CFilterSettingRecord& record, CString& key) const {
    // The same key that AddRecord and Serialize use, so a record lands under one key whichever way
    // it arrives.
    key = record.GetKey();
    return true;
}
