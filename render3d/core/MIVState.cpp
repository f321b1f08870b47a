/*
 * Holds what an image viewer shows (channels, tiling, layout, calculation, rendering, overlays,
 * quantification) and keeps these choices compatible with each other. A setter first moves
 * conflicting choices out of the way, often through the other setters, and stores its own value
 * afterwards. AdaptToImage then fits the result to the image at hand, and GetPaneCount and
 * GetPaneDescr turn it into panes. Assign and DiffersFrom work on a second state, the drawn one:
 * the first takes it over, the second tells whether the two would give different pictures.
 */
#include "render3d/core/MIVState.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/NumberHelpers.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagetools/framework/core/ImageKinds.h"
#include "jobs/core/ScannerViewFace.h"
#include "render3d/core/MIVContext.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <tuple>

namespace {

// Both values belong to the program rather than to one state and are reached through static
// methods; being atomic, they need no lock.
std::atomic<bool> s_roiScanActive{false};
std::atomic<int32_t> s_movieInterval{125};

constexpr int32_t kHighestQuantification = 9;
constexpr int32_t kQuantifyMaterials = 5;
constexpr int32_t kQuantifyVolumeCurve = 7;
constexpr int32_t kQuantifySurfaceArea = 8;
constexpr int32_t kMostCytofluorogramChannels = 3;
// Only the first 16 channels of the mask count when the state looks for a shown one.
constexpr uint32_t kExaminedChannels = 0xFFFF;

uint64_t MillisecondTick() {
    // The steady clock does not jump when the system time is set, so differences between ticks
    // stay meaningful; a tick is no time of day.
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

uint32_t ChannelsBelow(int32_t channelCount) {
    // Shifting a 32-bit value by 32 is undefined, so 32 channels and more are answered apart. 3
    // channels give binary 111, none or a negative count gives 0.
    return channelCount >= 32 ? 0xFFFFFFFFu : channelCount <= 0 ? 0u : (1u << channelCount) - 1;
}

int32_t ChannelCountOf(const CNDMultiDimImage& image) {
    CNDDimensionSingle channels;
    return image.GetDimensionByKind(NDKind::Channel, channels) ? int32_t(channels.GetSize()) : 0;
}

int32_t SampleKindOf(const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    // An image without a description counts as Single, so AdaptToImage treats it as grey values
    // and leaves its settings standing.
    return description ? description->GetSampleDescription().GetKind() : NDSampleKind::Single;
}

// The n-th set bit of the mask as a mask, 0 for none.
uint32_t NthBit(int32_t n, uint32_t mask) {
    // n counts from 0, so 0 asks for the lowest set bit. An answer that lies outside the mask
    // becomes 0.
    const DWORD bit = GetNthSetBit(n, mask);
    return (mask & bit) == bit ? uint32_t(bit) : 0u;
}

double GreyValueMaximum(int32_t bits) {
    // 8 bits give 255 and 12 bits give 4095. The 0 for a missing bit depth is what keeps
    // SetCytoGrayScaleRange from dividing by zero.
    return bits > 0 ? std::ldexp(1.0, bits) - 1.0 : 0.0;
}

} // namespace

CMIVState::CMIVState() : m_lastMovieStep(MillisecondTick()) {}

bool CMIVState::IsROIScanActive() {
    return s_roiScanActive;
}

void CMIVState::SetROIScanActive(bool active) {
    s_roiScanActive = active;
}

int32_t CMIVState::GetMovieInterval() {
    return s_movieInterval;
}

void CMIVState::SetMovieInterval(int32_t milliseconds) {
    s_movieInterval = milliseconds;
}

void CMIVState::ToggleDirectRender() {
    PassBarrier();
    m_directRender = !m_directRender;
}

void CMIVState::StampRenderTime() {
    PassBarrier();
    m_renderStamp = MillisecondTick();
}

void CMIVState::SetLastMovieStep(uint64_t tick) {
    PassBarrier();
    m_lastMovieStep = tick;
}

CString CMIVState::GetLUTName(int32_t number) {
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // The number is matched against an entry's dimension count, not its place in the catalogue;
    // the first named match wins. Without a catalogue the loop does not start and the name is
    // empty.
    for (int32_t i = 0; catalogue && i < catalogue->GetLUTCount(); ++i) {
        const CNDLUTDescription lut = catalogue->GetLUTDescription(i);
        if (!lut.GetName().IsEmpty() && lut.GetDimensionCount() == number)
            return lut.GetFullName();
    }
    return CString();
}

size_t CMIVState::GrayScaleSlot(int32_t channel) {
    // A bad channel throws instead of being clamped, since clamping would change another channel's
    // range unnoticed.
    if (channel < 0 || channel >= kChannelSlots)
        throw std::invalid_argument("grey-scale range of a channel outside the display's channels");
    return size_t(channel);
}

void CMIVState::SetCytoGrayScaleRange(int32_t channel, int32_t bits, int32_t lower, int32_t upper) {
    // The range is handed on as fractions of the largest grey value, which makes it independent of
    // the bit depth: at 8 bits, 51 and 255 become 0.2 and 1.0.
    const double maximum = GreyValueMaximum(bits);
    if (maximum == 0.0)
        SetCytoGrayScaleRange(channel, 0.0, 0.0);
    else
        SetCytoGrayScaleRange(channel, lower / maximum, upper / maximum);
}

void CMIVState::GetCytoGrayScaleRange(int32_t channel, int32_t bits, int32_t& lower, int32_t& upper) const {
    const double maximum = GreyValueMaximum(bits);
    const auto [storedLower, storedUpper] = GetCytoGrayScaleRange(channel);
    // The conversion cuts off the fraction: a stored 0.5 at 8 bits is 127.5 and comes back as 127.
    lower = int32_t(maximum * storedLower);
    upper = int32_t(maximum * storedUpper);
}

void CMIVState::GetCytoFreqLimits(int32_t& lower, int32_t& upper) const {
    // Without a context both limits stay 0, and SetCytoFreqRange then takes any range around 0 as
    // automatic at both ends.
    lower = 0;
    upper = 0;
    if (m_context)
        m_context->GetCytoFreqDataRange(lower, upper);
}

void CMIVState::SetCytoFreqRange(int32_t lower, int32_t upper) {
    int32_t minimum = 0;
    int32_t maximum = 0;
    GetCytoFreqLimits(minimum, maximum);
    // An end that reaches the data's limit becomes automatic and follows later data. With data
    // from 0 to 500, a request for 0 to 200 fixes only the upper end; if the data later run from
    // 10 to 800, GetCytoFreqRange gives 10 to 200.
    m_cytoFreqRange.automaticLower = lower <= minimum;
    m_cytoFreqRange.automaticUpper = upper >= maximum;
    m_cytoFreqRange.lower = m_cytoFreqRange.automaticLower ? minimum : lower;
    m_cytoFreqRange.upper = m_cytoFreqRange.automaticUpper ? maximum : upper;
}

void CMIVState::GetCytoFreqRange(int32_t& lower, int32_t& upper, bool unlimited) const {
    int32_t minimum = 0;
    int32_t maximum = std::numeric_limits<int32_t>::max();
    // When unlimited, the context is not asked: automatic ends read 0 and the largest int32_t,
    // while fixed ends read as stored.
    if (!unlimited)
        GetCytoFreqLimits(minimum, maximum);
    lower = m_cytoFreqRange.automaticLower ? minimum : m_cytoFreqRange.lower;
    upper = m_cytoFreqRange.automaticUpper ? maximum : m_cytoFreqRange.upper;
}

int32_t CMIVState::GetCytoFreqScale() {
    // The automatic scale is written into the options as well as returned, so this getter changes
    // the state, and DiffersFrom sees the new value.
    if (m_viewOptions.cytoFreqAutoScale)
        m_viewOptions.cytoFreqScale = m_context ? m_context->GetCytoFreqDataScale() : 0;
    return m_viewOptions.cytoFreqScale;
}

void CMIVState::SetCytoFreqScale(int32_t scale) {
    // Automatic scaling has to end here, or the next GetCytoFreqScale would overwrite the scale
    // just set.
    m_viewOptions.cytoFreqAutoScale = false;
    m_viewOptions.cytoFreqScale = scale;
}

void CMIVState::SetScaleBarShown(bool shown) {
    if (!shown) {
        m_scaleBarShown = false;
        return;
    }
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    // Showing depends on the active viewer's answer. Without an application or a viewer the flag
    // keeps its former value.
    if (CModelImageViewerFace* viewer = application ? application->GetActiveImageViewer() : nullptr)
        m_scaleBarShown = viewer->EnsureScaleBar();
}

CMIVState::ChartRange CMIVState::GetChartRange(int32_t dimension) const {
    // A dimension outside the array reads as a default range, and SetChartRange ignores it, so
    // callers need no check.
    return dimension >= 0 && dimension < kChartDimensions ? m_chartRanges[size_t(dimension)] : ChartRange{};
}

void CMIVState::SetChartRange(int32_t dimension, const CQuantity& minimum, const CQuantity& maximum) {
    if (dimension >= 0 && dimension < kChartDimensions)
        m_chartRanges[size_t(dimension)] = {minimum, maximum};
}

void CMIVState::ReduceMaskToLowestChannels(int32_t count) {
    uint32_t kept = 0;
    // With count 2, mask binary 1101 becomes 0101. When fewer bits are set than asked for, NthBit
    // adds 0 and the mask stays as it is.
    for (int32_t n = 0; n < count; ++n)
        kept |= NthBit(n, m_channelMask);
    m_channelMask = kept;
}

void CMIVState::SetLayoutMode(int32_t mode) {
    // The gallery excludes eRender25D and any quantification. SetRenderingMethod calls back here
    // with kLayoutSingle, which skips this block, so the two setters do not call each other
    // endlessly.
    if (mode == kLayoutGallery) {
        if (m_renderingMethod & eRender25D)
            SetRenderingMethod(eRender2D);
        if (m_quantificationMethod != kNoQuantification)
            SetQuantificationMethod(kNoQuantification);
    }
    m_layoutMode = mode;
}

void CMIVState::SetTileMode(int32_t mode) {
    // An untiled view keeps kFlagOverlay at most. Tiling in turn ends eCalcOrthoSection, which
    // SetCalculationMethod enters only untiled.
    if (mode == kNotTiled)
        m_overlayFlags &= kFlagOverlay;
    else if (m_calculationMethod == eCalcOrthoSection)
        SetCalculationMethod(eCalcRawData);
    (m_tileMode == kNotTiled ? m_singleMask : m_tiledMask) = m_channelMask;
    // The line above files the mask under the mode being left, so the mode may change only after
    // it; the other way round the mask would overwrite the wrong memory.
    m_tileMode = mode;
    if (mode == kNotTiled && m_overlayFlags == 0) {
        // An empty memory shows the first channel rather than none.
        m_singleMask = m_singleMask ? NthBit(0, m_singleMask) : 1u;
        m_channelMask = m_singleMask;
    } else {
        // An untiled overlay comes here too: it combines several channels and so takes the mask
        // remembered for the tiles.
        m_channelMask = m_tiledMask;
    }
}

void CMIVState::SetRenderingMethod(int32_t method) {
    // eRender25D goes without overlays, mask and gallery. Of the calculations only the two tested
    // here are dropped; a projection, for one, stays.
    if (method & eRender25D) {
        m_overlayFlags = 0;
        m_maskShown = false;
        SetLayoutMode(kLayoutSingle);
        if (m_calculationMethod == eCalcOrthoSection || m_calculationMethod == eCalcFreeProjection)
            SetCalculationMethod(eCalcRawData);
    }
    m_renderingMethod = method;
}

void CMIVState::SetCalculationMethod(int32_t method) {
    // The gallery goes with eCalcRawData only, so any other method returns to the single layout,
    // at its first frame and pane.
    if (method != eCalcRawData && m_layoutMode == kLayoutGallery) {
        m_selectedFrame = 0;
        m_currentPane = 0;
        m_layoutMode = kLayoutSingle;
    }
    if (method == eCalcOrthoSection) {
        // The method is stored only after these calls, so the other setters still see the old one.
        // They are called with values that do not lead back here.
        SetTileMode(kNotTiled);
        SetRenderingMethod(eRender2D);
        SetQuantificationMethod(kNoQuantification);
        m_overlayFlags &= ~kCytoFlags;
    }
    m_calculationMethod = method;
}

void CMIVState::SetOverlayFlags(uint32_t flags) {
    if (m_renderingMethod & eRender25D)
        SetRenderingMethod(eRender2D);
    // Tiled flags add up, each with a pane of its own, except that kFlagOverlay and
    // kFlagCytoOverlay replace one another.
    if (m_tileMode == kTiled) {
        if (flags == kFlagOverlay)
            m_overlayFlags &= ~kFlagCytoOverlay;
        else if (flags == kFlagCytoOverlay)
            m_overlayFlags &= ~kFlagOverlay;
        m_overlayFlags |= flags;
    } else {
        // Untiled, the new flags replace the old ones and the channels must fit them: no overlay
        // keeps the lowest channel, kFlagRatio the lowest two, so mask binary 1110 becomes 0110.
        // Other flags leave the mask alone.
        m_overlayFlags = flags;
        if (flags == 0)
            ReduceMaskToLowestChannels(1);
        else if (flags == kFlagRatio)
            ReduceMaskToLowestChannels(2);
    }
    // The cytofluorogram flags tolerate no quantification but kQuantifyCFMask. Ending it with
    // kNoQuantification leaves the flags just set in place, since SetQuantificationMethod clears
    // them only for a real method.
    if ((m_overlayFlags & kCytoFlags) && m_quantificationMethod != kNoQuantification &&
        m_quantificationMethod != kQuantifyCFMask)
        SetQuantificationMethod(kNoQuantification);
}

void CMIVState::ToggleOverlayFlag(uint32_t bits) {
    if (m_tileMode == kTiled) {
        if (m_overlayFlags & bits)
            m_overlayFlags &= ~bits;
        else
            SetOverlayFlags(bits);
    } else {
        // Untiled, the bits are compared with all the flags: only an exact match switches the
        // overlay off, which also reduces the mask to one channel. Any other combination is
        // replaced by the bits.
        SetOverlayFlags(m_overlayFlags != bits ? bits : 0);
    }
    if (m_calculationMethod == eCalcOrthoSection && (m_overlayFlags & kCytoFlags))
        m_calculationMethod = eCalcRawData;
}

void CMIVState::SelectChannel(int32_t channel) {
    PassBarrier();
    // A single view without overlay swaps its channel, the others toggle it: with mask binary 011,
    // channel 2 gives 100 or 111. Toggling may empty the mask, and GetPaneCount then answers 0.
    if (!(m_tileMode & kTiled) && m_overlayFlags == 0)
        m_channelMask = ChannelBit(channel);
    else
        m_channelMask ^= ChannelBit(channel);
}

void CMIVState::SetQuantificationMethod(int32_t method) {
    // This runs before the test for an unchanged method, so choosing the current quantification
    // again still switches ROI scan and zoom-in off.
    if (method != kNoQuantification) {
        if (CScannerViewFace* scanner = CScannerViewFace::Get()) {
            scanner->EnableRoiScan(false);
            scanner->EnableZoomIn(false);
        }
        if (m_calculationMethod == eCalcOrthoSection)
            SetCalculationMethod(eCalcRawData);
    }
    if (method == m_quantificationMethod)
        return;
    // An unknown number throws before it is stored, so m_quantificationMethod stays within its
    // range.
    if (method < kNoQuantification || method > kHighestQuantification)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)",
                                                                          L"MIVState", __LINE__));
    m_quantificationMethod = method;
    // Only kQuantifyCFMask keeps the mask shown. The cytofluorogram flags survive it and
    // kNoQuantification, which lets SetOverlayFlags end a quantification without losing them.
    if (method != kQuantifyCFMask) {
        if (method != kNoQuantification)
            m_overlayFlags &= ~kCytoFlags;
        m_maskShown = false;
    }
    m_viewOptions.roiInteractionMode = 0;
}

