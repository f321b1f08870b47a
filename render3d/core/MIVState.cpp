#include "render3d/core/MIVState.h"

void CMIVState::SetLayoutMode(int32_t mode) {
    if (mode == kLayoutGallery) {
        if (m_renderingMethod & eRender25D)
            m_renderingMethod = eRender2D;
        m_quantificationMethod = kNoQuantification;
    }
    m_layoutMode = mode;
}

void CMIVState::SetTilingMode(int32_t mode) {
    if (mode == kNotTiled)
        m_displayFlags &= kFlagOverlay;
    else if (m_calculationMethod == eCalcOrthoSection)
        m_calculationMethod = eCalcRawData;
    (m_tilingMode == kNotTiled ? m_untiledMask : m_tiledMask) = m_channelMask;
    m_channelMask = mode == kNotTiled ? m_untiledMask : m_tiledMask;
    if (mode == kNotTiled && m_displayFlags == 0)
        m_channelMask &= ~m_channelMask + 1;
    m_tilingMode = mode;
}

void CMIVState::SetRenderingMethod(int32_t method) {
    if (method & eRender25D) {
        m_displayFlags = 0;
        m_cytoMaskShown = false;
        SetLayoutMode(kLayoutSingle);
        if (m_calculationMethod == eCalcOrthoSection || m_calculationMethod == eCalcFreeProjection)
            m_calculationMethod = eCalcRawData;
    }
    m_renderingMethod = method;
}

void CMIVState::SetCalculationMethod(int32_t method) {
    if (method != eCalcRawData && m_layoutMode == kLayoutGallery) {
        m_layoutMode = kLayoutSingle;
        m_currentPane = 0;
    }
    if (method == eCalcOrthoSection) {
        SetTilingMode(kNotTiled);
        m_renderingMethod = eRender2D;
        m_quantificationMethod = kNoQuantification;
        m_displayFlags &= ~kCytoFlags;
    }
    m_calculationMethod = method;
}

void CMIVState::ResetForNewImage() {
    constexpr int32_t kKeptQuantification = 2;
    m_displayFlags &= ~kCytoFlags;
    m_renderingMethod = eRender2D;
    if (m_quantificationMethod != kKeptQuantification)
        m_quantificationMethod = kNoQuantification;
    m_calculationMethod = eCalcRawData;
    m_cytoMaskShown = false;
    m_currentPane = 0;
}
