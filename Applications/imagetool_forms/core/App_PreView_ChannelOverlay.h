#pragma once
// The previews that render an image's channels in the colours of their look-up tables: each shown
// channel's band of the current slice, viewed in place at the render resolution and transformed by the
// kind's point operation, overlaid into one colour picture when more than one is shown.

#include "Applications/imagetool_forms/core/App_PreViewRendering.h"

class CApp_PreView_ChannelOverlay : public CApp_PreView {
public:
    explicit CApp_PreView_ChannelOverlay(bool reduceToWindow, bool keepPreviewLUTs = false,
                                         bool writeBackLUTs = false);

    bool Render(const CLSubject& channels, const CLSubject& position, int32_t firstLine, int32_t lastLine,
                SIZE targetSize, SPreViewRenderResult& result) override;
    // Nothing while a render runs.
    void ReleaseRender() override;

protected:
    // The image shown for the channel's band: the band itself here; null fails the render.
    virtual CNDMultiDimImage* TransformChannel(CNDMultiDimImage& band, int32_t channel);
    // The first image the tool makes of the band, kept until the render is released; null when it makes
    // none.
    CNDMultiDimImage* RunTool(CNDILToolCP& tool, CNDMultiDimImage& band) {
        return m_fields.RunTool(tool, band);
    }

private:
    bool RenderBand(const CLSubject& channels, const CLSubject& position, int32_t firstLine, int32_t lastLine,
                    SIZE targetSize, SPreViewRenderResult& result);

    bool m_rendering = false;
    CPreViewRenderFields m_fields;
};

// The bound image as it is, reduced to the window; LUT changes are stored with the image.
class CApp_PreView_Image : public CApp_PreView_ChannelOverlay {
public:
    explicit CApp_PreView_Image(bool reduceToWindow = true)
        : CApp_PreView_ChannelOverlay(reduceToWindow, false, true) {}
};
