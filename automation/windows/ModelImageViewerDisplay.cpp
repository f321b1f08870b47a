// The display settings of an image window's model: each checks its value, keeps the settings
// consistent through the display state's rules and refreshes the window.

#include "automation/windows/ModelImageViewer.h"

#include "automation/core/HardwareFace.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "render3d/core/MIVPaneWindow.h"
#include "store/client/VeskMemoryAccess.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

bool IsOneOf(int32_t value, std::initializer_list<int32_t> allowed) {
    for (int32_t candidate : allowed)
        if (candidate == value)
            return true;
    return false;
}

// The panes of a 2.5-D or 3-D view draw into OpenGL windows: without OpenGL the window keeps its planes.
constexpr const wchar_t* kNoOpenGL =
    L"The 3-D view needs OpenGL, which this display does not offer. The image stays in 2-D.";

// Plain 2-D passes without the factory being asked, so a display without OpenGL can still return
// to it.
bool LacksThreeDWindows(int32_t renderingMethod) {
    return renderingMethod != eRender2D && CMIVPaneWindowFactory::IsUnavailable();
}

} // namespace

// Gallery and single layout apply to raw data in 2-D, so the calculation and then the rendering
// are brought back before the new layout is stored. SetCalculationMethod drops 3-D itself; the
// second test catches 2.5-D, and 3-D when the data was already raw. The window is updated at each
// step, so it can refresh up to several times in one call.
void CModelImageViewer::SetLayoutMode(int32_t mode) {
    if (m_state.GetCalculationMethod() != eCalcRawData)
        SetCalculationMethod(eCalcRawData, true);
    if (m_state.GetRenderingMethod() != eRender2D) {
        m_state.SetRenderingMethod(eRender2D);
        UpdateGUI();
    }
    m_state.SetLayoutMode(mode);
    // Any layout but the single one is noted as a choice made during a scan; going back to single
    // is noted as false.
    m_choicesDuringScan.Note(CChoicesDuringScan::kLayout, mode != CMIVState::kLayoutSingle);
    UpdateGUI();
}

void CModelImageViewer::SetTilingMode(int32_t mode) {
    m_state.SetTileMode(mode);
    UpdateGUI();
}

// Both checks come before the state is touched, so a refused method leaves the current view as it
// was. With refresh false the state changes but the caller has to update the window.
void CModelImageViewer::SetRenderingMethod(int32_t method, bool refresh) {
    if (!IsOneOf(method, {eRender2D, eRender25D, eRender3D}))
        Fail(L"RenderingMethod not supported!", 2);
    if (LacksThreeDWindows(method))
        Fail(kNoOpenGL, 9);
    m_state.SetRenderingMethod(method);
    if (refresh)
        UpdateGUI();
}

// Calculation and rendering have to match. A free projection forces 3-D, an ortho section forces
// 2-D, and raw data, projection and depth map give up 3-D but leave 2.5-D in place. Leaving 3-D
// updates the window even when refresh is false.
void CModelImageViewer::SetCalculationMethod(int32_t method, bool refresh) {
    if (!IsOneOf(method,
                 {eCalcRawData, eCalcProjection, eCalcDepthMap, eCalcOrthoSection, eCalcFreeProjection}))
        Fail(L"CalculationMethod not supported!", 3);
    if (method == eCalcFreeProjection) {
        // The OpenGL test is made for eRender3D, the rendering this method is about to force,
        // whatever the window shows now.
        if (LacksThreeDWindows(eRender3D))
            Fail(kNoOpenGL, 9);
        m_state.SetRenderingMethod(eRender3D);
    } else if (method == eCalcOrthoSection) {
        m_state.SetRenderingMethod(eRender2D);
    } else {
        // Stored before 3-D is dropped, so the update a few lines below already works with the new
        // method. For example, going from free projection to a depth map first records the depth
        // map, then switches to 2-D and updates.
        m_state.SetCalculationMethod(method);
        if (m_state.GetRenderingMethod() & eRender3D) {
            m_state.SetRenderingMethod(eRender2D);
            UpdateGUI();
        }
    }
    // Stored after the rendering method in all branches, so the requested method has the last word
    // over whatever SetRenderingMethod did to the state. For the free projection and the ortho
    // section this is the first time it is stored.
    m_state.SetCalculationMethod(method);
    if (refresh)
        UpdateGUI();
}