void CMIVState::SetMaskShown(bool shown) {
    if (shown && (m_renderingMethod & eRender25D))
        SetRenderingMethod(eRender2D);
    m_maskShown = shown;
}

void CMIVState::ResetForNewScan(bool keepQuantification) {
    m_overlayFlags &= ~kCytoFlags;
    if (m_renderingMethod != eRender2D)
        SetRenderingMethod(eRender2D);
    // kQuantifyFastLiveCell outlives a new scan even when the caller does not ask to keep the
    // quantification.
    if (!keepQuantification && m_quantificationMethod != kNoQuantification &&
        m_quantificationMethod != kQuantifyFastLiveCell)
        SetQuantificationMethod(kNoQuantification);
    SetCalculationMethod(eCalcRawData);
    m_maskShown = false;
    m_selectedFrame = 0;
}

// The steps run in order, and later ones rely on the corrections made by earlier ones. They write
// the fields directly, past the setters, so a step has to reset dependent fields itself.
void CMIVState::AdaptToImage(const CNDMultiDimImage* image) {
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    const bool zoomIn = scanner && scanner->IsZoomInEnabled();
    // The scanner's modes are honoured before the test for an image, so this part also applies
    // without one.
    if ((zoomIn || (scanner && scanner->IsRoiScanEnabled())) && m_quantificationMethod != kNoQuantification) {
        m_quantificationMethod = kNoQuantification;
        m_maskShown = false;
        m_viewOptions.roiInteractionMode = 0;
    }
    if (zoomIn && m_calculationMethod == eCalcOrthoSection) {
        m_calculationMethod = eCalcRawData;
        m_renderingMethod = eRender2D;
    }
    if (!image)
        return;
    auto* node = const_cast<CNDMultiDimImage*>(image);
    // A mask that selects none of the image's channels would show nothing: binary 1000 on a
    // 2-channel image leaves 0. The untiled view then takes the first channel, the tiled one the
    // first 16.
    if ((m_channelMask & ChannelsBelow(ChannelCountOf(*image)) & kExaminedChannels) == 0)
        m_channelMask = m_tileMode == kNotTiled ? 1u : 0xFFFFu;
    const bool greyValues = SampleKindOf(*image) == NDSampleKind::Single;
    if (!greyValues)
        m_decorationFlags = 0;
    // Projections and 3-D rendering need depth; an image without it falls back to raw data.
    // eCalcOrthoSection is left alone.
    if (!IsThreeDimensionalImage(node) && m_calculationMethod != eCalcOrthoSection) {
        m_calculationMethod = eCalcRawData;
        if (m_renderingMethod == eRender3D)
            m_renderingMethod = eRender2D;
    }
    // An image may have a third dimension without being an XYZ stack; that is not enough for
    // eRender3D.
    if (!IsXYZStackImage(node) && m_calculationMethod != eCalcOrthoSection &&
        m_renderingMethod == eRender3D) {
        m_calculationMethod = eCalcRawData;
        m_renderingMethod = eRender2D;
    }
    // A free projection that gets this far has a three-dimensional image, since the test above has
    // already turned the others into raw data. It has to be drawn by eRender3D.
    if (m_calculationMethod == eCalcFreeProjection) {
        m_renderingMethod = eRender3D;
        m_quantificationMethod = kNoQuantification;
    }
    // These three quantifications need samples in a single unit, except on a depth map.
    if ((m_quantificationMethod == kQuantifyVolumeCurve || m_quantificationMethod == kQuantifyMaterials ||
         m_quantificationMethod == kQuantifySurfaceArea) &&
        m_calculationMethod != eCalcDepthMap && !HasSingleUnitSamples(image))
        m_quantificationMethod = kNoQuantification;
    // Apart from the free projection, eRender3D works on raw data only.
    if (m_renderingMethod == eRender3D && m_calculationMethod != eCalcFreeProjection)
        m_calculationMethod = eCalcRawData;
    if (!greyValues) {
        m_renderingMethod = eRender2D;
        m_calculationMethod = eCalcRawData;
        m_quantificationMethod = kNoQuantification;
        m_overlayFlags = 0;
        m_maskShown = false;
    }
    // Only the image's own channels count as selected: the mask keeps bits for channels it lacks.
    if ((m_overlayFlags & kCytoFlags) && ShownChannelCount(image) > kMostCytofluorogramChannels) {
        // Beyond three shown channels the cytofluorogram goes, and with it the 3-D rendering and
        // the quantifications other than kQuantifyCFMask.
        m_overlayFlags &= ~kCytoFlags;
        if (m_tileMode == kNotTiled)
            ReduceMaskToLowestChannels(1);
        if (m_renderingMethod == eRender3D) {
            m_renderingMethod = eRender2D;
            m_calculationMethod = eCalcRawData;
        }
        if (m_quantificationMethod != kQuantifyCFMask)
            m_quantificationMethod = kNoQuantification;
    }
    // Counted afresh, because the block above may just have reduced the mask to one channel.
    const int32_t selected = ShownChannelCount(image);
    if ((m_overlayFlags & kFlagRatio) && selected < 2)
        m_overlayFlags &= ~kFlagRatio;
    // An untiled overlay may stay with a single channel; among tiles it would only repeat that
    // channel's pane.
    if ((m_overlayFlags & kFlagOverlay) && selected < 2 && m_tileMode != kNotTiled)
        m_overlayFlags &= ~kFlagOverlay;
}

