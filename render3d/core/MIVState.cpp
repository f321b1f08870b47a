#include "render3d/core/MIVState.h"

#include "imagemodel/DBLookUpTables.h"

#include <atomic>
#include <bit>
#include <stdexcept>

namespace {

std::atomic<bool> s_roiScanShown{false};

} // namespace

bool CMIVState::IsRoiScanShown() {
    return s_roiScanShown;
}

void CMIVState::SetRoiScanShown(bool shown) {
    s_roiScanShown = shown;
}

std::array<CString, CMIVState::kChannelSlots> CMIVState::DefaultCytoBinaryLUTNames() {
    constexpr int32_t kMostBinaryChannels = 3;
    std::array<CString, kChannelSlots> names;
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    for (int32_t i = 0; catalogue && i < catalogue->GetLUTCount(); ++i) {
        const CNDLUTDescription lut = catalogue->GetLUTDescription(i);
        const int32_t channels = lut.GetDimensionCount();
        if (channels >= 1 && channels <= kMostBinaryChannels && names[size_t(channels)].IsEmpty())
            names[size_t(channels)] = lut.GetFullName();
    }
    return names;
}

size_t CMIVState::GrayScaleSlot(int32_t channel) {
    if (channel < 0 || channel >= kChannelSlots)
        throw std::invalid_argument("grey-scale range of a channel outside the display's channels");
    return size_t(channel);
}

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

void CMIVState::ToggleOverlayFlag(uint32_t bits) {
    if (m_tilingMode == kTiled) {
        m_displayFlags ^= bits;
        if (bits & m_displayFlags & kFlagCytoOverlay)
            m_displayFlags &= ~kFlagCyto2D;
        else if (bits & m_displayFlags & kFlagCyto2D)
            m_displayFlags &= ~kFlagCytoOverlay;
    } else {
        m_displayFlags = m_displayFlags == bits ? 0 : bits;
    }
    if ((m_displayFlags & kCytoFlags) && m_calculationMethod == eCalcOrthoSection)
        m_calculationMethod = eCalcRawData;
}

void CMIVState::ToggleChannel(int32_t index) {
    const uint32_t bit = 1u << (uint32_t(index) % kChannelSlots);
    if (m_tilingMode == kTiled || m_displayFlags != 0)
        m_channelMask ^= bit;
    else
        m_channelMask = bit;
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

namespace {

uint32_t ChannelsBelow(int32_t channelCount) {
    return channelCount >= 32 ? 0xFFFFFFFFu : channelCount <= 0 ? 0u : (1u << channelCount) - 1;
}

} // namespace

int32_t CMIVState::GetPaneCount(int32_t channelCount) const {
    if (m_calculationMethod == eCalcOrthoSection)
        return 3;
    const int32_t shown = std::popcount(m_channelMask & ChannelsBelow(channelCount));
    if (shown == 0)
        return 0;
    return m_tilingMode == kNotTiled ? 1 : shown + std::popcount(m_displayFlags & 0x1F);
}

CMIVPaneDescr CMIVState::GetPaneDescr(int32_t channelCount, int32_t pane) const {
    if (pane < 0 || pane >= GetPaneCount(channelCount))
        throw std::invalid_argument("pane outside the viewer's panes");
    const uint32_t shown = m_channelMask & ChannelsBelow(channelCount);
    CMIVPaneDescr descr{pane, shown, m_calculationMethod, m_layoutMode, 0, m_renderingMethod};
    if (m_calculationMethod == eCalcOrthoSection)
        return descr;
    if (m_tilingMode == kNotTiled) {
        descr.displayFlag = m_displayFlags;
        return descr;
    }
    int32_t index = pane;
    for (uint32_t bit = 1; bit; bit <<= 1) {
        if ((shown & bit) && index-- == 0) {
            descr.channelMask = bit;
            return descr;
        }
    }
    for (uint32_t flag = 1; flag <= kFlagCyto3D; flag <<= 1) {
        if ((m_displayFlags & flag) && index-- == 0) {
            descr.displayFlag = flag;
            return descr;
        }
    }
    return descr;
}
