#pragma once
// The display state of one image window: layout, tiling, overlay flags, calculation and rendering
// method, quantification, channel mask, current pane and movie, with the rules that keep them
// consistent when one of them changes. The window keeps a second state, the one its panes were drawn
// with, and computes them again when the two differ.

#include "foundation/Quantity.h"
#include "imagemodel/NDLUTDescription.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "render3d/core/PhysiologySettings.h"
#include "render3d/core/Transformation3D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

// What one pane shows: the channels of its mask (bit n = channel n), computed by the calculation
// method, and, for a special pane, the overlay bit of its content; all zero by default. A copy takes
// the six words and leaves the rectangle at zero: a pane's rectangle is its own layout's.
struct CMIVPaneDescr {
    CMIVPaneDescr() = default;
    explicit CMIVPaneDescr(int32_t index, uint32_t mask = 0, int32_t calculation = 0, int32_t layout = 0,
                           uint32_t flag = 0, int32_t rendering = 0)
        : paneIndex(index), channelMask(mask), calculationMethod(calculation), layoutMode(layout),
          displayFlag(flag), renderingMethod(rendering) {}
    CMIVPaneDescr(const CMIVPaneDescr& other)
        : CMIVPaneDescr(other.paneIndex, other.channelMask, other.calculationMethod, other.layoutMode,
                        other.displayFlag, other.renderingMethod) {}
    CMIVPaneDescr& operator=(const CMIVPaneDescr& other) {
        paneIndex = other.paneIndex;
        channelMask = other.channelMask;
        calculationMethod = other.calculationMethod;
        layoutMode = other.layoutMode;
        displayFlag = other.displayFlag;
        renderingMethod = other.renderingMethod;
        return *this;
    }
    bool operator==(const CMIVPaneDescr& other) const {
        return paneIndex == other.paneIndex && channelMask == other.channelMask &&
               calculationMethod == other.calculationMethod && layoutMode == other.layoutMode &&
               displayFlag == other.displayFlag && renderingMethod == other.renderingMethod &&
               rect.left == other.rect.left && rect.top == other.rect.top && rect.right == other.rect.right &&
               rect.bottom == other.rect.bottom;
    }

    int32_t paneIndex = 0;
    uint32_t channelMask = 0;
    int32_t calculationMethod = 0;
    int32_t layoutMode = 0;
    uint32_t displayFlag = 0;
    int32_t renderingMethod = 0;
    RECT rect{0, 0, 0, 0};
};

enum ECalculationMethod : int32_t {
    eCalcRawData = 1,
    eCalcProjection = 2,
    eCalcDepthMap = 4,
    eCalcOrthoSection = 8,
    eCalcFreeProjection = 16,
};

enum ERenderingMethod : int32_t {
    eRender2D = 1,
    eRender25D = 2,
    eRender3D = 4,
};

// How a 2.5-D rendering shows its height grid.
enum E25DMethod : int32_t {
    e25DSurface = 0,
    e25DWire = 1,
    e25DIsolines = 2,
    e25DPlateau = 3,
};

class CMIVContext;
class CNDMultiDimImage;

class CMIVState {
public:
    static constexpr int32_t kLayoutSingle = 1;
    static constexpr int32_t kLayoutGallery = 2;
    static constexpr int32_t kNotTiled = 1;
    static constexpr int32_t kTiled = 2;
    static constexpr uint32_t kFlagRatio = 1;
    static constexpr uint32_t kFlagOverlay = 2;
    static constexpr uint32_t kFlagCytoOverlay = 4;
    static constexpr uint32_t kFlagCyto2D = 8;
    static constexpr uint32_t kFlagCyto3D = 16;
    static constexpr uint32_t kCytoFlags = kFlagCytoOverlay | kFlagCyto2D | kFlagCyto3D;
    static constexpr int32_t kChannelSlots = 32;
    static constexpr int32_t kNoQuantification = -1;
    static constexpr int32_t kQuantifyFastLiveCell = 2;
    static constexpr int32_t kQuantifyCFMask = 6;

    CMIVState();
    CMIVState(const CMIVState&) = delete;

    // Takes every setting of the other state but its context, the surface-measurement option, the
    // movie's wrap-around and step, the ROI wizard, the 3-D navigation mode, the interaction, the scale
    // bar and the scan zoom.
    void Assign(const CMIVState& drawn);
    // Whether the panes drawn with the other state must be computed again for this one.
    bool DiffersFrom(const CMIVState& drawn) const;

