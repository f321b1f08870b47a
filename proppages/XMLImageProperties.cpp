/*
 * Builds an XML report about images in a DOM document and writes it as indented text, with the
 * style sheet and logo copied beside it. The constructor creates the document head, the root
 * element and the list of converters; after that each AddImageSection call appends one Image
 * element, and Save writes whatever has been gathered so far. The section methods share
 * m_analyser, which supplies the image's description, and m_image, the element they append to, so
 * both must be set before they run. Scanner and hardware records pass through the converter list,
 * where the first matching entry decides whether a record is left out, translated or given to a
 * plain analyzer.
 */
#include "proppages/XMLImageProperties.h"

#include "foundation/Quantity.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/Folders.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

CVeskString Vesk(const CString& text) {
    return CVeskString::FromWide(text.GetString());
}
CVeskString Vesk(const wchar_t* text) {
    return CVeskString::FromWide(text);
}
std::filesystem::path ToPath(const CString& text) {
    return std::filesystem::path(std::wstring(text.GetString()));
}

// Sets the attributes in list order. The list holds CString values that live until the call
// returns, so callers can pass freshly formatted temporaries.
void SetAttributes(CXML_DOMNode& node, std::initializer_list<std::pair<const wchar_t*, CString>> attributes) {
    for (const auto& [name, value] : attributes)
        node.SetAttribute(Vesk(name), Vesk(value));
}

CString FormatQuantity(const CQuantity& quantity) {
    return quantity.Format(CQuantity::kModeAuto, 0, 5, 2);
}

// A temporary file of our own in the system's temporary folder; empty when none can be made.
std::filesystem::path MakeTemporaryFile() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "xmlXXXXXX").string();
    // On an error the folder comes back as an empty path, and the pattern would then name a file
    // in the current folder.
    if (error)
        return {};
    // mkstemp replaces the six X's in place, so the pattern has to be a writable string;
    // afterwards it holds the real name, which is what the function returns.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        return {};
    // The file now exists and reserves its name. Its later users open it by path, so the
    // descriptor is closed here and does not leak.
    close(descriptor);
    return pattern;
}

} // namespace

// The last four characters of the path are cut whatever they are and ".xml" is put in their place,
// so the path must end in a dot and three letters: "scan.xml" stays as it is, "scan.tmp" becomes
// "scan.xml".
CXMLImageProperties::CXMLImageProperties(const CString& xmlPath, const CString& resourceFolder,
                                         const CString& styleSheet)
    : m_xmlPath(xmlPath.Left(xmlPath.GetLength() - 4) + L".xml"), m_resourceFolder(resourceFolder),
      m_styleSheet(styleSheet) {
    // The extension must be settled before the processing instruction below is written, because
    // the same name serves as the href there and as the file name that Save copies and RemoveFiles
    // deletes.
    if (m_styleSheet.Right(4) != L".xsl")
        m_styleSheet += L".xsl";
    CXML_DOMNode document = m_document.GetAsNode();
    // The order of these appends is the order in the file. XML wants the declaration at the very
    // start and the style sheet instruction ahead of the root element.
    document.CreateAndAppendProcessingInstruction(Vesk(L"xml"), Vesk(L"version=\"1.0\""));
    document.CreateAndAppendProcessingInstruction(
        Vesk(L"xml-stylesheet"), Vesk(CString(L"type=\"text/xsl\" href=\"") + m_styleSheet + L"\""));
    m_root = document.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Vesk(L"QUORVEL_FILE"));
    if (m_root.HasValidNode()) {
        // Both kinds of separator are accepted and the later one counts. For "out/scan.xml" it is
        // at 3 and the name starts at 4; without a separator both searches give -1, and the name
        // starts at 0.
        const int separator = std::max(m_xmlPath.ReverseFind(L'\\'), m_xmlPath.ReverseFind(L'/'));
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        CString date, time;
        // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
        date.Format(L"%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        time.Format(L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        SetAttributes(m_root, {{L"Name", m_xmlPath.Mid(separator + 1)}, {L"Date", date}, {L"Time", time}});
    }
    CreateConverters();
}