void CModelImageViewer::Set25DMethod(int32_t method) {
    if (method < 0 || method > 2)
        Fail(L"25DMethod not supported!", 4);
    m_state.Set25DMethod(method);
    UpdateGUI();
}

void CModelImageViewer::SetCytoFreqRange(int32_t lower, int32_t upper) {
    m_state.SetCytoFreqRange(lower, upper);
    UpdateGUI();
}

void CModelImageViewer::GetCytoFreqRange(int32_t& lower, int32_t& upper) const {
    m_state.GetCytoFreqRange(lower, upper, false);
}

// Even without a refresh the view is invalidated, so the newly selected pane is redrawn.
void CModelImageViewer::SelectPane(int32_t index, bool refresh) {
    m_state.SetCurrentPane(index);
    if (refresh)
        UpdateGUI();
    else
        InvalidateView();
}

// ROI selections are cleared before the pane changes. The id is translated by the context, and its
// result is what the state keeps as current pane. The panel box is refreshed here instead of the
// whole window.
void CModelImageViewer::SelectPaneById(int32_t id) {
    m_context.GetROISets().ClearSelections();
    m_state.SetCurrentPane(m_context.SelectPaneById(id));
    CModelHardwareFace::RefreshPanelbox();
}

void CModelImageViewer::AdvancePane() {
    const std::vector<int32_t>& ids = m_context.GetPaneIds();
    // The wrap below reads ids[0], which needs at least one pane.
    if (ids.empty())
        throw std::invalid_argument("the window has no panes to step through");
    const size_t current = size_t(FindCurrentPaneIndex());
    // Steps by position in the id list and wraps at its end: with three panes and position 2
    // current, 3 < 3 fails and ids[0] is taken.
    m_state.SetCurrentPane(m_context.SelectPaneById(current + 1 < ids.size() ? ids[current + 1] : ids[0]));
    UpdateGUI();
}

// Null for an invalid index is part of the contract: FindCurrentPaneIndex uses it to end its loop.
CMIVPane* CModelImageViewer::GetPane(int32_t index) {
    return m_context.IsValidPaneIndex(index) ? &m_context.GetPane(index) : nullptr;
}

CMIVPane* CModelImageViewer::GetPaneAt(int32_t x, int32_t y) {
    for (int32_t i = 0; i < GetPaneCount(); ++i) {
        const RECT& rect = m_context.GetPane(i).GetRect();
        // Right and bottom edges are outside, so a point on the border of two adjoining panes
        // belongs to one of them. With panes spanning 0 to 100 and 100 to 200, x = 100 hits the
        // second.
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
            return &m_context.GetPane(i);
    }
    return nullptr;
}

// Compares addresses, not ids. When the current pane is not found the answer is 0, the same as for
// the first pane, so callers cannot tell the two apart.
int32_t CModelImageViewer::FindCurrentPaneIndex() {
    const CMIVPane* current = GetCurrentPane();
    for (int32_t i = 0; const CMIVPane* pane = GetPane(i); ++i)
        if (pane == current)
            return i;
    return 0;
}

// Browsing is refused during direct rendering, while the application is busy, and in any layout
// but the single one.
bool CModelImageViewer::CanBrowse() const {
    return !m_state.IsDirectRender() && !IsApplicationBusy() &&
           m_state.GetLayoutMode() == CMIVState::kLayoutSingle;
}

// The slice methods below rest on this test. When it fails the window counts as one slice at
// position 0, so CanGoToSlice refuses every target: 0 is the current slice and 1 is out of range.
bool CModelImageViewer::BrowsesSections() const {
    return m_state.GetCalculationMethod() == eCalcRawData && m_context.GetFrameCount() > 1;
}

int32_t CModelImageViewer::GetSliceCount() const {
    return BrowsesSections() ? m_context.GetFrameCount() : 1;
}

int32_t CModelImageViewer::GetCurrentSlice() const {
    return BrowsesSections() ? m_state.GetSelectedFrame() : 0;
}

// Refuses the current slice too, so a command for it can be disabled. On slice 4 of 5, the next
// frame would be 5 and is refused here, although GoToNextFrame itself would wrap to 0.
bool CModelImageViewer::CanGoToSlice(int32_t slice) const {
    return CanBrowse() && slice >= 0 && slice < GetSliceCount() && slice != GetCurrentSlice();
}

