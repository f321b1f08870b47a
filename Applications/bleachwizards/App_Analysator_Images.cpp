/*
 * Collects the hardware settings stored with images into an XML tree of "Parameter", "ScanInfos"
 * and "ScanInfo" elements for a report. The base class owns the document and writes the rows,
 * while the FRET and FRAP classes decide which sections exist and which image goes where. Reset()
 * has to come first, since sections hang under the root it creates; without a valid section the
 * Add methods write nothing. Each image's settings are read once into an SImageHeader, from which
 * the rows are then formatted. AppendTo() finally copies the finished tree into the caller's node.
 */
#include "Applications/bleachwizards/App_Analysator_Images.h"

#include "automation/core/SettingStrings.h"
#include "imagetools/framework/IHAnalyser.h"
#include "imagetools/framework/core/ImageAnalyser.h"

using KetraVessamo::CXML_DOMNode;

namespace {

// The settings of one image that a description shows; values not found keep their initial ones.
struct SImageHeader {
    CIHAnalyser_FilterSettingRecord_Laser lasers;
    CIHAnalyser_FilterSettingRecord_ActivePMTs detectors;
    CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit bands;
    // These two records are tied to a device and a setting by name here, whereas the scanner
    // records get their names when they are registered.
    CIHAnalyser_FilterSettingRecord_CString objective{L"CTurret", L"Objective"};
    CIHAnalyser_FilterSettingRecord_double speed{L"CScanCtrlUnit", L"Speed"};
    CIHAnalyser_ScannerSettingRecord_CString scanMode;
    CIHAnalyser_ScannerSettingRecord_int formatIn, formatOut, averageFrame, averageLine;
    CIHAnalyser_ScannerSettingRecord_double zoom;

    // The bleach and post-bleach rows need only the lasers, detectors, bands, averages and zoom.
    SImageHeader(const CNDMultiDimImage* image, bool full) {
        // The reader lives just for this constructor. The records belong to the header and keep
        // what Run() found after the reader is gone.
        CIHAnalyserSet reader(image);
        reader.AddFilterAnalyser(lasers);
        reader.AddFilterAnalyser(detectors);
        reader.AddFilterAnalyser(bands);
        // With full false, these five settings are not looked up at all and stay at their initial
        // values, so a row that uses one of them needs a full header.
        if (full) {
            reader.AddFilterAnalyser(objective);
            reader.AddFilterAnalyser(speed);
            reader.AddScannerAnalyser(L"csScanMode", scanMode);
            reader.AddScannerAnalyser(L"nFormatInDimension", formatIn);
            reader.AddScannerAnalyser(L"nFormatOutDimension", formatOut);
        }
        reader.AddScannerAnalyser(L"nAverageFrame", averageFrame);
        reader.AddScannerAnalyser(L"nAverageLine", averageLine);
        reader.AddScannerAnalyser(L"dblZoom", zoom);
        reader.ResetAll();
        // Runs last, because it can fill nothing but the records registered before it.
        reader.Run();
    }
};

bool IsValidImage(const CNDMultiDimImage* image) {
    CImageAnalyser analyser;
    analyser.SetImage(image);
    return analyser.IsImageValid();
}

// Integer part of the value plus one half, as the report shows intensities, voltages and offsets.
int32_t Rounded(double value) {
    // The cast cuts off the fraction, so adding one half first turns 749.6 into 750 and 12.4 into
    // 12.
    return int32_t(value + 0.5);
}

// The format must take exactly one integer. A percent sign in the text has to be doubled, so "%d
// %%" with 13 gives "13 %".
CString Formatted(const wchar_t* format, int32_t value) {
    CString text;
    text.Format(format, value);
    return text;
}

void SetText(CXML_DOMNode& element, const char16_t* name, const CString& value) {
    element.SetAttribute(KetraVessamo::CVeskString(name), StringToVeskString(value));
}

CXML_DOMNode AppendElement(CXML_DOMNode& parent, const char16_t* name) {
    // The node is already part of the tree when it is returned, so attributes set through the
    // returned handle end up in the document.
    return parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, KetraVessamo::CVeskString(name));
}