    // The viewer's processing context, not owned; the cytofluorogram's frequency data come from it.
    CMIVContext* GetContext() const { return m_context; }
    void SetContext(CMIVContext* context) { m_context = context; }

    int32_t GetLayoutMode() const { return m_layoutMode; }
    int32_t GetTilingFlags() const { return m_tileMode; }
    uint32_t GetOverlayFlags() const { return m_overlayFlags; }
    int32_t GetCalculationMethod() const { return m_calculationMethod; }
    int32_t GetRenderingMethod() const { return m_renderingMethod; }
    int32_t GetQuantificationMethod() const { return m_quantificationMethod; }
    uint32_t GetChannelMask() const { return m_channelMask; }
    // Bit n modulo 32.
    bool IsChannelEnabled(int32_t channel) const { return (m_channelMask & ChannelBit(channel)) != 0; }
    // Of the first that many channels, those enabled.
    int32_t GetEnabledChannelCount(int32_t definedChannels) const;
    // The number the quantification views give the n-th shown channel of an image of that many
    // channels: the slot after the n-th enabled one of -1 (the mask's top bit), 0, ..., 15; 16 past the
    // last slot, -1 for an n beyond the shown channels.
    int32_t GetEnabledChannelNumber(int32_t n, int32_t definedChannels) const;
    void InvertChannelMask() { m_channelMask = ~m_channelMask; }
    void SetChannelMask(uint32_t mask) { m_channelMask = mask; }
    int32_t GetCurrentPane() const { return m_currentPane; }
    void SetCurrentPane(int32_t pane) { m_currentPane = pane; }
    int32_t Get25DMethod() const { return m_25DMethod; }
    void Set25DMethod(int32_t method) { m_25DMethod = method; }
    // While a movie plays, the panes are drawn straight into the window.
    bool IsDirectRender() const { return m_directRender; }
    void ToggleDirectRender();
    // +1 or -1: the direction a back-and-forth movie runs.
    int32_t GetMovieStep() const { return m_movieStep; }
    void SetMovieStep(int32_t step) { m_movieStep = step; }
    // 0 runs the movie back and forth; any other value restarts it at the first frame.
    int32_t GetMovieWrapAround() const { return m_movieWrapAround; }
    void SetMovieWrapAround(int32_t wrapAround) { m_movieWrapAround = wrapAround; }
    // The millisecond tick of the last movie step.
    uint64_t GetLastMovieStep() const { return m_lastMovieStep; }
    void SetLastMovieStep(uint64_t tick);
    // The millisecond tick at which the panes were last stamped as rendered; 0 before.
    uint64_t GetRenderStamp() const { return m_renderStamp; }
    void StampRenderTime();
    // Shared by every window.
    static int32_t GetMovieInterval();
    static void SetMovieInterval(int32_t milliseconds);

    // The gallery switches 2.5-D rendering back to 2-D and ends the quantification.
    void SetLayoutMode(int32_t mode);
    // Each mode keeps its own channel mask. The single pane keeps only the overlay flag and, without
    // any flag, only the lowest remembered channel; tiling ends an ortho-section calculation.
    void SetTileMode(int32_t mode);
    // 2.5-D clears the overlay flags and the mask, takes the single layout and ends an ortho-section
    // or free-projection calculation.
    void SetRenderingMethod(int32_t method);
    // Any method but raw data leaves the gallery for frame 0; ortho-section also takes the single,
    // 2-D, unquantified display without cytofluorograms.
    void SetCalculationMethod(int32_t method);
    // Leaves 2.5-D. Tiled, the flags join the shown ones, the overlay and the cytofluorogram overlay
    // excluding each other; in a single pane they become the flags, the mask then keeping its lowest
    // channel (none) or two lowest (the ratio). A cytofluorogram ends any quantification but the mask.
    void SetOverlayFlags(uint32_t flags);
    // Tiled, a shown flag is cleared, another one set; in a single pane the flags become the bits,
    // or none when they were those already. A cytofluorogram cannot be shown with ortho-sections.
    void ToggleOverlayFlag(uint32_t bits);
    // In a single pane without overlay flags the channel is shown alone; else it joins or leaves.
    void SelectChannel(int32_t channel);
    // Any quantification switches the scanner's ROI scan and zoom-in off and ends ortho-sections;
    // all but the mask's end the cytofluorograms and the mask. "Internal Error (LLASSERT)" outside
    // -1 to 9.
    void SetQuantificationMethod(int32_t method);
    // The mask cannot be shown on a 2.5-D rendering, which then goes back to 2-D.
    bool IsMaskShown() const { return m_maskShown; }
    void SetMaskShown(bool shown);
    void ToggleMaskShown() { SetMaskShown(!m_maskShown); }
    // A new scan into the viewer: no cytofluorogram, mask or 2.5-D, raw data in frame 0, and only the
    // fast live-cell quantification goes on, or any that the person chose on the scan already running.
    void ResetForNewScan(bool keepQuantification);
    // Brings the settings into line with the image the panes are built for and with the scanner's
    // ROI scan and zoom-in.
    void AdaptToImage(const CNDMultiDimImage* image);