int32_t CMIVState::ShownChannelCount(const CNDMultiDimImage* image) const {
    // Bits beyond the image's channels do not count: mask binary 10101 on a 3-channel image gives
    // 2.
    return image ? std::popcount(m_channelMask & ChannelsBelow(ChannelCountOf(*image))) : 0;
}

int32_t CMIVState::GetPaneCount(const CNDMultiDimImage* image) const {
    if (!image)
        return 0;
    if (m_calculationMethod == eCalcOrthoSection)
        return 3;
    const int32_t shown = ShownChannelCount(image);
    if (shown == 0)
        return 0;
    if (m_tileMode & kNotTiled)
        return 1;
    // Tiles are one per shown channel and one per overlay flag: two channels with one overlay make
    // 3 panes.
    return m_tileMode & kTiled ? shown + std::popcount(m_overlayFlags) : 0;
}

CMIVPaneDescr CMIVState::GetPaneDescr(const CNDMultiDimImage* image, int32_t index) const {
    CMIVPaneDescr descr(index, m_channelMask, m_calculationMethod, m_layoutMode, m_overlayFlags,
                        m_renderingMethod);
    if (m_tileMode != kTiled)
        return descr;
    const int32_t count = GetPaneCount(image);
    const int32_t overlays = std::popcount(m_overlayFlags);
    // Channel panes come first, overlay panes last. With channels binary 101 and one overlay the
    // count is 3: index 0 and 1 get channel masks 001 and 100, and index 2 gets overlay bit 2 - 3
    // + 1 = 0, keeping the whole mask. An index past the count falls back to the first channel.
    const int32_t chosen = index < count ? index : 0;
    if (index >= count || chosen < count - overlays) {
        descr.channelMask = NthBit(chosen, m_channelMask);
        descr.displayFlag = 0;
    } else {
        descr.displayFlag = NthBit(chosen - count + overlays, m_overlayFlags);
    }
    return descr;
}