// The order of the entries is part of their meaning, because FindEntry stops at the first pattern
// contained in a description. One that held both "Zoom" and "Speed" would go to the zoom
// converter, which is listed earlier. A new pattern must therefore be checked against those above
// it.
void CXMLImageProperties::CreateConverters() {
    const auto add = [this](const wchar_t* pattern, std::unique_ptr<CPropertyAnalyzer> converter, bool show) {
        m_converters.push_back({pattern, std::move(converter), show});
    };
    const auto hide = [&add](const wchar_t* pattern) { add(pattern, nullptr, false); };
    const auto show = [&add](const wchar_t* pattern, std::unique_ptr<CPropertyAnalyzer> converter) {
        add(pattern, std::move(converter), true);
    };
    hide(L"RoiScan");
    // The report's head gives the image's scan mode, and the Objective row the objective's name; the
    // setting's own scan mode and the objective's key in the stand's tree would only contradict them.
    hide(L"ScanMode");
    hide(L"Dummy Name");
    hide(L"Shutter");
    show(L"Pinhole", std::make_unique<CConvertPinhole>());
    add(L"Size-", std::make_unique<CConvertImageSize>(), false);
    show(L"StepSize", std::make_unique<CConvertStepSize>());
    show(L"Voxel-", std::make_unique<CConvertVoxelSize>());
    show(L"Zoom", std::make_unique<CConvertZoom>());
    show(L"Scan-Direction", std::make_unique<CConvertScanDirection>());
    hide(L"Resolution");
    hide(L"Channels");
    show(L"Delay", std::make_unique<CConvertDelay>(m_analyser));
    hide(L"Format-");
    show(L"Sections", std::make_unique<CConvertSections>());
    hide(L"Lambda-Sections");
    hide(L"Iterations");
    show(L"Sequential", std::make_unique<CConvertSequential>());
    show(L"AOTF", std::make_unique<CConvertAOTF>());
    hide(L"Welvar");
    show(L"PMT", std::make_unique<CConvertPMT>());
    // An entry owns its converter through a unique_ptr, so the four names need four objects
    // although the class is the same.
    for (const auto* wheel : {L"Excitation", L"Detection Beam Splitter", L"Barrier", L"UV Lens FW"})
        show(wheel, std::make_unique<CConvertFW>());
    hide(L"Hardware Type No.");
    show(L"Scan Field Rotation", std::make_unique<CConvertScanFieldRotation>());
    hide(L"Rotation Direction");
    show(L"Scan Actuator", std::make_unique<CConvertScanActuator>());
    hide(L"Phase");
    show(L"Speed", std::make_unique<CConvertWithUnit>(L"Hz"));
    show(L"Laser wavelength", std::make_unique<CConvertWithUnit>(L"nm"));
    // The stand's contrast sub-modes are codes of its own that no panel shows as numbers.
    hide(L"TLD_Settings");
    hide(L"RLD_Settings");
    show(L"Mirror", std::make_unique<CConvertSPMirror>(m_analyser));
    show(L"Stage", std::make_unique<CConvertStage>());
}

// The analyser gets the image first, since the validity test and the section methods below read
// through it. The image itself is used only after that test.
void CXMLImageProperties::AddImageSection(const CNDMultiDimImage* image) {
    m_analyser.SetImage(image);
    if (!m_analyser.IsImageValid() || !m_root.HasValidNode())
        return;
    // Replaces the element of the previous call, so that the sections below go to the new image
    // while the earlier elements stay in the document.
    m_image = m_root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Vesk(L"Image"));
    if (!m_image.HasValidNode())
        return;
    const CNDImageDescription* description = m_analyser.GetImageDescription();
    SetAttributes(m_image, {{L"Name", image->GetName()},
                            {L"SizeInByte", FormatDataSize(uint32_t(image->GetDataSize()))},
                            {L"ScannMode", description->GetDimensionCodeText()},
                            {L"Scanned", FormatFirstTimeStamp(m_analyser)}});
    AddDimensionsSection();
    AddVoxelInfo();
    AddScannerSections();
    AddHardwareSections();
}

void CXMLImageProperties::AddDimensionsSection() {
    CXML_DOMNode dimensions =
        m_image.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Vesk(L"Dimensions"));
    const CNDImageDescription* description = m_analyser.GetImageDescription();
    for (int32_t index = 0; index < m_analyser.GetDimensionCount(); ++index) {
        const CNDDimensionSingle* dimension = description->GetDimension(index);
        if (!dimension)
            continue;
        const CQuantity length = dimension->GetLength();
        SDimensionText text;
        // FormatDimension fills the text and also decides by its result whether the dimension
        // appears. Value and unit are taken from the same length, and the element has a single
        // Unit attribute for length and origin.
        if (!FormatDimension(m_analyser, dimension->GetDegreeOfFreedom().GetCode(),
                             int32_t(dimension->GetSize()), length.GetValue(),
                             dimension->GetOrigin().GetValue(), length.GetUnitText(), text))
            continue;
        CXML_DOMNode element =
            dimensions.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Vesk(L"Dimension"));
        SetAttributes(element, {{L"Name", text.Name},
                                {L"Logical_Size", text.LogicalSize},
                                {L"Physical_Length", text.PhysicalLength},
                                {L"Physical_Origin", text.PhysicalOrigin},
                                {L"Unit", text.Unit}});
    }
}