    // The panes the image gets: one in a single pane, else one per shown channel and per overlay
    // flag; none without a shown channel or image; ortho-sections always three.
    int32_t GetPaneCount(const CNDMultiDimImage* image) const;
    // Tiled: the shown channels in order, then the overlay flags in bit order; in a single pane the
    // whole mask with all flags. An index past the panes takes the first channel.
    CMIVPaneDescr GetPaneDescr(const CNDMultiDimImage* image, int32_t index) const;

    // What the projections and depth maps are computed with.
    struct SCalculationSettings {
        double transparencyFactor = 0.8;
        int32_t projectionThreshold = 400;
        int32_t projectionMethod = 0;
        bool rescaleToMaximum = true;
        int32_t topoThreshold = 0;
        bool invertHeight = false;
        bool level = false;
        // The first, second and third angle of the 3-D view's rotation.
        std::array<double, 3> rotation{};
        double sfpAbsorption = 0.9;
        double sfpLightAngle1 = 10.0;
        double sfpLightAngle2 = 0.0;
    };
    static constexpr int32_t kProjectionSFP = 3;
    // The projection method; the SFP method does not apply to a plain projection, which then takes
    // method 0 for good.
    int32_t GetProjectionMethod() {
        if (m_calculation.projectionMethod == kProjectionSFP && m_calculationMethod == eCalcProjection)
            m_calculation.projectionMethod = 0;
        return m_calculation.projectionMethod;
    }
    const SCalculationSettings& GetCalculationSettings() const { return m_calculation; }
    SCalculationSettings& GetCalculationSettings() { return m_calculation; }

    // The overlay shows only the red, green and blue channels.
    bool IsOverlayPrimaryColours() const { return m_overlayPrimaryColours; }
    void SetOverlayPrimaryColours(bool primary) { m_overlayPrimaryColours = primary; }
    // The ratio's calibration: its mode word and the description of its colour table.
    uint32_t GetRatioMode() const { return m_ratioMode; }
    const CNDLUTDescription& GetRatioLUT() const { return m_ratioLUT; }
    void SetRatioCalibration(uint32_t mode, const CNDLUTDescription& lut) {
        m_ratioMode = mode;
        m_ratioLUT = lut;
    }

    // The physiology display's calibration, which its option pages edit.
    CPhysiologySettings& GetPhysiologySettings() { return m_physiology; }
    const CPhysiologySettings& GetPhysiologySettings() const { return m_physiology; }

    // What the 2.5-D frames are drawn with; the method is Get25DMethod's. A negative height scale is
    // not known yet: the first mesh drawn gives its own.
    struct SMeshOptions {
        double heightScale = -1.0;
        // Every n-th sample in both directions.
        int32_t levelOfDetail = 4;
        bool clipping = false;
        // Fractions of the height shown while clipping.
        double clipLow = 0.0;
        double clipHigh = 1.0;
        double isolineInterval = -1.0;
        double minimumIsolineLength = 1.0;
    };
    SMeshOptions& GetMeshOptions() { return m_meshOptions; }
    const SMeshOptions& GetMeshOptions() const { return m_meshOptions; }