int32_t CMIVState::GetEnabledChannelCount(int32_t definedChannels) const {
    int32_t shown = 0;
    for (int32_t channel = 0; channel < definedChannels; ++channel)
        shown += IsChannelEnabled(channel) ? 1 : 0;
    return shown;
}

int32_t CMIVState::GetEnabledChannelNumber(int32_t n, int32_t definedChannels) const {
    constexpr int32_t kLastScanned = 15;
    if (n > GetEnabledChannelCount(definedChannels) + 1)
        return -1;
    int32_t found = 0;
    // The answer is the index found plus one; 16 comes back when fewer than n + 1 enabled indices
    // turn up to index 15.
    for (int32_t index = -1; index <= kLastScanned; ++index)
        if (IsChannelEnabled(index) && ++found == n + 1)
            return index + 1;
    return kLastScanned + 1;
}

void CMIVState::Assign(const CMIVState& drawn) {
    PassBarrier();
    if (&drawn == this)
        return;
    // The copy below overwrites every field, so what belongs to this state rather than to the
    // picture is set aside first and put back afterwards. A new field of that kind needs both
    // steps.
    CMIVContext* const context = m_context;
    const bool surfaceOption = m_surfaceOption;
    const int32_t movieWrapAround = m_movieWrapAround;
    const bool roiWizard = m_roiWizard;
    const int32_t movieStep = m_movieStep;
    const int32_t navigationMode = m_viewOptions.navigationMode3D;
    const bool interacting = m_interacting;
    const bool scaleBarShown = m_scaleBarShown;
    const int32_t scanZoom = m_viewOptions.zoomDisplayValue;
    *this = drawn;
    m_context = context;
    m_surfaceOption = surfaceOption;
    m_movieWrapAround = movieWrapAround;
    m_roiWizard = roiWizard;
    m_movieStep = movieStep;
    m_viewOptions.navigationMode3D = navigationMode;
    m_interacting = interacting;
    m_scaleBarShown = scaleBarShown;
    m_viewOptions.zoomDisplayValue = scanZoom;
}

