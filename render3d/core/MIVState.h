#pragma once
// The display state of one image window: layout, tiling, display flags, calculation and rendering
// method, quantification, channel mask, current pane and movie, with the rules that keep them
// consistent when one of them changes.

#include "imagemodel/NDLUTDescription.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "render3d/core/MeshContext.h"
#include "render3d/core/Transformation3D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// What one pane shows: the channels of its mask (bit n = channel n), computed by the calculation
// method, and, for a special pane, the display flag of its content.
struct CMIVPaneDescr {
    int32_t paneIndex = 0;
    uint32_t channelMask = 0;
    int32_t calculationMethod = 1;
    int32_t layoutMode = 1;
    uint32_t displayFlag = 0;
    int32_t renderingMethod = 1;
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

    int32_t GetLayoutMode() const { return m_layoutMode; }
    int32_t GetTilingMode() const { return m_tilingMode; }
    uint32_t GetDisplayFlags() const { return m_displayFlags; }
    int32_t GetCalculationMethod() const { return m_calculationMethod; }
    int32_t GetRenderingMethod() const { return m_renderingMethod; }
    int32_t GetQuantificationMethod() const { return m_quantificationMethod; }
    uint32_t GetChannelMask() const { return m_channelMask; }
    int32_t GetCurrentPane() const { return m_currentPane; }
    int32_t Get25DMethod() const { return m_25DMethod; }
    bool IsCytoMaskShown() const { return m_cytoMaskShown; }
    // While a movie plays, the panes are drawn straight into the window.
    bool IsDirectRender() const { return m_directRender; }
    void ToggleDirectRender() { m_directRender = !m_directRender; }
    // +1 or -1: the direction a back-and-forth movie runs.
    int32_t GetMovieStep() const { return m_movieStep; }
    void SetMovieStep(int32_t step) { m_movieStep = step; }
    bool IsMovieLoop() const { return m_movieLoop; }
    void SetMovieLoop(bool loop) { m_movieLoop = loop; }

    // The gallery switches 2.5-D rendering back to 2-D and ends the quantification.
    void SetLayoutMode(int32_t mode);
    // Each mode keeps its own channel mask. Not tiled keeps only the overlay flag and, without any
    // flag, only the lowest shown channel; leaving it ends an ortho-section calculation.
    void SetTilingMode(int32_t mode);
    // 2.5-D clears the display flags and the cytofluorogram mask, takes the single layout and ends an
    // ortho-section or free-projection calculation.
    void SetRenderingMethod(int32_t method);
    // Any method but raw data leaves the gallery for pane 0; ortho-section also takes the untiled,
    // 2-D, unquantified display without cytofluorograms.
    void SetCalculationMethod(int32_t method);
    void SetDisplayFlags(uint32_t flags) { m_displayFlags = flags; }
    // Tiled, each bit flips on its own and the cytofluorogram overlay and 2-D views exclude each
    // other; untiled, the flags become the bits, or none when they were those already. A
    // cytofluorogram cannot be shown with ortho-sections, which fall back to raw data.
    void ToggleOverlayFlag(uint32_t bits);
    // Tiled or with a display flag, the channel joins or leaves the shown ones; else it is shown alone.
    void ToggleChannel(int32_t index);
    void SetQuantificationMethod(int32_t method) { m_quantificationMethod = method; }
    void SetChannelMask(uint32_t mask) { m_channelMask = mask; }
    void SetCurrentPane(int32_t pane) { m_currentPane = pane; }
    void Set25DMethod(int32_t method) { m_25DMethod = method; }
    void SetCytoMaskShown(bool shown) { m_cytoMaskShown = shown; }
    // Cytofluorograms and the mask off, 2-D raw data in pane 0, quantification ended unless it is 2.
    void ResetForNewImage();

    // The panes an image of that many channels gets: untiled one, tiled one per shown channel and one
    // per display flag, none without a shown channel; ortho-sections always three.
    int32_t GetPaneCount(int32_t channelCount) const;
    // Tiled: the shown channels in order, then the display flags in bit order; untiled: all shown
    // channels with the whole flags word. std::invalid_argument outside the panes.
    CMIVPaneDescr GetPaneDescr(int32_t channelCount, int32_t pane) const;

    // What the projections and depth maps are computed with.
    struct SCalculationSettings {
        double transparencyFactor = 0.0;
        int32_t projectionThreshold = 0;
        int32_t projectionMethod = 0;
        bool rescaleToMaximum = false;
        int32_t topoThreshold = 0;
        bool invertHeight = false;
        bool level = false;
        // The first, second and third angle of the 3-D view's rotation.
        std::array<double, 3> rotation{};
        double sfpAbsorption = 0.0;
        double sfpLightAngle1 = 0.0;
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

    // The 2.5-D options but the method, which Get25DMethod gives.
    C3DMeshContext::SOptions& GetMeshOptions() { return m_meshOptions; }

    static constexpr int32_t kLUTModeChannels = 0;
    static constexpr int32_t kLUTModeGlow = 1;
    static constexpr int32_t kLUTModeGray = 2;
    int32_t GetLUTMode() const { return m_lutMode; }
    void SetLUTMode(int32_t mode) { m_lutMode = mode; }
    // Channels, glow, gray and back to the channels.
    void CycleLUTToggle() { m_lutMode = m_lutMode == kLUTModeGray ? kLUTModeChannels : m_lutMode + 1; }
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