// Appends one name and value pair. Rows appear in the order of the calls, so the order of the
// calls in the writers is the order in the report.
void WriteRow(CXML_DOMNode& section, const CString& name, const CString& value) {
    CXML_DOMNode row = AppendElement(section, u"ScanInfo");
    SetText(row, u"Name", name);
    SetText(row, u"Value", value);
}

CString ZoomText(const SImageHeader& header) {
    double zoom = 0.0;
    header.zoom.GetValue(zoom);
    CString text;
    text.Format(L"%0.2lf", zoom);
    return text;
}

void WriteLaserList(CXML_DOMNode& section, const SImageHeader& header) {
    // Created before the loop, so an image without laser lines still gets an empty "LaserList".
    CXML_DOMNode list = AppendElement(section, u"LaserList");
    for (const SIHLaserLine& line : header.lasers.GetLines()) {
        CXML_DOMNode laser = AppendElement(list, u"Laser");
        SetText(laser, u"Type", line.kind);
        SetText(laser, u"WaveLength", Formatted(L"%d nm", line.wavelength));
        SetText(laser, u"Intensity", Formatted(L"%d %%", Rounded(line.intensity)));
    }
}

// The "ChannelList" with a "Channel" per described active detector, followed by the detector rows.
void WriteChannelList(CXML_DOMNode& section, const SImageHeader& header) {
    CXML_DOMNode list = AppendElement(section, u"ChannelList");
    const std::vector<SIHBand>& bands = header.bands.GetBands();
    for (const SIHDetector& detector : header.detectors.GetDetectors()) {
        if (!detector.active)
            continue;
        // Detector numbers count from 1 and bands from 0: detector 3 uses bands[2]. The lower
        // bound matters, because a number of 0 would pass the size check and then index before the
        // first band.
        const bool hasBand = detector.number >= 1 && size_t(detector.number) <= bands.size();
        // A detector without a band is kept just as the transmitted light detector, and just while
        // that light is active. With three bands, detector 4 then appears as "PMT Trans";
        // otherwise it is skipped.
        if (!hasBand && !(header.detectors.IsTransmittedLightActive() && detector.number >= 1))
            continue;
        CXML_DOMNode channel = AppendElement(list, u"Channel");
        CString label = L"PMT Trans";
        if (hasBand) {
            const SIHBand& band = bands[size_t(detector.number) - 1];
            // The band limits are cut to whole nanometres and not rounded, unlike the voltage and
            // offset below: 500.9 is shown as 500 nm.
            SetText(channel, u"Left", Formatted(L"%d nm", int32_t(band.beginWavelength)));
            SetText(channel, u"Right", Formatted(L"%d nm", int32_t(band.endWavelength)));
            label = Formatted(L"PMT %d", detector.number);
        }
        const CString voltage = Formatted(L"%d V", Rounded(detector.highVoltage));
        SetText(channel, u"Voltage", voltage);
        // The value is written twice, as an attribute of the channel and as a row of the section.
        // The list was appended before the loop, so these rows follow it in the document.
        WriteRow(section, label + L" (Voltage)", voltage);
        const CString offset = Formatted(L"%d", Rounded(detector.videoOffset));
        SetText(channel, u"VideoOffset", offset);
        WriteRow(section, label + L" (VideoOffset)", offset);
    }
}

// Guard shared by the three image writers. It is asked before the header is read, so an invalid
// section or image leaves the tree as it was.
bool CanWrite(const CXML_DOMNode& section, const CNDMultiDimImage* image) {
    return section.HasValidNode() && IsValidImage(image);
}

} // namespace