void CXMLImageProperties::AddVoxelInfo() {
    const CNDSampleDescription& sample = m_analyser.GetImageDescription()->GetSampleDescription();
    CXML_DOMNode voxel = m_image.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Vesk(L"VoxelInfo"));
    CString resolution;
    resolution.Format(L"%d Bit", sample.GetBitsPerSample());
    SetAttributes(voxel, {{L"Resolution", resolution},
                          {L"Start", FormatQuantity(sample.GetMinimum())},
                          {L"Stop", FormatQuantity(sample.GetMaximum())},
                          {L"Label", sample.GetQuantityDisplayText()}});
}

namespace {

// One section per setting: the image's own, then one per sequence step headed by the step's name.
template <class Setting, class Convert>
void AddSections(CXML_DOMNode& image, const Setting* own,
                 const std::vector<std::pair<CString, const Setting*>>& steps, const wchar_t* sectionName,
                 const wchar_t* elementName, Convert convert) {
    // The section element is created before the setting is looked at. A step without a setting
    // therefore still yields a section with its Sequence entry, and an image without a setting of
    // its own yields an empty one.
    const auto addSection = [&](const Setting* setting, const CString* stepName) {
        CXML_DOMNode section = image.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Vesk(sectionName));
        if (!section.HasValidNode())
            return;
        const auto addElement = [&](const SPropertyText& text) {
            CXML_DOMNode element =
                section.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, Vesk(elementName));
            SetAttributes(element, {{L"Name", text.Name}, {L"Value", text.Value}, {L"Unit", text.Unit}});
        };
        // The step's name is written as an ordinary parameter element ahead of the records, which
        // ties those that follow to their step.
        if (stepName)
            addElement({L"Sequence", CString(), *stepName, CString()});
        if (!setting)
            return;
        for (const auto& [key, record] : *setting) {
            // A fresh text for each record, so that no field filled for one record can show up in
            // the next.
            SPropertyText text;
            if (convert(record, text))
                addElement(text);
        }
    };
    addSection(own, nullptr);
    for (const auto& [name, setting] : steps)
        addSection(setting, &name);
}

} // namespace

void CXMLImageProperties::AddScannerSections() {
    const CNDImageDescription* description = m_analyser.GetImageDescription();
    // Sized once and not changed afterwards, because steps keeps pointers into its elements;
    // growing the vector would leave them dangling. It must also live until AddSections returns. A
    // step whose info cannot be read is left out, so of three with a failing second one the first
    // and third remain.
    std::vector<SSequenceInfo> infos(size_t(description->GetSequenceInfoCount()));
    std::vector<std::pair<CString, const CScannerSetting*>> steps;
    for (size_t i = 0; i < infos.size(); ++i)
        if (description->GetSequenceInfo(int32_t(i), infos[i]))
            steps.emplace_back(infos[i].name, &infos[i].scannerSetting);
    AddSections(m_image, description->GetScannerSetting(), steps, L"Scanner", L"ScannParam",
                [this](const CScannerSettingRecord& record, SPropertyText& text) {
                    return ConvertScannerRecord(record, text);
                });
}

void CXMLImageProperties::AddHardwareSections() {
    const CNDImageDescription* description = m_analyser.GetImageDescription();
    // As for the scanner sections, steps points into this vector, which has to keep its size and
    // stay alive until AddSections is done.
    std::vector<SSequenceInfo> infos(size_t(description->GetSequenceInfoCount()));
    std::vector<std::pair<CString, const CFilterSetting*>> steps;
    for (size_t i = 0; i < infos.size(); ++i)
        if (description->GetSequenceInfo(int32_t(i), infos[i]))
            steps.emplace_back(infos[i].name, &infos[i].filterSetting);
    AddSections(m_image, description->GetFilterSetting(), steps, L"Hardware", L"HWParam",
                [this](const CFilterSettingRecord& record, SPropertyText& text) {
                    return ConvertFilterRecord(record, text);
                });
}

// A pattern matches anywhere in the description, position 0 included, so "PMT" also decides for
// "PMT 1". The pointer refers into m_converters and holds as long as that vector is not changed.
const SConverterEntry* CXMLImageProperties::FindEntry(const CString& description) const {
    for (const SConverterEntry& entry : m_converters)
        if (description.Find(entry.pattern.GetString()) >= 0)
            return &entry;
    return nullptr;
}

// The result points either to a converter owned by the list or to the caller's plain analyzer, so
// plain must live until the result has been read.
CPropertyAnalyzer* CXMLImageProperties::AnalyzerFor(const CString& description,
                                                    CPropertyAnalyzer& plain) const {
    const SConverterEntry* entry = FindEntry(description);
    if (entry && !entry->show)
        return nullptr;
    return entry && entry->converter ? entry->converter.get() : &plain;
}