void CModelImageViewer::GoToSlice(int32_t slice) {
    if (BrowsesSections())
        m_state.SetSelectedFrame(slice);
    UpdateGUI();
}

bool CModelImageViewer::CanGoToNextFrame() const {
    return CanGoToSlice(GetCurrentSlice() + 1);
}

bool CModelImageViewer::CanGoToPreviousFrame() const {
    return CanGoToSlice(GetCurrentSlice() - 1);
}

bool CModelImageViewer::CanGoToFirstFrame() const {
    return CanGoToSlice(0);
}

bool CModelImageViewer::CanGoToLastFrame() const {
    return CanGoToSlice(GetSliceCount() - 1);
}

void CModelImageViewer::GoToNextFrame() {
    // With 5 slices, slice 4 leads to (4 + 1) % 5 = 0.
    if (const int32_t count = GetSliceCount(); count > 0)
        GoToSlice((GetCurrentSlice() + 1) % count);
}

void CModelImageViewer::GoToPreviousFrame() {
    // The wrap is tested by hand because % keeps the sign in C++: (0 - 1) % 5 is -1, not 4.
    const int32_t previous = GetCurrentSlice() - 1;
    GoToSlice(previous < 0 ? GetSliceCount() - 1 : previous);
}

void CModelImageViewer::GoToFirstFrame() {
    GoToSlice(0);
}

void CModelImageViewer::GoToLastFrame() {
    GoToSlice(GetSliceCount() - 1);
}

bool CModelImageViewer::CanBrowsePanes() const {
    return CanBrowse() && GetPaneCount() > 1;
}

// Unlike CanBrowse this ignores whether the application is busy, so it describes the layout and
// not whether a step is allowed now.
bool CModelImageViewer::IsSinglePaneLayout() const {
    return !m_state.IsDirectRender() && m_state.GetLayoutMode() == CMIVState::kLayoutSingle;
}

int32_t CModelImageViewer::GetStageInputCount() {
    const CNDImageCollection* input = m_context.GetCurrentStageInput();
    return input ? input->GetCount() : 0;
}

// Works on pane indexes, not on ids as AdvancePane does. With four panes, index 0 goes to 3.
void CModelImageViewer::SelectPreviousPane(bool refresh) {
    const int32_t previous = m_state.GetCurrentPane() - 1;
    SelectPane(previous < 0 ? GetPaneCount() - 1 : previous, refresh);
}

void CModelImageViewer::SelectNextPane(bool refresh) {
    const int32_t next = m_state.GetCurrentPane() + 1;
    SelectPane(m_context.IsValidPaneIndex(next) ? next : 0, refresh);
}

// Valid methods are 0 to 4. Each kind of refusal has its own error number, so a new check needs
// one not yet taken: 2 to 7 are the unsupported values, 8 is the missing export data and 9 is
// missing OpenGL.
void CModelImageViewer::SetOverlayMethod(int32_t method) {
    if (method < 0 || method > 4)
        Fail(L"OverlayMethod not supported!", 5);
    m_state.SetOverlayMethod(method);
    UpdateGUI();
}

void CModelImageViewer::SetTopoMethod(int32_t method) {
    if (method != 0 && method != 1)
        Fail(L"TopoMethod not supported!", 6);
    m_state.SetTopoMethod(method);
    UpdateGUI();
}

void CModelImageViewer::Set3DProjectionType(int32_t type) {
    if (type != 0 && type != 1)
        Fail(L"ProjectionType not supported!", 7);
    m_state.Set3DProjectionType(type);
    UpdateGUI();
}

void CModelImageViewer::ToggleDisplayFlag(uint32_t bits) {
    m_state.ToggleOverlayFlag(bits);
    UpdateGUI();
}

// The groups are tested in order and the first that matches decides, so bits from several groups
// passed together get the answer for the cyto flags before overlay or ratio. Cyto flags need two
// or three shown channels, a tiled view and an idle application; a flag in none of the groups is
// allowed.
bool CModelImageViewer::CanShowDisplayFlags(uint32_t bits) {
    const int32_t shown = GetEnabledChannelCount();
    if (bits & CMIVState::kCytoFlags)
        return (shown == 2 || shown == 3) && m_state.GetTilingFlags() != CMIVState::kNotTiled &&
               !IsApplicationBusy();
    if (bits & CMIVState::kFlagOverlay)
        return shown > 1 || m_state.GetTilingFlags() == CMIVState::kNotTiled;
    if (bits & CMIVState::kFlagRatio)
        return shown > 1;
    return true;
}