void CApp_Analysator_Application_Images::Reset() {
    // The handle to the old root is let go before the document it belongs to is replaced. Section
    // handles kept by derived classes still refer to the old document, so their Reset() has to
    // renew or clear them.
    m_root = CXML_DOMNode();
    m_document = std::make_unique<KetraVessamo::CXML_DOMDocument>();
    m_root = m_document->GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Parameter");
    SetText(m_root, u"Brief", L"Hardware Parameters");
}

bool CApp_Analysator_Application_Images::AppendTo(CXML_DOMNode& node) const {
    if (!m_root.HasValidNode() || !node.HasValidNode())
        return false;
    // A copy is appended, so the tree built here stays in place and can be appended to another
    // node as well.
    return node.CopyAndAppendChildNode(m_root).HasValidNode();
}

CXML_DOMNode CApp_Analysator_Application_Images::AddSection(const CString& mode) {
    // Before the first Reset() there is no root. The invalid node returned then makes the writers
    // skip their work.
    if (!m_root.HasValidNode())
        return {};
    CXML_DOMNode section = AppendElement(m_root, u"ScanInfos");
    SetText(section, u"Mode", mode);
    return section;
}

void CApp_Analysator_Application_Images::WriteScanInfo(CXML_DOMNode& section, const CNDMultiDimImage* image) {
    if (!CanWrite(section, image))
        return;
    // The full header is needed here for the objective, speed, scan mode and format rows.
    const SImageHeader header(image, true);
    CString objective;
    header.objective.GetValue(objective);
    double speed = 0.0;
    header.speed.GetValue(speed);
    CString scanMode;
    header.scanMode.GetValue(scanMode);
    int32_t width = 0, height = 0, averageLine = 0, averageFrame = 0;
    header.formatIn.GetValue(width);
    header.formatOut.GetValue(height);
    header.averageLine.GetValue(averageLine);
    header.averageFrame.GetValue(averageFrame);
    WriteRow(section, L"Objective", objective);
    // The speed loses its fraction without rounding: 399.9 would be shown as 399 Hz.
    WriteRow(section, L"Speed", Formatted(L"%d Hz", int32_t(speed)));
    WriteRow(section, L"ScanMode", scanMode);
    WriteRow(section, L"Format (Width)", Formatted(L"%d Pixel", width));
    WriteRow(section, L"Format (Height)", Formatted(L"%d Pixel", height));
    WriteRow(section, L"Average (Line)", Formatted(L"%d Times", averageLine));
    WriteRow(section, L"Average (Frame)", Formatted(L"%d Times", averageFrame));
    WriteLaserList(section, header);
    WriteChannelList(section, header);
    WriteRow(section, L"Zoom", ZoomText(header));
}

void CApp_Analysator_Application_Images::WriteBleachInfo(CXML_DOMNode& section, const CNDMultiDimImage* image,
                                                         std::optional<int32_t> frames) {
    if (!CanWrite(section, image))
        return;
    const SImageHeader header(image, false);
    // Without a given count, the number of bleach frames is derived from the averaging: 2 line
    // averages times 4 frame averages give 8. A count passed in is used as it is, even if it is 0.
    if (!frames) {
        int32_t averageLine = 0, averageFrame = 0;
        header.averageLine.GetValue(averageLine);
        header.averageFrame.GetValue(averageFrame);
        frames = averageLine * averageFrame;
    }
    WriteRow(section, L"Number of frames for bleaching", Formatted(L"%d", *frames));
    WriteRow(section, L"Zoom", ZoomText(header));
    WriteLaserList(section, header);
    WriteChannelList(section, header);
}

void CApp_Analysator_Application_Images::WritePostBleachInfo(CXML_DOMNode& section,
                                                             const CNDMultiDimImage* image, int32_t frames) {
    if (!CanWrite(section, image))
        return;
    // The short header is enough: a post-bleach section has the frame count, lasers and channels,
    // and no zoom row.
    const SImageHeader header(image, false);
    WriteRow(section, L"Number of frames for post-bleaching", Formatted(L"%d", frames));
    WriteLaserList(section, header);
    WriteChannelList(section, header);
}

