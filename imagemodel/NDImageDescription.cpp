/*
 * Holds an image's descriptive parts together, copies them whole or in selection, and turns them
 * into tagged data blocks and back. The partial copies start from a description without dimensions
 * and install a derived dimension array, so a failed derivation gives null or false and no
 * half-filled copy. The experiment's name and parameters live as records inside the scanner
 * settings, under two fixed keys. Writing and reading mirror each other: one block carries sample,
 * dimensions and texts, the attached parts write their own, and sequence settings are tied to
 * their names by index.
 */
#include "imagemodel/NDImageDescription.h"

#include "automation/core/SettingStrings.h"
#include "imagemodel/NDBlockText.h"

namespace {

// Names and comments longer than this are no texts this model writes.
constexpr DWORD kMaxNameBytes = 1 << 20;
// A sample is at most a double or four colour components of 16 bits.
constexpr int32_t kMaxBytesPerSample = 8;
// Every XML document made here gets this root element; named child nodes hang directly below it.
constexpr const char16_t* kRootNode = u"RootNode";
// Scanner-setting keys: the first is used for one record, the second is shared by all parameter
// records, which differ by their description.
constexpr const wchar_t* kExperimentInformation = L"Experiment_Information";
constexpr const wchar_t* kExperimentParameter = L"Experiment_Parameter";

} // namespace

// The copy constructor delegates here, so a new field has to be added in this operator to survive
// both kinds of copy, including those made when the vector of infos is copied.
SSequenceInfo& SSequenceInfo::operator=(const SSequenceInfo& other) {
    scannerSetting = other.scannerSetting;
    filterSetting.Assign(other.filterSetting);
    name = other.name;
    return *this;
}