int32_t CModelImageViewer::GetChannelDimensionSize() {
    const CNDMultiDimImage* image = GetMultiDimImage();
    CNDDimensionSingle channels;
    // The size is read after GetDimensionByKind has filled the local. Without an image or a
    // channel dimension the count is 0.
    return image && image->GetDimensionByKind(NDKind::Channel, channels) ? int32_t(channels.GetSize()) : 0;
}

// Tests against the full dimension, not the count GetChannelCount caps at 17: with 20 channels,
// index 18 exists here.
bool CModelImageViewer::HasChannel(int32_t index) {
    return index >= 0 && index < GetChannelDimensionSize();
}

int32_t CModelImageViewer::GetChannelCount() {
    constexpr int32_t kMostChannels = 17;
    return std::min(GetChannelDimensionSize(), kMostChannels);
}

bool CModelImageViewer::IsChannelEnabled(int32_t index) const {
    // Shifts the channel's bit down to position 0. A mask of 5 is binary 101, so index 2 gives 1
    // and index 1 gives 0. The modulo folds indexes from kChannelSlots upwards back into the mask.
    return (m_state.GetChannelMask() >> (uint32_t(index) % CMIVState::kChannelSlots)) & 1u;
}

// Passes the capped channel count along, so the state is asked about the channels this image
// really has and not about every mask bit.
int32_t CModelImageViewer::GetEnabledChannelCount() {
    return m_state.GetEnabledChannelCount(GetChannelCount());
}

int32_t CModelImageViewer::GetEnabledChannelNumber(int32_t n) {
    return m_state.GetEnabledChannelNumber(n, GetChannelCount());
}

void CModelImageViewer::ToggleChannel(int32_t index) {
    m_state.SelectChannel(index);
    UpdateGUI();
}

// Gives 0 without an image, and the grey scale range methods below hand that 0 on to the state.
int32_t CModelImageViewer::GetBitsPerSample() {
    const CNDMultiDimImage* image = GetMultiDimImage();
    return image ? image->GetBitsPerSample() : 0;
}

void CModelImageViewer::SetCytoGrayScaleRange(int32_t channel, int32_t lower, int32_t upper) {
    m_state.SetCytoGrayScaleRange(channel, GetBitsPerSample(), lower, upper);
    UpdateGUI();
}

void CModelImageViewer::GetCytoGrayScaleRange(int32_t channel, int32_t& lower, int32_t& upper) {
    m_state.GetCytoGrayScaleRange(channel, GetBitsPerSample(), lower, upper);
}

// The option is stored first so the one update that follows shows it. ToggleDisplayFlag updates
// the window itself, hence the else: each path updates once.
void CModelImageViewer::SetAdditionOverlay(bool show, bool addition) {
    m_state.GetViewOptions().additionOverlay = addition;
    if (show != bool(m_state.GetOverlayFlags() & CMIVState::kFlagOverlay))
        ToggleDisplayFlag(CMIVState::kFlagOverlay);
    else
        UpdateGUI();
}

void CModelImageViewer::SetProjectionMethod(int32_t method, bool refresh) {
    m_state.GetCalculationSettings().projectionMethod = method;
    if (refresh)
        UpdateGUI();
}

void CModelImageViewer::SetTransparentFactor(double factor) {
    SetAndRefresh(m_state.GetCalculationSettings().transparencyFactor, factor);
}

void CModelImageViewer::SetProjectionThreshold(int32_t threshold) {
    SetAndRefresh(m_state.GetCalculationSettings().projectionThreshold, threshold);
}

void CModelImageViewer::SetTopoThreshold(int32_t threshold) {
    SetAndRefresh(m_state.GetCalculationSettings().topoThreshold, threshold);
}

void CModelImageViewer::SetProjectionDoReScaleToMaximum(bool rescale) {
    SetAndRefresh(m_state.GetCalculationSettings().rescaleToMaximum, rescale);
}

void CModelImageViewer::SetSFPAbsorption(double absorption) {
    SetAndRefresh(m_state.GetCalculationSettings().sfpAbsorption, absorption);
}

