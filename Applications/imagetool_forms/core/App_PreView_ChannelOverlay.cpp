/*
 * Renders the chosen channels of one slice band, each through its own look-up table. Render guards
 * against re-entry, drops the previous render and calls RenderBand, which fits the band, makes a
 * view for each shown channel, passes it through TransformChannel and leaves the combining to
 * Finish. Derived previews change the picture by overriding TransformChannel. Views, tables and
 * tool results live in m_fields, so a result lasts until the next render or release.
 */
#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"

#include "imagetools/framework/core/ImageAnalyser.h"

CApp_PreView_ChannelOverlay::CApp_PreView_ChannelOverlay(bool reduceToWindow, bool keepPreviewLUTs,
                                                         bool writeBackLUTs)
    : CApp_PreView(reduceToWindow, keepPreviewLUTs, writeBackLUTs) {}

bool CApp_PreView_ChannelOverlay::Render(const CLSubject& channels, const CLSubject& position,
                                         int32_t firstLine, int32_t lastLine, SIZE targetSize,
                                         SPreViewRenderResult& result) {
    // A nested call is turned away before anything is touched, because releasing the fields would
    // destroy what the outer render is still using.
    if (m_rendering)
        return false;
    m_rendering = true;
    m_fields.Release();
    result = SPreViewRenderResult();
    const bool rendered = RenderBand(channels, position, firstLine, lastLine, targetSize, result);
    // Must be lowered before the failure branch, since ReleaseRender does nothing while it is set.
    m_rendering = false;
    if (!rendered) {
        ReleaseRender();
        result = SPreViewRenderResult();
    }
    return rendered;
}

void CApp_PreView_ChannelOverlay::ReleaseRender() {
    if (!m_rendering)
        m_fields.Release();
}

CNDMultiDimImage* CApp_PreView_ChannelOverlay::TransformChannel(CNDMultiDimImage& band, int32_t) {
    return &band;
}

bool CApp_PreView_ChannelOverlay::RenderBand(const CLSubject& channels, const CLSubject& position,
                                             int32_t firstLine, int32_t lastLine, SIZE targetSize,
                                             SPreViewRenderResult& result) {
    CNDMultiDimImage* image = GetImage();
    if (!image)
        return false;
    const CImageAnalyser analyser(image);
    SPreViewBand band;
    if (!FitPreViewBand(analyser, position, firstLine, lastLine, targetSize, IsReducedToWindow(), band))
        return false;
    const CNDLUTAttachment luts = GetPreviewLUTs();
    // Tables are taken for hidden channels as well, so that a table's index stays equal to its
    // channel's index.
    std::vector<CNDLookUpTable*> tables;
    for (int32_t i = 0; i < luts.GetSize(); ++i)
        tables.push_back(m_fields.AddLUT(luts.ElementAt(i), *image));
    uint32_t channelStride = 0;
    uint32_t channelCount = 0;
    if (!analyser.GetDimensionStrideAndSize(NDKind::Channel, channelStride, channelCount))
        return false;
    std::vector<CNDMultiDimImage*> shown;
    std::vector<CNDLookUpTable*> shownTables;
    // Parameter i of the subject stands for channel i, so the order of the parameters matters, not
    // their names. Channels without a parameter are not shown.
    for (int32_t i = 0; i < int32_t(channelCount) && i < channels.GetParamCount(); ++i) {
        bool show = false;
        channels.GetValueByName(channels.GetNameAt(i), show);
        if (!show)
            continue;
        // The stride counts samples, hence the factor for bytes: channel 2 at a stride of
        // 1,000,000 samples of 2 bytes starts 4,000,000 bytes after channel 0.
        const uint64_t offset = band.byteOffset + uint64_t(i) * channelStride * uint64_t(band.bytesPerSample);
        std::unique_ptr<CNDMultiDimImage> view = CreateBandView(analyser, offset, {band.x, band.y});
        if (!view)
            return false;
        CNDMultiDimImage* transformed = TransformChannel(*m_fields.Keep(std::move(view)), i);
        if (!transformed)
            return false;
        shown.push_back(transformed);
        // A shown channel without a table gets null here, which makes Finish refuse the whole
        // render.
        shownTables.push_back(size_t(i) < tables.size() ? tables[size_t(i)] : nullptr);
    }
    return m_fields.Finish(shown, shownTables, band, targetSize, result);
}