// The sizes are compared first because std::equal gets no end for the second range and would read
// past a shorter one. Entries must agree pairwise in iteration order, in key and in value.
bool SSequenceInfo::operator==(const SSequenceInfo& other) const {
    if (!(scannerSetting == other.scannerSetting) || filterSetting.size() != other.filterSetting.size() ||
        name != other.name)
        return false;
    return std::equal(
        filterSetting.begin(), filterSetting.end(), other.filterSetting.begin(),
        [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

// Without createDimensions the dimension array stays null and the caller must install one before
// using methods that dereference it. The settings, time information and channel bands always
// exist, which is why other methods use them without a null check; the LUT attachment may become
// null later.
CNDImageDescription::CNDImageDescription(bool createDimensions)
    : m_ownsDimensions(createDimensions),
      m_dimensions(createDimensions ? std::make_unique<CNDDimensionArray>() : nullptr),
      m_scannerSetting(std::make_unique<CScannerSetting>()), m_timeInfo(std::make_unique<CNDTimeInfo>()),
      m_filterSetting(std::make_unique<CFilterSetting>()),
      m_lutAttachment(std::make_unique<CNDLUTAttachment>()),
      m_channelAttachment(std::make_unique<CNDChannelAttachment>()) {
    CreateXMLDocument();
}

CNDImageDescription::~CNDImageDescription() = default;

CNDImageDescription& CNDImageDescription::operator=(const CNDImageDescription& other) {
    if (&other == this)
        return *this;
    m_sample = other.m_sample;
    // A target constructed without dimensions has no array to assign into, so it gets an empty one
    // first.
    if (!m_dimensions)
        m_dimensions = std::make_unique<CNDDimensionArray>();
    if (other.m_dimensions)
        *m_dimensions = *other.m_dimensions;
    m_filterSetting->Assign(*other.m_filterSetting);
    *m_scannerSetting = *other.m_scannerSetting;
    *m_timeInfo = *other.m_timeInfo;
    *m_channelAttachment = *other.m_channelAttachment;
    m_xml = other.m_xml;
    // A null LUT attachment is carried over as null, so the target does not keep LUTs that the
    // source lacks.
    m_lutAttachment =
        other.m_lutAttachment ? std::make_unique<CNDLUTAttachment>(*other.m_lutAttachment) : nullptr;
    return *this;
}

// Two descriptions that both lack dimensions agree in that respect; if just one lacks them, they
// differ. Settings, times, LUTs, texts and XML do not take part, so equal descriptions may still
// differ in those.
bool CNDImageDescription::operator==(const CNDImageDescription& other) const {
    const bool sameDimensions = m_dimensions && other.m_dimensions ? *m_dimensions == *other.m_dimensions
                                                                   : !m_dimensions && !other.m_dimensions;
    return m_sample == other.m_sample && sameDimensions &&
           m_channelAttachment->IsEqual(*other.m_channelAttachment);
}

// Builds a new description around the part of the dimension array that count selects, and returns
// null when the array refuses. Sample description, LUTs, name and comment are copied whatever the
// flags say; the other parts stay empty unless their flag is set.
std::unique_ptr<CNDImageDescription> CNDImageDescription::CopyPart(int32_t count, bool resetStrides,
                                                                   uint32_t flags) const {
    auto copy = std::make_unique<CNDImageDescription>(false);
    copy->m_dimensions = m_dimensions->CopyPart(count, resetStrides);
    if (!copy->m_dimensions)
        return nullptr;
    copy->m_sample = m_sample;
    if (flags & kCopySettings) {
        copy->m_filterSetting->Assign(*m_filterSetting);
        *copy->m_scannerSetting = *m_scannerSetting;
        // Sequence infos have no flag of their own and travel with the settings.
        copy->m_sequenceInfos = m_sequenceInfos;
    }
    if (flags & kCopyTimeInfo)
        *copy->m_timeInfo = *m_timeInfo;
    if (flags & kCopyChannelAttachment)
        *copy->m_channelAttachment = *m_channelAttachment;
    // The experiment records sit in the scanner settings but follow the XML flag. With
    // kCopySettings alone they are copied above and taken out again here, so a caller who wants
    // them needs both flags.
    if (flags & kCopyXML)
        copy->m_xml = m_xml;
    else
        copy->m_scannerSetting->RemoveExperimentRecords();
    copy->m_lutAttachment = m_lutAttachment ? std::make_unique<CNDLUTAttachment>(*m_lutAttachment) : nullptr;
    copy->SetNameAndComment(m_name, m_comment);
    return copy;
}

std::unique_ptr<CNDImageDescription> CNDImageDescription::Copy(bool resetStrides, uint32_t flags) const {
    // Passing the full dimension count makes this a partial copy that leaves nothing out.
    return CopyPart(m_dimensions->GetCount(), resetStrides, flags);
}

std::unique_ptr<CNDImageDescription> CNDImageDescription::CopyWithoutLastDimension() const {
    // An image of four dimensions gives a copy of three with the strides kept. The XML flag is
    // left out, so the copy starts with an empty document and without experiment records.
    return CopyPart(m_dimensions->GetCount() - 1, false,
                    kCopySettings | kCopyTimeInfo | kCopyChannelAttachment);
}

// Carries over only the reduced dimensions, the channel's bands and the sample description.
// Settings, times, LUTs, name and XML stay as the constructor made them.
std::unique_ptr<CNDImageDescription> CNDImageDescription::CreateSingleChannelCopy(int32_t channel) const {
    auto dimensions = m_dimensions->CreateSingleChannelCopy(channel);
    if (!dimensions)
        return nullptr;
    auto copy = std::make_unique<CNDImageDescription>(false);
    copy->m_dimensions = std::move(dimensions);
    // The bands are chosen by a bit mask with one bit per channel: channel 2 gives 1 << 2 = 4.
    // Shifting a 32-bit value by 32 or more is undefined, so such channels select the empty mask.
    copy->m_channelAttachment = m_channelAttachment->SelectBands(channel < 32 ? 1u << channel : 0);
    copy->m_sample = m_sample;
    return copy;
}

// SplitRange delivers both the remaining range and the dimensions of the sub-image. The result is
// reset first and set last, so after a failure sub is null even if the caller passed in an older
// description. Apart from the dimensions only the sample description is carried over.
bool CNDImageDescription::CreateSubDescription(const CNDGenericRange& range,
                                               std::unique_ptr<CNDGenericRange>& rest,
                                               std::unique_ptr<CNDImageDescription>& sub) const {
    sub.reset();
    auto description = std::make_unique<CNDImageDescription>(false);
    if (!m_dimensions->SplitRange(range, rest, description->m_dimensions))
        return false;
    description->m_sample = m_sample;
    sub = std::move(description);
    return true;
}

CString CNDImageDescription::GetDimensionCodeText() const {
    CString text;
    for (int32_t i = 0; i < m_dimensions->GetCount(); ++i) {
        const CNDDegreeOfFreedom& dof = m_dimensions->GetDimension(i)->GetDegreeOfFreedom();
        // The channel dimension is skipped wherever it stands, so the text does not depend on its
        // position.
        if (dof.GetKind() != NDKind::Channel)
            text += dof.GetCode();
    }
    return text;
}

// The cached array is replaced here, which ends the life of the one returned before. Null is
// returned when there are no dimensions.
const CNDDimensionArray* CNDImageDescription::GetReselDimensionArray() {
    m_resels = m_dimensions ? m_dimensions->CreateReselArray() : nullptr;
    return m_resels.get();
}

// Discards the present document, with all its nodes, for one that holds just the root element.
void CNDImageDescription::CreateXMLDocument() {
    m_xml = KetraVessamo::CXML_DOMDocument();
    m_xml.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kRootNode);
}

// A document without a root is replaced by a fresh one before the lookup. If even that has no
// root, an invalid node comes back, so callers should test HasValidNode before writing to it.
KetraVessamo::CXML_DOMNode CNDImageDescription::GetChildNode(const KetraVessamo::CVeskString& name) {
    KetraVessamo::CXML_DOMNode root = m_xml.GetRootElementNode();
    if (!root.HasValidNode()) {
        CreateXMLDocument();
        root = m_xml.GetRootElementNode();
        if (!root.HasValidNode())
            return {};
    }
    const KetraVessamo::CXML_DOMNode child = root.GetChildNode(name);
    return child.HasValidNode() ? child : root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, name);
}

// Unlike GetChildNode this creates nothing, so it can be used to ask without changing the
// document.
bool CNDImageDescription::HasChildNode(const KetraVessamo::CVeskString& name) const {
    const KetraVessamo::CXML_DOMNode root = m_xml.GetRootElementNode();
    return root.HasValidNode() && root.GetChildNode(name).HasValidNode();
}

// The pointer leads into the scanner settings, so a change through it changes the description
// although the method is const. Null means that there is no such record.
CScannerSettingRecord* CNDImageDescription::FindExperimentInformation() const {
    const auto found = m_scannerSetting->find(kExperimentInformation);
    return found == m_scannerSetting->end() ? nullptr : &found->second;
}

bool CNDImageDescription::SetExperimentInformation(const CString& name, const CString& text, DWORD id) {
    CScannerSettingRecord* existing = FindExperimentInformation();
    // Starting from the existing record keeps those of its fields that are not set below. It is
    // then overwritten in place, so repeated calls do not pile up records under the key.
    CScannerSettingRecord record = existing ? *existing : CScannerSettingRecord();
    record.m_csIdentifier = kExperimentInformation;
    record.m_csDescription = name;
    record.m_dwData = id;
    record.m_Variant = CLVariant(text);
    record.m_csUnit.Empty();
    if (existing)
        *existing = record;
    else
        m_scannerSetting->AddRecord(record);
    return true;
}

bool CNDImageDescription::GetExperimentInformation(CString& name, CString& text, DWORD& id) const {
    const CScannerSettingRecord* record = FindExperimentInformation();
    // The text is fetched into a local first, so a missing record or a value of another type
    // leaves all three outputs untouched.
    CString value;
    if (!record || record->m_Variant.GetString(value) != VT_BSTR)
        return false;
    name = record->m_csDescription;
    text = value;
    id = record->m_dwData;
    return true;
}

// All parameters share one key, so the name is compared with the description of each record in
// that key's range; the first match wins.
CScannerSettingRecord* CNDImageDescription::FindExperimentParameter(const CString& name) const {
    const auto [first, last] = m_scannerSetting->equal_range(kExperimentParameter);
    for (auto record = first; record != last; ++record)
        if (record->second.m_csDescription == name)
            return &record->second;
    return nullptr;
}

bool CNDImageDescription::SetExperimentParameter(const CString& name, const VARIANT* value,
                                                 const CString& unit, DWORD id) {
    CScannerSettingRecord* existing = FindExperimentParameter(name);
    CScannerSettingRecord record = existing ? *existing : CScannerSettingRecord();
    record.m_csIdentifier = kExperimentParameter;
    record.m_csDescription = name;
    // A null value is stored as an empty variant. The parameter then still exists, and
    // GetExperimentParameter returns true for it.
    record.m_Variant = value ? CLVariant(*value) : CLVariant();
    record.m_dwData = id;
    record.m_csUnit = unit;
    if (existing)
        *existing = record;
    else
        m_scannerSetting->AddRecord(record);
    return true;
}

bool CNDImageDescription::GetExperimentParameter(const CString& name, CLVariant& value, CString& unit,
                                                 DWORD& id) const {
    const CScannerSettingRecord* record = FindExperimentParameter(name);
    if (!record)
        return false;
    value = record->m_Variant;
    unit = record->m_csUnit;
    id = record->m_dwData;
    return true;
}

// The new entry's index is the count before the call; the index also identifies its settings in
// the data blocks.
bool CNDImageDescription::AddSequenceInfo(const SSequenceInfo& info) {
    m_sequenceInfos.push_back(info);
    return true;
}

bool CNDImageDescription::SetSequenceInfo(int32_t index, const SSequenceInfo& info) {
    if (index < 0 || index >= GetSequenceInfoCount())
        return false;
    m_sequenceInfos[size_t(index)] = info;
    return true;
}

bool CNDImageDescription::GetSequenceInfo(int32_t index, SSequenceInfo& info) const {
    if (index < 0 || index >= GetSequenceInfoCount())
        return false;
    info = m_sequenceInfos[size_t(index)];
    return true;
}

// False means that there was nothing to remove, not that removal failed.
bool CNDImageDescription::RemoveAllSequenceInfos() {
    if (m_sequenceInfos.empty())
        return false;
    m_sequenceInfos.clear();
    return true;
}

// Stops at the first part that cannot be written and returns false; blocks added before that stay
// in the accumulator, so the caller must discard it.
bool CNDImageDescription::WriteToDataBlocks(CIODataAkkumulator& accumulator) const {
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    KetraVessamo::CVeskString xml;
    m_xml.GetXMLAsString(xml);
    // The order of the fields is the format: ReadDescriptionBlock reads them back in the same
    // sequence. The XML text comes last, so the layout without it is the same up to that point.
    const bool described = m_sample.Write(writer) && m_dimensions->Write(writer) &&
                           writer.WriteText(m_name) && writer.WriteText(m_comment) &&
                           writer.WriteText(CString::FromUtf16(std::u16string_view(xml.GetStr())));
    const std::vector<BYTE> bytes = writer.DetachBuffer();
    if (!described || !accumulator.AddBlock(kBlockTag, kVersion, DWORD(bytes.size()), bytes.data()))
        return false;
    if (!m_filterSetting->WriteDataBlocks(accumulator) || !m_scannerSetting->WriteDataBlocks(accumulator) ||
        !m_timeInfo->WriteToDataBlocks(accumulator) ||
        (m_lutAttachment && !m_lutAttachment->WriteToDataBlocks(accumulator)) ||
        !m_channelAttachment->WriteToDataBlocks(accumulator))
        return false;

    CIODataBlockGenerator sequences;
    sequences.BeginWrite();
    // The version goes into the payload as well as into the block header, and ReadSequenceInfos
    // checks both.
    bool written =
        sequences.WriteValue(kSequenceVersion) && sequences.WriteValue(DWORD(m_sequenceInfos.size()));
    for (const SSequenceInfo& info : m_sequenceInfos)
        written = written && sequences.WriteText(info.name);
    const std::vector<BYTE> sequenceBytes = sequences.DetachBuffer();
    if (!written || !accumulator.AddBlock(kSequenceTag, kSequenceVersion, DWORD(sequenceBytes.size()),
                                          sequenceBytes.data()))
        return false;
    // Names share the one block above, while each entry's filter and scanner settings go into
    // blocks of their own, numbered by the entry's index. Reading relies on the same numbering.
    for (size_t i = 0; i < m_sequenceInfos.size(); ++i) {
        SSequenceInfo& info = const_cast<SSequenceInfo&>(m_sequenceInfos[i]);
        if (!info.filterSetting.WriteDataBlocks(accumulator, int32_t(i)) ||
            !info.scannerSetting.WriteDataBlocks(accumulator, int32_t(i)))
            return false;
    }
    return true;
}

// Reads the parts one after another and stops at the first damaged one. The description block
// explains its own failure; for the others the lambda names the part, as in "has its LUTs
// damaged".
bool CNDImageDescription::ReadFromDataBlocks(const CIODataAkkumulator& accumulator, CString* problem) {
    const auto refuse = [problem](const wchar_t* part) {
        if (problem)
            *problem = platform::Format(L"has its %s damaged", part);
        return false;
    };
    if (!ReadDescriptionBlock(accumulator, problem))
        return false;
    if (!m_filterSetting->ReadDataBlocks(accumulator))
        return refuse(L"filter settings");
    if (!m_scannerSetting->ReadDataBlocks(accumulator))
        return refuse(L"scanner settings");
    if (!m_timeInfo->ReadFromDataBlocks(accumulator))
        return refuse(L"time stamps");
    // The attachment may be null at this point, and a new one also keeps old LUTs from mixing with
    // those read.
    m_lutAttachment = std::make_unique<CNDLUTAttachment>();
    if (!m_lutAttachment->ReadFromDataBlocks(accumulator))
        return refuse(L"LUTs");
    if (!m_channelAttachment->ReadFromDataBlocks(accumulator))
        return refuse(L"channel bands");
    if (!ReadSequenceInfos(accumulator))
        return refuse(L"sequence settings");
    return true;
}

// Reads all fields into locals and moves them into the members only when the whole block has been
// accepted, so a refused block changes nothing here.
bool CNDImageDescription::ReadDescriptionBlock(const CIODataAkkumulator& accumulator, CString* problem) {
    const auto refuse = [problem](const CString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    // A missing block counts as success and leaves the present description as it is.
    if (!accumulator.GetBlock(kBlockTag, version, size, bytes))
        return true;
    if (version != kVersion && version != kVersionWithoutXML)
        return refuse(platform::Format(L"has its description in the unknown version %u", version));
    CIODataBlockGenerator reader;
    reader.BeginRead(bytes, size);
    CNDSampleDescription sample;
    auto dimensions = std::make_unique<CNDDimensionArray>();
    CString name;
    CString comment;
    if (!sample.Read(reader))
        return refuse(L"has its sample description damaged");
    if (sample.GetBytesPerSample() < 1 || sample.GetBytesPerSample() > kMaxBytesPerSample)
        return refuse(platform::Format(L"declares %d bytes per sample", sample.GetBytesPerSample()));
    // The dimension array reports its own problem, so the text is not replaced here.
    if (!dimensions->Read(reader, problem))
        return false;
    if (!reader.ReadText(name, kMaxNameBytes) || !reader.ReadText(comment, kMaxNameBytes))
        return refuse(L"has its name or comment cut short");
    CString xml;
    // Version 3001 ends after the comment; reading on would fail, so the XML text is expected only
    // in version 3002.
    if (version == kVersion && !reader.ReadText(xml))
        return refuse(L"has its notes cut short");
    m_sample = sample;
    m_dimensions = std::move(dimensions);
    m_name = name;
    m_comment = comment;
    if (version == kVersion) {
        // The UTF-16 text needs a named variable because the view passed to LoadXML only points
        // into it. Text that does not parse is no error: the image stays readable and gets an
        // empty document.
        const std::u16string text = xml.ToUtf16();
        if (!m_xml.LoadXML(KetraVessamo::CVeskString(std::u16string_view(text))))
            CreateXMLDocument();
    }
    return true;
}

bool CNDImageDescription::ReadSequenceInfos(const CIODataAkkumulator& accumulator) {
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    // Without this block the present sequence infos are kept and the read succeeds.
    if (!accumulator.GetBlock(kSequenceTag, version, size, bytes))
        return true;
    CIODataBlockGenerator reader;
    reader.BeginRead(bytes, size);
    // The count is checked against the bytes left before memory is reserved for it, at 6 bytes or
    // more per name. With 60 bytes left a count of 10 passes and 11 is refused, so a damaged count
    // cannot cause a huge allocation.
    DWORD count = 0;
    if (version != kSequenceVersion || !ReadVersion(reader, kSequenceVersion) || !reader.ReadValue(count) ||
        count > reader.GetRemaining() / 6)
        return false;
    std::vector<SSequenceInfo> infos(count);
    for (SSequenceInfo& info : infos)
        if (!reader.ReadText(info.name, kMaxNameBytes))
            return false;
    // Entry i takes the settings blocks numbered i, matching WriteToDataBlocks. The member is
    // replaced only after all entries have been read, so a failure keeps the old list.
    for (size_t i = 0; i < infos.size(); ++i)
        if (!infos[i].filterSetting.ReadDataBlocks(accumulator, int32_t(i)) ||
            !infos[i].scannerSetting.ReadDataBlocks(accumulator, int32_t(i)))
            return false;
    m_sequenceInfos = std::move(infos);
    return true;
}
