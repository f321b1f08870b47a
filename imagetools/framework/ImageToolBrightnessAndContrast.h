#pragma once
// Tool 42012 "BrightnessAndContrast": maps every channel of one raw image through a brightness/contrast
// table. A channel may carry its own values in a group ("Channel_0", ...) under "Channels"; a channel
// without a valid group takes the global "Brightness", "Contrast" and "IsLinearModel".

#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/NDILToolCPLUTConverter.h"

#include <deque>

class CImageTool_BrightnessAndContrast : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42012;

    CImageTool_BrightnessAndContrast();

    // "Channel_<number>".
    static CString GetChannelParameterName(int32_t channel);
    // The group every channel's parameters copy.
    static const CLSubject& GetChannelTemplate();
    // The channel's values; false unless its group exists with the template's structure.
    static bool GetChannelSettings(const CLSubject& channels, int32_t channel,
                                   SBrightnessAndContrast& settings);
    // Stores the values in the channel's group, which must exist already.
    static bool SetChannelSettings(CLSubject& channels, int32_t channel, double brightness, double contrast,
                                   bool linearModel);
    // An existing group must have the template's structure; a missing one becomes a copy of the template.
    static bool EnsureChannelGroup(CLSubject& channels, int32_t channel);

    // The settings of every channel, as the last check found them.
    const std::deque<SBrightnessAndContrast>& GetChannelRecords() const { return m_records; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    double m_brightness = 0.0;
    double m_contrast = 0.0;
    bool m_linearModel = true;
    std::deque<SBrightnessAndContrast> m_records;
    CNDMultiDimImage* m_sourceImage = nullptr;
    CLSubject m_channels{true};
};