    static constexpr int32_t kLUTModeChannels = 0;
    static constexpr int32_t kLUTModeGlow = 1;
    static constexpr int32_t kLUTModeGray = 2;
    int32_t GetLUTToggle() const { return m_lutToggle; }
    void SetLUTToggle(int32_t toggle) { m_lutToggle = toggle; }
    // Channels, glow, gray and back to the channels.
    void CycleLUTToggle() { m_lutToggle = m_lutToggle == kLUTModeGray ? kLUTModeChannels : m_lutToggle + 1; }
    static constexpr const wchar_t* kGlowUnderflowLUT = L"Glow (O&U)";
    static constexpr const wchar_t* kGlowLUT = L"Glow (O)";
    static constexpr const wchar_t* kGrayLUT = L"Gray";
    // The catalogue's table every pane is drawn with in that toggle mode; null where each channel
    // keeps its own.
    static const wchar_t* ToggledLUTName(int32_t toggle, bool showUnderflow) {
        if (toggle == kLUTModeGlow)
            return showUnderflow ? kGlowUnderflowLUT : kGlowLUT;
        return toggle == kLUTModeGray ? kGrayLUT : nullptr;
    }
    // 0 fits the panes into the window; n > 0 shows every image pixel as n x n screen pixels, -n
    // shows n x n image pixels as one.
    int32_t GetZoomMode() const { return m_zoomMode; }
    void SetZoomMode(int32_t zoom) { m_zoomMode = zoom; }
    // The frame shown in single-image raw-data display.
    int32_t GetSelectedFrame() const { return m_selectedFrame; }
    void SetSelectedFrame(int32_t frame) { m_selectedFrame = frame; }
    // Set while a mouse interaction in the window is under way.
    bool IsInteracting() const { return m_interacting; }
    void SetInteracting(bool interacting) { m_interacting = interacting; }
    COLORREF GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(COLORREF color) { m_background = color; }
    COLORREF GetForegroundColor() const { return m_foreground; }
    void SetForegroundColor(COLORREF color) { m_foreground = color; }
    static constexpr uint32_t kDecorationGrid = 2;
    static constexpr uint32_t kDecorationCoordinates = 4;
    uint32_t GetDecorationFlags() const { return m_decorationFlags; }
    void SetDecorationFlags(uint32_t flags) { m_decorationFlags = flags; }

    // The settings of the online- and surface-measurement pages.
    int32_t GetOnlineMeasurementLevel() const { return m_onlineLevel; }
    void SetOnlineMeasurementLevel(int32_t level) { m_onlineLevel = level; }
    int32_t GetSurfaceMeasurementMode() const { return m_surfaceMode; }
    void SetSurfaceMeasurementMode(int32_t mode) { m_surfaceMode = mode; }
    bool GetSurfaceMeasurementOption() const { return m_surfaceOption; }
    void SetSurfaceMeasurementOption(bool option) { m_surfaceOption = option; }

    // The bounds of the cytofluorogram's counts shown; an automatic bound follows the data.
    struct SCytoFreqRange {
        int32_t lower = 0;
        int32_t upper = 0;
        bool automaticLower = true;
        bool automaticUpper = true;
    };
    const SCytoFreqRange& GetCytoFreqRange() const { return m_cytoFreqRange; }
    // A bound that reaches the full range of the context's data follows it.
    void SetCytoFreqRange(int32_t lower, int32_t upper);
    // An automatic bound reads as the data's limit, or with unlimited as 0 and 2147483647.
    void GetCytoFreqRange(int32_t& lower, int32_t& upper, bool unlimited) const;
    // The full range of the context's frequency data; both 0 without.
    void GetCytoFreqLimits(int32_t& lower, int32_t& upper) const;
    // Setting a scale ends the automatic one, which takes the scale the context's data suggest.
    int32_t GetCytoFreqScale();
    void SetCytoFreqScale(int32_t scale);

