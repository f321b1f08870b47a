#pragma once
// The preview of the sensitized-emission FRET calculation: the band of the three channels (donor,
// acceptor, FRET), smoothed first when asked, computed into one efficiency or intensity image and shown
// through the first preview table.

#include "Applications/imagetool_forms/core/App_PreViewRendering.h"

class CApp_PreView_FRET_SE : public CApp_PreView {
public:
    // The application's parameters of the calculation; 0 for the enabled flag binds none.
    struct SConnectIds {
        uint32_t imageDescription = 0;
        uint32_t dataStatus = 0;
        uint32_t enabled = 0;
        uint32_t thresholds[3] = {};
        uint32_t backgrounds[3] = {};
        uint32_t outputFactor = 0;
        uint32_t filterBeforeCalculation = 0;
        uint32_t factors[3] = {};
    };

    // Float result: efficiencies 0 to 1; otherwise intensities 0 to 4095.
    explicit CApp_PreView_FRET_SE(bool floatResult);

    void ConnectParams(const SConnectIds& ids);
    bool Render(const CLSubject& channels, const CLSubject& position, int32_t firstLine, int32_t lastLine,
                SIZE targetSize, SPreViewRenderResult& result) override;
    void ReleaseRender() override;
    CQuantityRange GetValueRange() const override;

protected:
    void OnConnected() override;
    // The calculated image of the three-channel band; null when a step fails.
    virtual CNDMultiDimImage* ProcessImages(CNDMultiDimImage& band);

private:
    bool RenderBand(const CLSubject& position, int32_t firstLine, int32_t lastLine, SIZE targetSize,
                    SPreViewRenderResult& result);
    double Read(const wchar_t* name) const;

    bool m_floatResult;
    bool m_rendering = false;
    CPreViewRenderFields m_fields;
    std::vector<uint32_t> m_ownIds;
};