bool CMIVState::DiffersFrom(const CMIVState& drawn) const {
    PassBarrier();
    // Lists the fields that change the picture; std::tie only refers to them, so nothing is
    // copied. The fields Assign preserves are left out, or a state could differ right after it. A
    // new setting that affects drawing has to be added here.
    const auto compared = [](const CMIVState& s) {
        const SViewOptions& o = s.m_viewOptions;
        const SCalculationSettings& c = s.m_calculation;
        return std::tie(
            s.m_directRender, s.m_channelMask, s.m_overlayMethod, s.m_quantificationMethod, s.m_selectedFrame,
            s.m_tileMode, s.m_layoutMode, s.m_calculationMethod, s.m_renderingMethod, s.m_cytoFreqRange.lower,
            s.m_cytoFreqRange.upper, s.m_cytoFreqRange.automaticLower, s.m_cytoFreqRange.automaticUpper,
            o.cytoColorMode, o.cytoBinaryLUTNames[1], o.cytoBinaryLUTNames[2], o.cytoBinaryLUTNames[3],
            o.cytoFrequencyLUTName, o.cytoFreqScale, o.cytoFreqAutoScale, o.cytoLUTSmoothing, s.m_maskShown,
            o.cytoMaskInverted, o.cytoMaskMode, o.cyto3DRenderQuality, o.cytoVisibleElements,
            s.m_overlayFlags, s.m_topoMethod, s.m_background, s.m_25DMethod, s.m_foreground, s.m_topoOption,
            s.m_zoomMode, c.transparencyFactor, c.sfpAbsorption, c.sfpLightAngle1, c.sfpLightAngle2,
            c.projectionMethod, c.projectionThreshold, c.topoThreshold, c.rescaleToMaximum,
            s.m_decorationFlags, s.m_ratioMode, s.m_overlayPrimaryColours, s.m_onlineLevel,
            s.m_manualChartScaling, s.m_surfaceMode, s.m_topoViewFlag, s.m_lutToggle, s.m_chartRanges);
    };
    if (compared(*this) != compared(drawn) || !m_ratioLUT.IsEqual(drawn.m_ratioLUT) ||
        std::memcmp(m_cytoGrayScaleRanges.data(), drawn.m_cytoGrayScaleRanges.data(),
                    sizeof(m_cytoGrayScaleRanges)) != 0)
        return true;
    // The cross is compared by the distance between both positions, so rounding below 1e-10 does
    // not count as a change.
    double distance = 0.0;
    for (size_t i = 0; i < m_orthoCross.size(); ++i)
        distance += std::pow(double(m_orthoCross[i]) - double(drawn.m_orthoCross[i]), 2);
    if (std::sqrt(distance) >= 1e-10)
        return true;
    // The 3-D transformation matters only to the free projection, and not while m_interacting is
    // set: a turn alone then reports no difference.
    return m_calculationMethod == eCalcFreeProjection && !m_interacting &&
           !(m_transformation3D == drawn.m_transformation3D);
}