void CModelImageViewer::SetSFPLightDirection(double first, double second) {
    // Stored before the second angle, so a refresh made by SetAndRefresh finds both angles in
    // place.
    m_state.GetCalculationSettings().sfpLightAngle1 = first;
    SetAndRefresh(m_state.GetCalculationSettings().sfpLightAngle2, second);
}

void CModelImageViewer::SetCytoColorMode(int32_t mode) {
    SetAndRefresh(m_state.GetViewOptions().cytoColorMode, mode);
}

void CModelImageViewer::SetCytoFrequencyCLutName(const CString& name) {
    SetAndRefresh(m_state.GetViewOptions().cytoFrequencyLUTName, name);
}

void CModelImageViewer::SetCytoCLutSmoothing(bool smoothing) {
    SetAndRefresh(m_state.GetViewOptions().cytoLUTSmoothing, smoothing);
}

void CModelImageViewer::ToggleCytoMaskEnabled() {
    m_state.ToggleMaskShown();
    UpdateGUI();
}

void CModelImageViewer::ToggleCytoMaskInverted() {
    SetAndRefresh(m_state.GetViewOptions().cytoMaskInverted, !m_state.GetViewOptions().cytoMaskInverted);
}

void CModelImageViewer::SetCytoMaskMode(int32_t mode) {
    SetAndRefresh(m_state.GetViewOptions().cytoMaskMode, mode);
}

void CModelImageViewer::SetCytoFreqScale(int32_t scale) {
    m_state.SetCytoFreqScale(scale);
    UpdateGUI();
}

int32_t CModelImageViewer::GetCytoFreqScale() {
    return m_state.GetCytoFreqScale();
}

void CModelImageViewer::ToggleCytoFreqAutoScale() {
    SetAndRefresh(m_state.GetViewOptions().cytoFreqAutoScale, !m_state.GetViewOptions().cytoFreqAutoScale);
}

void CModelImageViewer::SetCyto3DRenderQuality(int32_t quality) {
    SetAndRefresh(m_state.GetViewOptions().cyto3DRenderQuality, quality);
}

void CModelImageViewer::SetCytoVisibleElements(uint32_t elements) {
    SetAndRefresh(m_state.GetViewOptions().cytoVisibleElements, elements);
}

void CModelImageViewer::SetCytoBinaryCLutName(const CString& name) {
    // Names are kept per number of shown channels, with none shown treated as one: 0 and 1 use
    // slot 1, 3 uses slot 3. The getter must compute the same slot, and at() throws if it does not
    // exist. Showing or hiding a channel therefore switches to another stored name.
    const size_t slot = size_t(std::max(GetEnabledChannelCount(), 1));
    SetAndRefresh(m_state.GetViewOptions().cytoBinaryLUTNames.at(slot), name);
}

CString CModelImageViewer::GetCytoBinaryCLutName() {
    return m_state.GetViewOptions().cytoBinaryLUTNames.at(size_t(std::max(GetEnabledChannelCount(), 1)));
}

void CModelImageViewer::Set3DNavigationMode(int32_t mode) {
    SetAndRefresh(m_state.GetViewOptions().navigationMode3D, mode);
}

void CModelImageViewer::Set3DCoordSystemElements(uint32_t elements) {
    SetAndRefresh(m_state.GetViewOptions().coordSystemElements3D, elements);
}

void CModelImageViewer::SetMeshScaleHeight(float height) {
    SetAndRefresh(m_state.GetMeshOptions().heightScale, height);
}

void CModelImageViewer::SetTopoScaleHeight(float height) {
    SetAndRefresh(m_state.GetViewOptions().topoScaleHeight, height);
}

void CModelImageViewer::SetMeshIsolineInterval(float interval) {
    SetAndRefresh(m_state.GetMeshOptions().isolineInterval, interval);
}

void CModelImageViewer::SetMeshMinIsolineLength(float length) {
    SetAndRefresh(m_state.GetMeshOptions().minimumIsolineLength, length);
}

void CModelImageViewer::SetMeshClipping(bool clipping) {
    SetAndRefresh(m_state.GetMeshOptions().clipping, clipping);
}

void CModelImageViewer::SetMeshClippingRange(float lower, float upper) {
    // The lower bound goes in first, so that a refresh with the upper one sees the whole range.
    m_state.GetMeshOptions().clipLow = lower;
    SetAndRefresh(m_state.GetMeshOptions().clipHigh, upper);
}

