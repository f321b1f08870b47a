/*
 * Previews the point operations by sending the band of one channel through an image tool set up
 * for just that channel. Each TransformChannel gathers its settings, configures a local tool and
 * hands tool and band to RunTool. The settings sit in parameters of the preview's own subject:
 * constructors create them, ConnectParams ties them to the application's ids and OnConnected has
 * the validator watch them. The phase correction binds no channel data and uses two integers
 * instead.
 */
#include "Applications/imagetool_forms/core/App_PreView_PointOperations.h"

#include "imagetools/framework/ImageToolBrightnessAndContrast.h"
#include "imagetools/framework/ImageToolThreshold.h"
#include "imagetools/processing/NDILToolCPLUTConverter.h"
#include "imagetools/processing/NDILToolCPPhaseCorrection.h"
#include "imagetools/processing/NDILToolCPThreshold.h"

CApp_PreView_ChannelPointOperation::CApp_PreView_ChannelPointOperation(bool reduceToWindow)
    : CApp_PreView_ChannelOverlay(reduceToWindow) {
    m_channelDataId = GetOwnSubject().AddParamTyped<CLSubject>(L"ChannelData", CLSubject());
}

void CApp_PreView_ChannelPointOperation::ConnectParams(uint32_t imageDescriptionId, uint32_t channelDataId,
                                                       uint32_t dataStatusId, uint32_t enabledId) {
    ConnectParam(imageDescriptionId, dataStatusId, enabledId);
    // Id 0 leaves the preview's own parameter unbound; the phase correction relies on this, as it
    // has no settings per channel.
    if (channelDataId != 0)
        ConnectSubjectID(channelDataId, m_channelDataId);
}

void CApp_PreView_ChannelPointOperation::OnConnected() {
    CApp_PreView_ChannelOverlay::OnConnected();
    GetValidator()->WatchParam(m_channelDataId);
}

// Ignores the byte offset and appends to what the caller's vector already holds: a count of 3 adds
// three records marked as channels, a count of 0 none.
void CApp_PreView_ChannelPointOperation::GetValuesAt(std::vector<SPreViewAxisRecord>& values, uint64_t,
                                                     int32_t count) const {
    for (int32_t i = 0; i < count; ++i) {
        SPreViewAxisRecord placeholder;
        placeholder.m_degreeOfFreedom = NDKind::Channel;
        values.push_back(placeholder);
    }
}

CLSubject CApp_PreView_ChannelPointOperation::GetChannelData() const {
    CLSubject data;
    // The cast lets this const getter reach GetOwnSubject; the parameter is only read here.
    const_cast<CApp_PreView_ChannelPointOperation*>(this)->GetOwnSubject().GetValue(m_channelDataId, data);
    return data;
}

CNDMultiDimImage* CApp_PreView_ContrastAndBrightness::TransformChannel(CNDMultiDimImage& band,
                                                                       int32_t channel) {
    SBrightnessAndContrast settings;
    CImageTool_BrightnessAndContrast::GetChannelSettings(GetChannelData(), channel, settings);
    CNDILToolCPBrightnessAndContrast tool;
    // The band is the tool's only channel: one entry serves it.
    tool.SetChannelParameters({settings});
    return RunTool(tool, band);
}

CNDMultiDimImage* CApp_PreView_Gamma::TransformChannel(CNDMultiDimImage& band, int32_t channel) {
    // A gamma of 1.0 is the neutral starting value, as it maps an intensity to itself.
    double gamma = 1.0;
    CString name;
    name.Format(L"Channel_%d", int(channel));
    GetChannelData().GetValueByName(name, gamma);
    CNDILToolCPGammaCorrection tool;
    tool.SetChannelGammas({gamma});
    return RunTool(tool, band);
}

CNDMultiDimImage* CApp_PreView_Threshold::TransformChannel(CNDMultiDimImage& band, int32_t channel) {
    double minimum = 0.0;
    double maximum = 1.0;
    // Both limits are passed by reference, so a failed call might leave one of them changed;
    // setting both again guarantees the full range 0 to 1.
    if (!CImageTool_Threshold::GetChannelDomain(GetChannelData(), channel, minimum, maximum)) {
        minimum = 0.0;
        maximum = 1.0;
    }
    // The channel number only serves to look up the limits. The tool sees a band with one channel,
    // so one range is enough, whichever channel is shown.
    SThresholdRangeList ranges(1);
    ranges.front().Set(0, minimum, maximum);
    CNDILToolCPThreshold tool;
    // The list is passed by address and stays alive until RunTool has returned.
    tool.SetParameters(&ranges, false);
    return RunTool(tool, band);
}

CApp_PreView_PhaseCorrection::CApp_PreView_PhaseCorrection() : CApp_PreView_ChannelPointOperation(false) {
    m_displacementId = GetOwnSubject().AddParamTyped<int>(L"Displacement", 0);
    m_borderOptionsId = GetOwnSubject().AddParamTyped<int>(L"BorderOptions", 0);
}

void CApp_PreView_PhaseCorrection::ConnectParams(uint32_t imageDescriptionId, uint32_t displacementId,
                                                 uint32_t borderOptionsId, uint32_t dataStatusId,
                                                 uint32_t enabledId) {
    CApp_PreView_ChannelPointOperation::ConnectParams(imageDescriptionId, 0, dataStatusId, enabledId);
    // Unlike the channel data, these two ids are connected without a test for 0.
    ConnectSubjectID(displacementId, m_displacementId);
    ConnectSubjectID(borderOptionsId, m_borderOptionsId);
}

void CApp_PreView_PhaseCorrection::OnConnected() {
    CApp_PreView_ChannelPointOperation::OnConnected();
    GetValidator()->WatchParam(m_displacementId);
    GetValidator()->WatchParam(m_borderOptionsId);
}

// The channel number is unused: one displacement and one border option apply to every channel.
CNDMultiDimImage* CApp_PreView_PhaseCorrection::TransformChannel(CNDMultiDimImage& band, int32_t) {
    int displacement = 0;
    int borderOptions = 0;
    GetOwnSubject().GetValue(m_displacementId, displacement);
    GetOwnSubject().GetValue(m_borderOptionsId, borderOptions);
    CNDILToolCPPhaseCorrection tool;
    tool.SetParameters({displacement, borderOptions});
    return RunTool(tool, band);
}