    int32_t GetOverlayMethod() const { return m_overlayMethod; }
    void SetOverlayMethod(int32_t method) { m_overlayMethod = method; }
    int32_t GetTopoMethod() const { return m_topoMethod; }
    void SetTopoMethod(int32_t method) { m_topoMethod = method; }
    bool GetTopoOption() const { return m_topoOption; }
    void SetTopoOption(bool option) { m_topoOption = option; }
    // The panes show their topography level view.
    bool GetTopoViewFlag() const { return m_topoViewFlag; }
    void SetTopoViewFlag(bool shown) { m_topoViewFlag = shown; }
    // How the depth-map profile is levelled: 0 not, 1 automatically along a line, 2 through the two
    // points the operator marks; frozen, the points last read stay.
    static constexpr int32_t kLevelNone = 0;
    static constexpr int32_t kLevelAutomatic = 1;
    static constexpr int32_t kLevelInteractive = 2;
    int32_t GetLevellingMode() const { return m_levellingMode; }
    void SetLevellingMode(int32_t mode) { m_levellingMode = mode; }
    bool GetLevellingFrozen() const { return m_levellingFrozen; }
    void SetLevellingFrozen(bool frozen) { m_levellingFrozen = frozen; }
    int32_t Get3DProjectionType() const { return m_3DProjectionType; }
    void Set3DProjectionType(int32_t type) { m_3DProjectionType = type; }
    // A channel's grey values shown in the cytofluorogram, normalised to 0..1; std::invalid_argument
    // for a slot outside the channels.
    std::pair<double, double> GetCytoGrayScaleRange(int32_t channel) const {
        return m_cytoGrayScaleRanges[GrayScaleSlot(channel)];
    }
    void SetCytoGrayScaleRange(int32_t channel, double lower, double upper) {
        m_cytoGrayScaleRanges[GrayScaleSlot(channel)] = {lower, upper};
    }
    // The same in grey values of that many bits; 0 bits store an empty range.
    void SetCytoGrayScaleRange(int32_t channel, int32_t bits, int32_t lower, int32_t upper);
    void GetCytoGrayScaleRange(int32_t channel, int32_t bits, int32_t& lower, int32_t& upper) const;

    // The full name of the first table of the LUT catalogue with that number (its count of
    // dimensions); empty for none.
    static CString GetLUTName(int32_t number);

    // The settings the window's options and tools change and the panes read.
    struct SViewOptions {
        // What a mouse drag does: 0 select and move, 1 select and rotate, 2 to 9 draw a shape.
        int32_t roiInteractionMode = 0;
        bool additionOverlay = false;
        int32_t cytoColorMode = 1;
        CString cytoFrequencyLUTName = L"Color 4";
        bool cytoLUTSmoothing = true;
        bool cytoMaskInverted = false;
        int32_t cytoMaskMode = 2;
        int32_t cytoFreqScale = 0;
        bool cytoFreqAutoScale = true;
        int32_t cyto3DRenderQuality = 0;
        uint32_t cytoVisibleElements = 7;
        // One per number of shown channels, the tables numbered 1 to 3 at first.
        std::array<CString, kChannelSlots> cytoBinaryLUTNames{L"", GetLUTName(1), GetLUTName(2),
                                                              GetLUTName(3)};
        int32_t navigationMode3D = 1;
        uint32_t coordSystemElements3D = 0xFF;
        bool render3DVolatile = true;
        double topoScaleHeight = -1.0;
        // The scanner's zoom as its display shows it.
        int32_t zoomDisplayValue = 0;
        // The tick count of the last refresh of the quantification chart.
        uint64_t lastChartRefresh = 0;
    };
    SViewOptions& GetViewOptions() { return m_viewOptions; }
    const SViewOptions& GetViewOptions() const { return m_viewOptions; }

    // On, the active image window is asked for its scale bar and the answer kept; without an active
    // window nothing changes.
    bool IsScaleBarShown() const { return m_scaleBarShown; }
    void SetScaleBarShown(bool shown);

    // Non-zero: the charts' axes take the ranges below instead of following the data.
    int32_t IsManualChartScaling() const { return m_manualChartScaling; }
    void SetManualChartScaling(int32_t manual) { m_manualChartScaling = manual; }
    // The axis range of a chart dimension, 0 to 31; another dimension is ignored.
    static constexpr int32_t kChartDimensions = 32;
    using ChartRange = std::pair<CQuantity, CQuantity>;
    ChartRange GetChartRange(int32_t dimension) const;
    void SetChartRange(int32_t dimension, const CQuantity& minimum, const CQuantity& maximum);

    // The cross of the orthogonal sections: x, y and z, each a fraction 0 to 1 of the volume.
    const std::array<float, 3>& GetOrthoCross() const { return m_orthoCross; }
    void SetOrthoCross(const std::array<float, 3>& cross) { m_orthoCross = cross; }
    // A double click fits a new ROI to the region under it instead of editing.
    bool IsROIWizard() const { return m_roiWizard; }
    void SetROIWizard(bool wizard) { m_roiWizard = wizard; }

