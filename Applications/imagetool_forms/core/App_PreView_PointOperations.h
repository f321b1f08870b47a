#pragma once
// The channel previews of the point-operation tools: every shown channel goes through the tool with
// that channel's settings from the application's "ChannelData" (one group or value "Channel_<n>" per
// channel, from 0) before the overlay. Raw values of a transformed channel are not shown.

#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"

class CApp_PreView_ChannelPointOperation : public CApp_PreView_ChannelOverlay {
public:
    explicit CApp_PreView_ChannelPointOperation(bool reduceToWindow);

    // The image description, data status and enabled flag as the base binds them; the channel data when
    // its id is not 0.
    void ConnectParams(uint32_t imageDescriptionId, uint32_t channelDataId, uint32_t dataStatusId,
                       uint32_t enabledId);
    // One placeholder per channel.
    void GetValuesAt(std::vector<SPreViewAxisRecord>& values, uint64_t byteOffset,
                     int32_t count) const override;

protected:
    void OnConnected() override;
    CLSubject GetChannelData() const;

private:
    uint32_t m_channelDataId = 0;
};

class CApp_PreView_ContrastAndBrightness : public CApp_PreView_ChannelPointOperation {
public:
    CApp_PreView_ContrastAndBrightness() : CApp_PreView_ChannelPointOperation(true) {}

protected:
    CNDMultiDimImage* TransformChannel(CNDMultiDimImage& band, int32_t channel) override;
};

class CApp_PreView_Gamma : public CApp_PreView_ChannelPointOperation {
public:
    CApp_PreView_Gamma() : CApp_PreView_ChannelPointOperation(true) {}

protected:
    CNDMultiDimImage* TransformChannel(CNDMultiDimImage& band, int32_t channel) override;
};

class CApp_PreView_Threshold : public CApp_PreView_ChannelPointOperation {
public:
    CApp_PreView_Threshold() : CApp_PreView_ChannelPointOperation(true) {}

protected:
    CNDMultiDimImage* TransformChannel(CNDMultiDimImage& band, int32_t channel) override;
};

// The line-phase correction at full resolution: shifting every other line is only seen sample by sample.
class CApp_PreView_PhaseCorrection : public CApp_PreView_ChannelPointOperation {
public:
    CApp_PreView_PhaseCorrection();

    void ConnectParams(uint32_t imageDescriptionId, uint32_t displacementId, uint32_t borderOptionsId,
                       uint32_t dataStatusId, uint32_t enabledId);

protected:
    void OnConnected() override;
    CNDMultiDimImage* TransformChannel(CNDMultiDimImage& band, int32_t channel) override;

private:
    uint32_t m_displacementId = 0;
    uint32_t m_borderOptionsId = 0;
};