    // The bounds of the cytofluorogram's counts shown; an automatic bound follows the data.
    struct SCytoFreqRange {
        int32_t lower = 0;
        int32_t upper = 0;
        bool automaticLower = true;
        bool automaticUpper = true;
    };
    const SCytoFreqRange& GetCytoFreqRange() const { return m_cytoFreqRange; }
    void SetCytoFreqRange(const SCytoFreqRange& range) { m_cytoFreqRange = range; }

    int32_t GetOverlayMethod() const { return m_overlayMethod; }
    void SetOverlayMethod(int32_t method) { m_overlayMethod = method; }
    int32_t GetTopoMethod() const { return m_topoMethod; }
    void SetTopoMethod(int32_t method) { m_topoMethod = method; }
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

    // For one, two and three shown channels the first table of the LUT catalogue with that many
    // dimensions; the other slots stay empty.
    static std::array<CString, kChannelSlots> DefaultCytoBinaryLUTNames();

    // The settings the window's options and tools change and the panes read.
    struct SViewOptions {
        // What a mouse drag does: 0 select and move, 1 select and rotate, 2 to 9 draw a shape.
        int32_t roiInteractionMode = 0;
        bool additionOverlay = false;
        bool topoLevelMode = false;
        int32_t cytoColorMode = 1;
        CString cytoFrequencyLUTName = L"Color 4";
        bool cytoLUTSmoothing = true;
        bool cytoMaskInverted = false;
        int32_t cytoMaskMode = 2;
        int32_t cytoFreqScale = 0;
        bool cytoFreqAutoScale = true;
        int32_t cyto3DRenderQuality = 0;
        uint32_t cytoVisibleElements = 7;
        // One per number of shown channels.
        std::array<CString, kChannelSlots> cytoBinaryLUTNames = DefaultCytoBinaryLUTNames();
        int32_t navigationMode3D = 1;
        uint32_t coordSystemElements3D = 0xFF;
        bool render3DVolatile = true;
        double topoScaleHeight = -1.0;
        int32_t zoomDisplayValue = 0;
        // The tick count of the last refresh of the quantification chart.
        uint64_t lastChartRefresh = 0;
    };
    SViewOptions& GetViewOptions() { return m_viewOptions; }
    const SViewOptions& GetViewOptions() const { return m_viewOptions; }

    // The cross of the orthogonal sections: x, y and z, each a fraction 0 to 1 of the volume.
    const std::array<float, 3>& GetOrthoCross() const { return m_orthoCross; }
    void SetOrthoCross(const std::array<float, 3>& cross) { m_orthoCross = cross; }
    // A double click fits a new ROI to the region under it instead of editing.
    bool IsROIWizard() const { return m_roiWizard; }
    void SetROIWizard(bool wizard) { m_roiWizard = wizard; }

    // The view of the 3-D rendering, turned by 20 and -30 degrees at first.
    C3DTransformation& Get3DTransformation() { return m_transformation3D; }
    // Shared by every window's state: the panes mark the regions of a ROI scan while it is on.
    static bool IsRoiScanShown();
    static void SetRoiScanShown(bool shown);

private:
    int32_t m_layoutMode = kLayoutSingle;
    int32_t m_tilingMode = kTiled;
    uint32_t m_displayFlags = 0;
    int32_t m_calculationMethod = eCalcRawData;
    int32_t m_renderingMethod = eRender2D;
    int32_t m_quantificationMethod = kNoQuantification;
    uint32_t m_channelMask = 0xFFFF;
    // The masks kept for the untiled and the tiled display while the other is shown.
    uint32_t m_untiledMask = 1;
    uint32_t m_tiledMask = 0xFFF;
    int32_t m_currentPane = 0;
    int32_t m_25DMethod = 0;
    bool m_cytoMaskShown = false;
    bool m_directRender = false;
    int32_t m_movieStep = 1;
    bool m_movieLoop = false;
    SCytoFreqRange m_cytoFreqRange;
    int32_t m_overlayMethod = 4;
    int32_t m_topoMethod = 0;
    int32_t m_3DProjectionType = 0;
    SCalculationSettings m_calculation;
    C3DMeshContext::SOptions m_meshOptions;
    bool m_overlayPrimaryColours = false;
    uint32_t m_ratioMode = 0;
    CNDLUTDescription m_ratioLUT = CNDLUTDescription::FromName(L"Gray");
    int32_t m_lutMode = kLUTModeChannels;
    int32_t m_zoomMode = 0;
    int32_t m_selectedFrame = 0;
    bool m_interacting = false;
    COLORREF m_background = 0x101010;
    COLORREF m_foreground = 0xFFFFFF;
    uint32_t m_decorationFlags = 0;
    std::array<std::pair<double, double>, kChannelSlots> m_cytoGrayScaleRanges = FullGrayScaleRanges();
    SViewOptions m_viewOptions;
    C3DTransformation m_transformation3D = InitialTransformation();
    std::array<float, 3> m_orthoCross{0.5f, 0.5f, 0.5f};
    bool m_roiWizard = false;

    static C3DTransformation InitialTransformation() {
        C3DTransformation transformation;
        transformation.SetRotation(20.0f, -30.0f, 0.0f);
        transformation.SetTranslation(0.0f, 0.0f, -5.0f);
        return transformation;
    }
    static size_t GrayScaleSlot(int32_t channel);
    static std::array<std::pair<double, double>, kChannelSlots> FullGrayScaleRanges() {
        std::array<std::pair<double, double>, kChannelSlots> ranges;
        ranges.fill({0.0, 1.0});
        return ranges;
    }
};