    // The view of the 3-D rendering, turned by 20 and -30 degrees at first.
    C3DTransformation& Get3DTransformation() { return m_transformation3D; }
    // Shared by every window's state: the scanner's ROI scan is on, and the panes mark its regions.
    static bool IsROIScanActive();
    static void SetROIScanActive(bool active);

private:
    // Assign's copy of every field; the lock stays this state's own.
    CMIVState& operator=(const CMIVState&) = default;
    // Readers that hold the lock finish before a writer goes on.
    void PassBarrier() const { const std::lock_guard pass(m_lock.mutex); }
    static uint32_t ChannelBit(int32_t channel) { return 1u << (uint32_t(channel) % kChannelSlots); }
    static size_t GrayScaleSlot(int32_t channel);
    void ReduceMaskToLowestChannels(int32_t count);
    // The image's channels among the mask, and the state's overlay flags for an image with channels.
    int32_t ShownChannelCount(const CNDMultiDimImage* image) const;

    struct SLock {
        SLock() = default;
        SLock(const SLock&) {}
        SLock& operator=(const SLock&) { return *this; }
        mutable std::recursive_mutex mutex;
    };

    CMIVContext* m_context = nullptr;
    int32_t m_onlineLevel = 100;
    int32_t m_surfaceMode = 0;
    bool m_surfaceOption = false;
    int32_t m_movieWrapAround = 0;
    uint32_t m_decorationFlags = 0;
    bool m_roiWizard = false;
    int32_t m_zoomMode = 0;
    int32_t m_tileMode = kTiled;
    int32_t m_layoutMode = kLayoutSingle;
    int32_t m_lutToggle = kLUTModeChannels;
    int32_t m_calculationMethod = eCalcRawData;
    int32_t m_renderingMethod = eRender2D;
    uint32_t m_overlayFlags = 0;
    bool m_directRender = false;
    // The masks kept for the single pane and the tiled display while the other is shown.
    uint32_t m_singleMask = 1;
    uint32_t m_tiledMask = 0xFFFF;
    uint32_t m_channelMask = 0xFFFF;
    uint64_t m_lastMovieStep;
    uint64_t m_renderStamp = 0;
    int32_t m_overlayMethod = 4;
    bool m_overlayPrimaryColours = false;
    int32_t m_topoMethod = 1;
    bool m_topoOption = false;
    bool m_topoViewFlag = false;
    int32_t m_levellingMode = kLevelNone;
    bool m_levellingFrozen = false;
    SCalculationSettings m_calculation;
    int32_t m_quantificationMethod = kNoQuantification;
    int32_t m_selectedFrame = 0;
    int32_t m_currentPane = 0;
    int32_t m_movieStep = 1;
    COLORREF m_foreground = 0xFFFFFF;
    COLORREF m_background = 0x101010;
    std::array<std::pair<double, double>, kChannelSlots> m_cytoGrayScaleRanges = FullGrayScaleRanges();
    SCytoFreqRange m_cytoFreqRange;
    CPhysiologySettings m_physiology;
    bool m_maskShown = false;
    SViewOptions m_viewOptions;
    int32_t m_3DProjectionType = 0;
    bool m_interacting = false;
    C3DTransformation m_transformation3D = InitialTransformation();
    bool m_scaleBarShown = false;
    int32_t m_manualChartScaling = 0;
    std::array<ChartRange, kChartDimensions> m_chartRanges = DefaultChartRanges();
    SMeshOptions m_meshOptions;
    int32_t m_25DMethod = 0;
    std::array<float, 3> m_orthoCross{0.5f, 0.5f, 0.5f};
    uint32_t m_ratioMode = 0;
    CNDLUTDescription m_ratioLUT = CNDLUTDescription::FromName(L"Gray");
    SLock m_lock;

    static C3DTransformation InitialTransformation() {
        C3DTransformation transformation;
        transformation.SetRotation(20.0f, -30.0f, 0.0f);
        transformation.SetTranslation(0.0f, 0.0f, -5.0f);
        return transformation;
    }
    static std::array<std::pair<double, double>, kChannelSlots> FullGrayScaleRanges() {
        std::array<std::pair<double, double>, kChannelSlots> ranges;
        ranges.fill({0.0, 1.0});
        return ranges;
    }
    static std::array<ChartRange, kChartDimensions> DefaultChartRanges() {
        std::array<ChartRange, kChartDimensions> ranges;
        ranges.fill({CQuantity(0.0, CUnit()), CQuantity(256.0, CUnit())});
        return ranges;
    }
};