void CModelImageViewer::GetMeshClippingRange(float& lower, float& upper) {
    lower = float(m_state.GetMeshOptions().clipLow);
    upper = float(m_state.GetMeshOptions().clipHigh);
}

void CModelImageViewer::SetMeshLOD(int32_t levelOfDetail) {
    SetAndRefresh(m_state.GetMeshOptions().levelOfDetail, levelOfDetail);
}

// The cyto 3-D flag counts as well, so a window can be non-2-D here while its rendering method is
// still eRender2D.
bool CModelImageViewer::IsNon2DView() const {
    const int32_t rendering = m_state.GetRenderingMethod();
    return rendering == eRender25D || rendering == eRender3D ||
           (m_state.GetOverlayFlags() & CMIVState::kFlagCyto3D);
}

// True when no quantification, mask or scale bar mode is active; one of them is enough to make it
// false.
bool CModelImageViewer::IsPlainView() const {
    return m_state.GetQuantificationMethod() == CMIVState::kNoQuantification && !m_state.IsMaskShown() &&
           !IsScaleBarMode();
}

namespace {

// Grey values of one image, with lowest <= mean <= highest. EstimatePhysiologyCalibration turns
// them into background, free dye and saturated dye in that order.
struct SGreyStatistics {
    int32_t lowest, mean, highest;
};

// Over every sample of an image of one or two bytes per sample; none for another depth or no data.
std::optional<SGreyStatistics> GreyStatistics(const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    const int32_t bytes = description ? description->GetBytesPerSample() : 0;
    if (bytes != 1 && bytes != 2)
        return std::nullopt;
    // The sample pointer below comes from this object, so the holder has to stay in scope until
    // the loop is done.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
    // Demanding at least one whole sample keeps count above zero, so the division for the mean is
    // defined and the starting value of lowest does not reach the result.
    if (!access || access->GetSize() < ULONG(bytes))
        return std::nullopt;
    // Integer division drops an incomplete last sample: 5 bytes at 2 per sample give 2 samples.
    const size_t count = access->GetSize() / size_t(bytes);
    const BYTE* memory = access->GetMemoryPtr();
    uint32_t lowest = UINT32_MAX, highest = 0;
    // A 32-bit sum would overflow after 65537 samples of 65535; a double holds such whole numbers
    // exactly up to 2^53.
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        // Two-byte samples are put together low byte first: 0x34 followed by 0x12 gives 0x1234, or
        // 4660. Reading bytes also makes no demand on the buffer's alignment.
        const uint32_t value = bytes == 1 ? memory[i] : uint32_t(memory[2 * i] | (memory[2 * i + 1] << 8));
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sum += value;
    }
    // The mean is rounded to the nearest integer, halves upwards for these non-negative values:
    // samples 10 and 11 give 11.
    return SGreyStatistics{int32_t(lowest), int32_t(std::lround(sum / double(count))), int32_t(highest)};
}

} // namespace

// Takes the first two usable images of the stage 3 collection as the two dye channels. Entries of
// another type, with another sample depth or without data are skipped, so if image 0 has 4 bytes
// per sample, images 1 and 2 supply the pair.
void CModelImageViewer::EstimatePhysiologyCalibration() {
    CNDImageCollection* analysed = m_context.GetStage3Collection();
    std::vector<SGreyStatistics> channels;
    for (int32_t i = 0; analysed && i < analysed->GetCount() && channels.size() < 2; ++i)
        if (const auto* image = dynamic_cast<const CNDMultiDimImage*>(analysed->GetAt(i)))
            if (const std::optional<SGreyStatistics> statistics = GreyStatistics(*image))
                channels.push_back(*statistics);
    // With no collection or fewer than two usable images the earlier calibration stays as it is
    // and the window is not updated.
    if (channels.size() < 2)
        return;
    CPhysiologySettings& settings = m_state.GetPhysiologySettings();
    // Each setting takes one value per channel. Channels running from 100 to 3000 with mean 900
    // and from 50 to 2000 with mean 600 give background {100, 50}, free dye {900, 600} and
    // saturated dye {3000, 2000}.
    settings.SetBackground({channels[0].lowest, channels[1].lowest});
    settings.SetFreeDye({channels[0].mean, channels[1].mean});
    settings.SetSaturatedDye({channels[0].highest, channels[1].highest});
    UpdateGUI();
}
