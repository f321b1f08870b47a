/*
 * Turns a set of per-channel threshold groups into a list of ranges and runs the threshold tool on
 * one source image with them. ValidateParameters looks up the image and rebuilds m_ranges from
 * m_channels; Execute uses these two results, so it must follow a successful validation. The
 * static functions read and write the same groups without a tool object, and the shared template
 * fixes the structure a group must have.
 */
#include "imagetools/framework/ImageToolThreshold.h"

#include "automation/core/ExperimentAnalyser.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kChannels = L"Channels";
constexpr const wchar_t* kDomainMin = L"DomainMin";
constexpr const wchar_t* kDomainMax = L"DomainMax";

// The group is built on first use, so it is ready even when the static initialisation of another
// source file asks for it.
CLSubject& ChannelTemplate() {
    static CLSubject channel = [] {
        CLSubject subject(true);
        subject.AddParamTyped(kDomainMin, 0.1);
        subject.AddParamTyped(kDomainMax, 1.0);
        subject.SetLocked(true);
        return subject;
    }();
    return channel;
}

// The object exists for its constructor, which registers the tool's factory during static
// initialisation. The factory ignores the context.
const struct SRegistration {
    SRegistration() {
        CImageToolOperationRegistry::Register(L"CImageTool_Threshold", [](const SImageToolContext&) {
            return std::make_unique<CImageTool_Threshold>();
        });
    }
} s_registration;

} // namespace

CImageTool_Threshold::CImageTool_Threshold() : CImageToolOperation(kToolId, L"Threshold") {
    InitParameters();
}

bool CImageTool_Threshold::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(kChannels, CLSubject(true), &m_channels);
    return true;
}

CString CImageTool_Threshold::FormatChannelParameterName(int32_t channel) {
    return ChannelGroupName(channel);
}

const CLSubject& CImageTool_Threshold::GetChannelTemplate() {
    return ChannelTemplate();
}

bool CImageTool_Threshold::GetChannelDomain(const CLSubject& channels, int32_t channel, double& minimum,
                                            double& maximum) {
    // The reads are all attempted before their outcomes are combined, so a bound may have been
    // written even when the result is false. Callers must go by the return value.
    CLSubject group(true);
    const bool read = channels.GetValueByName(FormatChannelParameterName(channel), group);
    const bool same = read && group.HasSameStructure(GetChannelTemplate());
    const bool gotMinimum = group.GetValueByName(kDomainMin, minimum);
    const bool gotMaximum = group.GetValueByName(kDomainMax, maximum);
    return read && same && gotMinimum && gotMaximum;
}

bool CImageTool_Threshold::SetChannelDomain(CLSubject& channels, int32_t channel, double minimum,
                                            double maximum) {
    // Starting from the template gives the stored group the structure that GetChannelDomain
    // insists on.
    CLSubject group(GetChannelTemplate());
    const bool setMinimum = group.SetValueByName(kDomainMin, minimum);
    const bool setMaximum = group.SetValueByName(kDomainMax, maximum);
    return setMinimum && setMaximum && channels.SetValueByName(FormatChannelParameterName(channel), group);
}

// Appends to the list without clearing it; after a fault, the ranges of the channels before the
// faulty one stay in it.
bool CImageTool_Threshold::ReadChannels(SThresholdRangeList& ranges, const CLSubject& channels,
                                        SImageToolMessage& fault) {
    const int32_t count = channels.GetParamCount();
    if (count == 0) {
        fault = {L"Threshold", L"No Threshold specified"};
        return false;
    }
    // Groups are found by number, not by position, so the numbering must start at 0 without gaps:
    // with "Channel_0" and "Channel_2" the count is 2 and the lookup of channel 1 fails.
    for (int32_t i = 0; i < count; ++i) {
        double minimum = 0, maximum = 0;
        if (!GetChannelDomain(channels, i, minimum, maximum)) {
            fault = {kChannels, L"Parameter is not valid"};
            return false;
        }
        SThresholdRange range;
        range.Set(uint32_t(i), minimum, maximum);
        ranges.push_back(range);
    }
    return true;
}

bool CImageTool_Threshold::ReadThresholdRanges(SThresholdRangeList& ranges, const CLSubject& parameters,
                                               CImageToolMessageList& messages) {
    CLSubject channels(true);
    SImageToolMessage fault;
    // A missing "Channels" group and an empty one give the same message.
    if (!parameters.GetValueByName(kChannels, channels)) {
        messages.push_back({L"Threshold", L"No Threshold specified"});
        return false;
    }
    if (!ReadChannels(ranges, channels, fault)) {
        messages.push_back(fault);
        return false;
    }
    return true;
}

bool CImageTool_Threshold::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    // ReadChannels appends, so without this a repeated validation would add every range a second
    // time.
    m_ranges.clear();
    SImageToolMessage fault;
    if (!ReadChannels(m_ranges, m_channels, fault)) {
        AddError(fault.label, fault.text);
        return false;
    }
    return true;
}

bool CImageTool_Threshold::Execute(CImageToolResult& result) {
    // The collection and m_ranges are handed over by address; both stay in place until the tool
    // has run and its result is taken.
    CNDImageCollection source;
    source.Add(m_sourceImage);
    CNDILToolCPThreshold tool;
    tool.SetSource(&source);
    tool.SetParameters(&m_ranges, false);
    PrepareTool(tool);
    if (!tool.Run())
        return false;
    return TakeResultImage(result, tool);
}
