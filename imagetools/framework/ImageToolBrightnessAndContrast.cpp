/*
 * Turns the brightness, contrast and model parameters into one record per channel and runs the
 * lookup-table tool with them on the source image. ValidateParameters finds the image and builds
 * the records, and Execute uses both, so it depends on a successful validation. The static helpers
 * read, write and create the per-channel groups inside a "Channels" subject, with one shared
 * template defining the structure they accept.
 */
#include "imagetools/framework/ImageToolBrightnessAndContrast.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kBrightness = L"Brightness";
constexpr const wchar_t* kContrast = L"Contrast";
constexpr const wchar_t* kLinearModel = L"IsLinearModel";
constexpr const wchar_t* kChannels = L"Channels";

// Constructing this static object registers the factory under the class name during static
// initialisation, before anything can look it up from main.
const struct SRegistration {
    SRegistration() {
        CImageToolOperationRegistry::Register(
            L"CImageTool_BrightnessAndContrast",
            [](const SImageToolContext&) { return std::make_unique<CImageTool_BrightnessAndContrast>(); });
    }
} s_registration;

} // namespace

CImageTool_BrightnessAndContrast::CImageTool_BrightnessAndContrast()
    : CImageToolOperation(kToolId, L"BrightnessAndContrast") {
    // Called from this body because a virtual call made while the base is being constructed would
    // not reach this class's RegisterParameters.
    InitParameters();
}

bool CImageTool_BrightnessAndContrast::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(kBrightness, 0.0, &m_brightness);
    AddParameter(kContrast, 0.0, &m_contrast);
    AddParameter(kLinearModel, true, &m_linearModel);
    AddParameter(kChannels, CLSubject(true), &m_channels);
    return true;
}

CString CImageTool_BrightnessAndContrast::GetChannelParameterName(int32_t channel) {
    return ChannelGroupName(channel);
}

const CLSubject& CImageTool_BrightnessAndContrast::GetChannelTemplate() {
    // Built once, on first use. Callers get a const reference and copy it before setting values.
    static const CLSubject channel = [] {
        CLSubject subject = BrightnessAndContrastChannelTemplate();
        subject.SetLocked(true);
        return subject;
    }();
    return channel;
}

// On false the settings may be partly filled, so the caller must discard them, as
// ValidateParameters does. The mode is 1 for the linear model and 0 otherwise.
bool CImageTool_BrightnessAndContrast::GetChannelSettings(const CLSubject& channels, int32_t channel,
                                                          SBrightnessAndContrast& settings) {
    CLSubject group(true);
    bool linear = true;
    const bool read = channels.GetValueByName(GetChannelParameterName(channel), group);
    const bool same = read && group.HasSameStructure(GetChannelTemplate());
    const bool gotBrightness = group.GetValueByName(kBrightness, settings.brightness);
    const bool gotContrast = group.GetValueByName(kContrast, settings.contrast);
    const bool gotModel = group.GetValueByName(kLinearModel, linear);
    settings.mode = linear ? 1 : 0;
    return read && same && gotBrightness && gotContrast && gotModel;
}

bool CImageTool_BrightnessAndContrast::SetChannelSettings(CLSubject& channels, int32_t channel,
                                                          double brightness, double contrast,
                                                          bool linearModel) {
    // The values go into a fresh copy of the template, which replaces the channel's group as a
    // whole; if one of them cannot be set, the channels stay unchanged.
    CLSubject group(GetChannelTemplate());
    const bool setBrightness = group.SetValueByName(kBrightness, brightness);
    const bool setContrast = group.SetValueByName(kContrast, contrast);
    const bool setModel = group.SetValueByName(kLinearModel, linearModel);
    return setBrightness && setContrast && setModel &&
           channels.SetValueByName(GetChannelParameterName(channel), group);
}

// A group that can be read is never altered: a different structure just gives false. A parameter
// that exists but does not read as a group is overwritten with a template copy.
bool CImageTool_BrightnessAndContrast::EnsureChannelGroup(CLSubject& channels, int32_t channel) {
    const CString name = GetChannelParameterName(channel);
    CLSubject group(true);
    if (!channels.HasParam(name))
        return channels.AddParamTyped(name, CLSubject(GetChannelTemplate())) != 0;
    if (channels.GetValueByName(name, group))
        return group.HasSameStructure(GetChannelTemplate());
    return channels.SetValueByName(name, CLSubject(GetChannelTemplate()));
}

bool CImageTool_BrightnessAndContrast::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    CNDDimensionSingle channelDimension;
    // An image without a channel dimension counts as zero channels, which leaves the records empty
    // and ends in the error below.
    const int32_t count = m_sourceImage->GetDimensionByKind(NDKind::Channel, channelDimension)
                              ? int32_t(channelDimension.GetSize())
                              : 0;
    m_records.clear();
    const SBrightnessAndContrast global{m_brightness, m_contrast, m_linearModel ? 1 : 0};
    for (int32_t i = 0; i < count; ++i) {
        SBrightnessAndContrast settings;
        // One record per channel, in channel order from 0. With only a valid "Channel_1" among
        // three channels, records 0 and 2 hold the global values.
        m_records.push_back(GetChannelSettings(m_channels, i, settings) ? settings : global);
    }
    if (m_records.empty()) {
        AddError(L"Brigthness And Contrast", L"No value specified");
        return false;
    }
    return true;
}

bool CImageTool_BrightnessAndContrast::Execute(CImageToolResult& result) {
    // The tool is given this local's address, so the collection has to outlive the run.
    CNDImageCollection source;
    source.Add(m_sourceImage);
    CNDILToolCPBrightnessAndContrast tool;
    tool.SetSource(&source);
    tool.SetChannelParameters(m_records);
    PrepareTool(tool);
    tool.Run();
    source.RemoveAll();
    return TakeResultImage(result, tool);
}
