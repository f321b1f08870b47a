#pragma once
// Tool 42016 "Threshold": segments one raw image by a lower and an upper bound per channel, fractions
// of the channel's full scale, kept as one parameter group per channel ("Channel_0", ...) under
// "Channels". The threshold application and the previews fill the groups through the static
// operations.

#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/NDILToolCPThreshold.h"

class CImageTool_Threshold : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42016;

    CImageTool_Threshold();

    // "Channel_<number>".
    static CString FormatChannelParameterName(int32_t channel);
    // The process-wide group every channel's parameters copy: "DomainMin" 0.1 and "DomainMax" 1.0.
    static const CLSubject& GetChannelTemplate();
    // The bounds of the channel's group; false unless the group exists with the template's structure.
    static bool GetChannelDomain(const CLSubject& channels, int32_t channel, double& minimum,
                                 double& maximum);
    // Stores the bounds in the channel's group, which must exist already.
    static bool SetChannelDomain(CLSubject& channels, int32_t channel, double minimum, double maximum);
    // The ranges of the "Channels" group of a parameter set; the messages tell what is missing.
    static bool ReadThresholdRanges(SThresholdRangeList& ranges, const CLSubject& parameters,
                                    CImageToolMessageList& messages);

    const SThresholdRangeList& GetThresholdRanges() const { return m_ranges; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    // The ranges of the channel groups, or false with the message of the first fault.
    static bool ReadChannels(SThresholdRangeList& ranges, const CLSubject& channels,
                             SImageToolMessage& fault);

    CString m_sourceName;
    CLSubject m_channels{true};
    SThresholdRangeList m_ranges;
    CNDMultiDimImage* m_sourceImage = nullptr;
};