// The analysis leaves its outcome in the analyzer, and listed converters are reused from record to
// record. GetResult must therefore follow before the next record is analysed. False means that the
// record is hidden or that the analyzer did not accept it; result is then left as it was.
bool CXMLImageProperties::ConvertScannerRecord(const CScannerSettingRecord& record,
                                               SPropertyText& result) const {
    CPropertyAnalyzer plain;
    CPropertyAnalyzer* analyzer = AnalyzerFor(record.m_csDescription, plain);
    if (!analyzer || !analyzer->AnalyseScannerRecord(record))
        return false;
    analyzer->GetResult(result);
    return true;
}

bool CXMLImageProperties::ConvertFilterRecord(const CFilterSettingRecord& record,
                                              SPropertyText& result) const {
    CPropertyAnalyzer plain;
    CPropertyAnalyzer* analyzer = AnalyzerFor(record.m_csDescription, plain);
    if (!analyzer || !analyzer->AnalyseFilterRecord(record))
        return false;
    analyzer->GetResult(result);
    return true;
}

// Looks at pairs of neighbouring characters and writes the earlier one of each pair, so a break
// can be inserted before a '<' once the next character tells which kind of tag it starts.
// "<a><b/></a>" becomes "<a>", then a tab and "<b/>", then "</a>", on three lines.
std::string CXMLImageProperties::Indent(const std::string& raw) {
    std::string out;
    if (raw.empty())
        return out;
    int depth = 0;
    bool firstLine = true, openingTag = false;
    char previous = raw[0];
    for (size_t i = 1; i < raw.size(); ++i) {
        const char c = raw[i];
        if (previous == '<') {
            openingTag = true;
            if (c == '/') {
                // A closing tag steps back before its tabs are written, which lines it up with its
                // opening tag. The floor of 0 matters because a negative depth would turn into a
                // huge count in the size_t conversion below.
                depth = std::max(depth - 1, 0);
                openingTag = false;
            } else if (c == '?') {
                // A processing instruction opens no level, so the root element after the two head
                // lines starts without tabs.
                openingTag = false;
            }
            if (!firstLine)
                out += "\r\n";
            firstLine = false;
            out.append(size_t(depth), '\t');
        } else if (c == '>') {
            // A tag ending in "/>" has no closing tag that would take the level back, so it must
            // not add one.
            if (previous == '/')
                openingTag = false;
            else if (openingTag)
                ++depth;
        }
        out += previous;
        previous = c;
    }
    // The loop writes one character behind its reading position, so the last one is still due. For
    // a text of one character this is the whole output.
    out += previous;
    return out;
}

// The document is saved to a temporary file, read back, indented and written to the path. The DOM
// stays unchanged, so more images can be added and saved later. A given target is used as it
// stands, without the change of extension made in the constructor.
bool CXMLImageProperties::Save(const CString* target) {
    const std::filesystem::path path = ToPath(target ? *target : m_xmlPath);
    const std::filesystem::path temporary = MakeTemporaryFile();
    if (temporary.empty())
        return false;
    bool written = false;
    if (m_document.SaveDocument(CVeskString::FromUtf8(temporary.string()))) {
        std::ifstream in(temporary, std::ios::binary);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (in && out) {
            const std::string indented = Indent(std::string(std::istreambuf_iterator<char>(in), {}));
            // Flushed before the stream is tested, so that a write failing late, on a full disk
            // for instance, still makes the result false.
            written = bool(out.write(indented.data(), std::streamsize(indented.size())).flush());
        }
    }
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    const std::filesystem::path folder = path.parent_path();
    const std::filesystem::path resources = ToPath(m_resourceFolder);
    // The copies are attempted even when the report was not written, and their outcome does not
    // affect the result.
    platform::CopyFileNoReplace(resources / m_styleSheet.GetString(), folder / m_styleSheet.GetString());
    platform::CopyFileNoReplace(resources / "Images" / kLogoName, folder / kLogoName);
    return written;
}

// Works on the constructor's path; a report saved to another target stays where it is.
bool CXMLImageProperties::RemoveFiles() const {
    const std::filesystem::path path = ToPath(m_xmlPath);
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    std::filesystem::remove(path, error);
    bool removed = false;
    for (const std::filesystem::path& file : {folder / m_styleSheet.GetString(), folder / kLogoName}) {
        std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
        // Overwritten in each pass, so the result speaks for the logo, the last in the list.
        // Removing a file that does not exist gives false without an error.
        removed = std::filesystem::remove(file, error);
    }
    return removed;
}