void CApp_Analysator_FRET_AB_Images::Reset() {
    // The base has to run first, because AddSection() hangs the sections under the new root.
    CApp_Analysator_Application_Images::Reset();
    // Both sections are created up front. Their order is therefore fixed whatever image comes
    // first, and they are present even if no image is added.
    m_prePostSection = AddSection(L"Donor / Acceptor pre- and post bleach");
    m_bleachSection = AddSection(L"Acceptor Bleach");
}

void CApp_Analysator_FRET_AB_Images::AddImage(const CNDMultiDimImage* image) {
    WriteScanInfo(m_prePostSection, image);
}

void CApp_Analysator_FRET_AB_Images::AddBleachImage(const CNDMultiDimImage* image) {
    // No count is known here, so it is worked out from the image's averages.
    WriteBleachInfo(m_bleachSection, image, std::nullopt);
}

void CApp_Analysator_FRET_SE_Images::Reset() {
    CApp_Analysator_Application_Images::Reset();
    m_sequentialSection = AddSection(L"Sequential Image");
}

void CApp_Analysator_FRET_SE_Images::AddImage(const CNDMultiDimImage* image) {
    WriteScanInfo(m_sequentialSection, image);
}

void CApp_Analysator_FRAP_Images::Reset() {
    CApp_Analysator_Application_Images::Reset();
    // The sections are cleared and not created. A handle left from the old document would still
    // look valid to Section(), and new rows would go into the discarded tree.
    m_generalSection = CXML_DOMNode();
    m_postBleachSections.fill(CXML_DOMNode());
    m_bleachSection = CXML_DOMNode();
}

// Creates a section on its first use, so sections stand in the order in which they were first
// needed. The name counts at creation alone; a different name for an existing section is ignored.
CXML_DOMNode& CApp_Analysator_FRAP_Images::Section(CXML_DOMNode& section, const CString& name) {
    if (!section.HasValidNode())
        section = AddSection(name);
    return section;
}

void CApp_Analysator_FRAP_Images::AddImage(const CNDMultiDimImage* image, const CString& sectionName) {
    // The section is created before the image is checked, so an invalid first image leaves a
    // section without rows.
    WriteScanInfo(Section(m_generalSection, sectionName), image);
}

void CApp_Analysator_FRAP_Images::AddBleachImage(const CNDMultiDimImage* image, const CString& sectionName,
                                                 int32_t frames) {
    WriteBleachInfo(Section(m_bleachSection, sectionName), image, frames);
}

void CApp_Analysator_FRAP_Images::AddPostBleachImage(const CNDMultiDimImage* image,
                                                     const CString& sectionName, int32_t frames,
                                                     int32_t index) {
    // An index outside 0 to kPostBleachSections - 1 is dropped before Section() is called, so it
    // neither reaches the array nor creates a section.
    if (index < 0 || index >= kPostBleachSections)
        return;
    WritePostBleachInfo(Section(m_postBleachSections[size_t(index)], sectionName), image, frames);
}

// Writes given rows in the same layout as the image sections, but straight into the caller's node
// and without a document of its own. The result tells whether the node was valid; with no rows,
// the empty section is still written and the result is true.
bool AppendParameterSection(CXML_DOMNode& node, const CString& brief, const CString& mode,
                            const std::vector<std::pair<CString, CString>>& rows) {
    if (!node.HasValidNode())
        return false;
    CXML_DOMNode parameter = AppendElement(node, u"Parameter");
    SetText(parameter, u"Brief", brief);
    CXML_DOMNode section = AppendElement(parameter, u"ScanInfos");
    SetText(section, u"Mode", mode);
    for (const auto& [name, value] : rows)
        WriteRow(section, name, value);
    return true;
}
