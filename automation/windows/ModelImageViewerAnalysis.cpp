// The image window's analysis tools: which ROI interaction and quantification the window allows, the
// regions they act on, and the scale bar.

#include "automation/core/ApplicationFace.h"
#include "automation/core/HardwareFace.h"
#include "automation/windows/ModelImageViewer.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageKinds.h"
#include "jobs/core/ScannerViewFace.h"
#include "roi/core/PSRepParametric.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// Quantification methods.
constexpr int32_t kProfile = 0;
constexpr int32_t kLiveCell = 1;
constexpr int32_t kFastLiveCell = 2;
constexpr int32_t kSumProfile = 3;
constexpr int32_t kHistogram = 4;
constexpr int32_t kMaterials = 5;
// The value 6 has no name here, so the switches below send a method of 6 to their default branch.
constexpr int32_t kVolumeCurve = 7;
constexpr int32_t kSurfaceArea = 8;
constexpr int32_t kAreaAnalysis = 9;

// The range test in IsInteractionAllowed uses this before it looks at the set, so even the ROI
// scan set, which accepts everything else, refuses a mode of 10.
constexpr int32_t kLastInteractionMode = 9;
constexpr double kSqrt2 = 1.4142135623730951;
// The bar is drawn from a diagonal shape turned back onto the horizontal.
constexpr double kBarRotation = -0.7853981633975;
// The least share of the image height from one row of scale bars to the next.
constexpr double kScaleBarRowShare = 0.08;

// The image row nearest the lower edge where the bar, with its label, meets none of the bars there.
int32_t ScaleBarRowClearOf(CROIContainer& bars, const CROI& bar, const CROIContext& context) {
    // A row is as high as the bar with its label on the display, read back in image pixels: a picture shown
    // small puts more image rows under the same label.
    const double shownHeight = context.displayRect.Height();
    // With a 1024 row image shown 256 high, one shown pixel stands for 4 image rows, so a label
    // drawn 20 high takes 80 rows. A display rectangle without height falls back to 1, which
    // avoids a division by zero.
    const double imagePixelsPerShown = shownHeight > 0 ? context.height / shownHeight : 1.0;
    // Rounded up so that a row is never smaller than what is needed: for 1024 rows the least share
    // is 81.92, which beats the 80 above and gives 82.
    const int32_t row = int32_t(std::ceil(
        std::max(kScaleBarRowShare * context.height, bar.DrawnScaleBarHeight() * imagePixelsPerShown)));
    std::vector<double> taken;
    for (CROI* other : *bars.GetROIs())
        taken.push_back(other->GetTranslation().y());
    // From near the bottom upwards, a row at a time past each bar it would meet.
    int32_t y = int32_t(0.9 * context.height + 0.5);
    // A move can land on a bar the inner loop has already passed, as the list is not sorted, so
    // the passes repeat until one moves nothing. With height 1000, row 80 and bars at 900 and 820,
    // y goes from 900 to 820 to 740 and stays there.
    for (bool moved = true; moved && y > 0;) {
        moved = false;
        for (const double other : taken)
            if (std::abs(other - y) < row) {
                // Since the other bar lies less than a row from y, this result is always lower
                // than y, so the search ends. Rounding down keeps a full row of distance from a
                // bar at a fractional position.
                y = int32_t(std::floor(other)) - row;
                moved = true;
            }
    }
    // When the bars fill the image up to the top, y can drop below zero. The new bar then goes to
    // row 0, even if it meets another one there.
    return std::max(0, y);
}

bool IsOneOf(int32_t value, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Select and move, select and rotate.
bool IsSelecting(int32_t mode) {
    return IsOneOf(mode, {0, 1});
}

// The modes that draw a region where the table lets them.
bool DrawsRegion(int32_t mode) {
    // Mode 2 is left to the live cell set on XT images and mode 9 to the bleach set. The ROI scan
    // set takes both as well, and is the only one to take 5 and 7.
    return IsOneOf(mode, {3, 4, 6, 8});
}

// The result can be null, so it is tested before each use. Without it, ROI scan, zoom-in and
// bleach all count as off.
const CScannerViewFace* Scanner() {
    return CScannerViewFace::Get();
}

bool IsBleachEnabled() {
    return Scanner() && Scanner()->IsBleachEnabled();
}

bool IsXYZCalibrationRunning() {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    return application && application->IsXYZCalibrationRunning();
}

// The image placed whole and undistorted in the middle of the rectangle.
SROIRect FittedPlace(const RECT& area, uint32_t width, uint32_t height) {
    const double areaWidth = area.right - area.left;
    const double areaHeight = area.bottom - area.top;
    // The smaller ratio lets both sides fit. An image of 1000 by 500 in an area of 800 by 600 has
    // the ratios 0.8 and 1.2, so it becomes 800 by 400 with 100 left free above and below. Width
    // and height must not be zero, which GetROIContext ensures for its callers.
    const double scale = std::min(areaWidth / width, areaHeight / height);
    const double left = area.left + (areaWidth - width * scale) / 2;
    const double top = area.top + (areaHeight - height * scale) / 2;
    return SROIRect{left, top, left + width * scale, top + height * scale};
}

} // namespace

// Answers for one given set, whether or not that set is the one in use. CanSetInteractionMode
// picks the set that applies at the moment.
bool CModelImageViewer::IsInteractionAllowed(int32_t set, int32_t mode) {
    if (mode < 0 || mode > kLastInteractionMode)
        return false;
    const bool xt = IsXTImageOrCollection(GetImage());
    switch (set) {
    case e_ROISET_CF1D:
    case e_ROISET_CF2D:
    case e_ROISET_CF3D:
    case e_ROISET_CFMASK:
        // Drawing needs exactly two enabled channels, while the selecting modes only need the mask
        // to be shown.
        return m_state.IsMaskShown() &&
               (IsSelecting(mode) || (DrawsRegion(mode) && GetEnabledChannelCount() == 2));
    case e_ROISET_QUANTIFY_PROFILE:
    case e_ROISET_SCANFIELDDIRECTION:
        return IsSelecting(mode);
    case e_ROISET_QUANTIFY_LIVECELL:
        // Mode 2 and the drawing modes exclude each other: an XT image gets mode 2, any other
        // image gets 3, 4, 6 and 8.
        return IsSelecting(mode) || (mode == 2 && xt) || (DrawsRegion(mode) && !xt);
    case e_ROISET_QUANTIFY_SUM_PROFILE:
        return ShownImageHasThreeExtendedDimensions() && (IsSelecting(mode) || DrawsRegion(mode));
    case e_ROISET_QUANTIFY_HISTOGRAMM:
    case e_ROISET_QUANTIFY_SURFACEAREA:
    case e_ROISET_TOPOLEVEL:
        return IsSelecting(mode) || DrawsRegion(mode);
    case e_ROISET_ROISCAN:
        return true;
    case e_ROISET_ZOOMIN:
        return IsOneOf(mode, {0, 1, 3, 4, 6});
    case e_ROISET_QUANTIFY_AREAANALYSIS:
        return IsSelecting(mode) || (DrawsRegion(mode) && !xt);
    case e_ROISET_BLEACH:
        return IsOneOf(mode, {0, 9});
    case e_ROISET_XYZ_CALIBRATION:
        return mode == 0;
    case e_ROISET_SCALEBAR:
        return mode == 1;
    default:
        return false;
    }
}

// The first state found in force decides alone, and a refusal is not passed on to the later ones.
// With zoom-in enabled during a histogram, mode 8 is refused, although the histogram set would
// take it. Changing the order of these tests changes which modes are offered.
bool CModelImageViewer::CanSetInteractionMode(int32_t mode) {
    const CModelHardwareFace* hardware = CModelHardwareFace::Get();
    if (hardware && hardware->IsYLineSelectionInForce())
        return IsInteractionAllowed(e_ROISET_SCANFIELDDIRECTION, mode);
    if (Scanner() && Scanner()->IsRoiScanEnabled())
        return IsInteractionAllowed(e_ROISET_ROISCAN, mode);
    if (Scanner() && Scanner()->IsZoomInEnabled())
        return IsInteractionAllowed(e_ROISET_ZOOMIN, mode);
    if (IsBleachEnabled())
        return IsInteractionAllowed(e_ROISET_BLEACH, mode);
    if (IsXYZCalibrationRunning())
        return IsInteractionAllowed(e_ROISET_XYZ_CALIBRATION, mode);
    if (IsScaleBarMode())
        return IsInteractionAllowed(e_ROISET_SCALEBAR, mode);
    const bool single = m_state.GetLayoutMode() == CMIVState::kLayoutSingle;
    switch (m_state.GetQuantificationMethod()) {
    case kLiveCell:
    case kFastLiveCell:
        return single && IsInteractionAllowed(e_ROISET_QUANTIFY_LIVECELL, mode);
    case kSumProfile:
        return single && IsInteractionAllowed(e_ROISET_QUANTIFY_SUM_PROFILE, mode);
    case kHistogram:
        return single && IsInteractionAllowed(e_ROISET_QUANTIFY_HISTOGRAMM, mode);
    case kSurfaceArea:
        return single && IsInteractionAllowed(e_ROISET_QUANTIFY_SURFACEAREA, mode);
    case kAreaAnalysis:
        return single && IsInteractionAllowed(e_ROISET_QUANTIFY_AREAANALYSIS, mode);
    // These methods end the search here, so the mask and the overlays below are not asked while
    // one of them is set. A method not listed leaves the switch and goes on to them.
    case kProfile:
    case kMaterials:
    case kVolumeCurve:
        return false;
    default:
        break;
    }
    if (m_state.IsMaskShown())
        return single && IsInteractionAllowed(e_ROISET_CFMASK, mode);
    if (m_state.GetOverlayFlags() & CMIVState::kCytoFlags)
        return IsInteractionAllowed(e_ROISET_CF1D, mode) || IsInteractionAllowed(e_ROISET_CF2D, mode) ||
               IsInteractionAllowed(e_ROISET_CF3D, mode);
    if (m_state.GetTopoViewFlag() && m_state.GetCalculationMethod() == eCalcDepthMap)
        return IsInteractionAllowed(e_ROISET_TOPOLEVEL, mode);
    return false;
}

bool CModelImageViewer::CanSetQuantificationMethod(int32_t method) {
    CNDAImage* image = GetImage();
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description || description->GetSampleDescription().GetKind() != NDSampleKind::Single)
        return false;
    // Tested ahead of the states below, so that quantification can still be switched off during
    // bleaching, calibration, scale bar mode or a free projection.
    if (method == CMIVState::kNoQuantification)
        return true;
    if (IsBleachEnabled() || IsXYZCalibrationRunning() || IsScaleBarMode() ||
        m_state.GetCalculationMethod() == eCalcFreeProjection)
        return false;
    const bool single = m_state.GetLayoutMode() == CMIVState::kLayoutSingle;
    const bool profileLike = single && !IsXTImageOrCollection(image);
    switch (method) {
    // The other methods in this switch need the single layout. The histogram itself does not,
    // though its region modes do in CanSetInteractionMode.
    case kHistogram:
        return true;
    case kSumProfile:
        return ShownImageHasThreeExtendedDimensions() && single;
    case kMaterials:
    case kVolumeCurve:
    case kSurfaceArea:
        // These methods work on heights, which come either from a depth map calculation or from
        // samples that are themselves lengths.
        return (m_state.GetCalculationMethod() == eCalcDepthMap || ShownImageHasHeightValues()) &&
               profileLike;
    case kProfile:
    case kAreaAnalysis:
        return profileLike;
    // The live cell methods arrive here, so unlike the profile they are also allowed on XT images.
    default:
        return single;
    }
}

bool CModelImageViewer::CanDeleteROIs() {
    CModelROISet* active = GetActiveROISetModel();
    if (!active || IsOneOf(active->GetID(), {e_ROISET_XYZ_CALIBRATION, e_ROISET_SCALEBAR}) ||
        IsOneOf(m_state.GetQuantificationMethod(), {kProfile, kMaterials, kVolumeCurve}) ||
        (m_state.GetLayoutMode() == CMIVState::kLayoutGallery &&
         IsSinglePaneMeasurementSet(EROISet(active->GetID()))))
        return false;
    CROIContainer* container = active->GetContainer();
    // Counts all regions of the active set, so the answer can be true with none selected.
    return container && container->GetROICount() > 0;
}

void CModelImageViewer::MoveSelectedROIs(float dx, float dy) {
    CModelROISet* active = GetActiveROISetModel();
    if (CROIContainer* container = active ? active->GetContainer() : nullptr) {
        const double delta[2] = {dx, dy};
        container->TranslateSelection(delta);
    }
    UpdateGUI();
}

CROIContext CModelImageViewer::GetROIContext() {
    CROIContext context;
    const CNDMultiDimImage* image = GetMultiDimImage();
    CNDDimensionSingle x, y;
    // An absent image or an empty x or y dimension yields the default context, which callers check
    // with IsValid. Past this point width and height are above zero, so they can be divided by.
    if (!image || !image->GetDimension(0, x) || !image->GetDimension(1, y) || x.GetSize() == 0 ||
        y.GetSize() == 0)
        return context;
    context.width = x.GetSize();
    context.height = y.GetSize();
    context.xRange = x.GetRange();
    context.yRange = y.GetRange();
    context.imageRect = SROIRect{0, 0, double(context.width), double(context.height)};
    // Without a current pane (Single leaves none chosen) the regions still get the image's size: a shape
    // placed without it would be sized anew from an empty real-world size once drawn.
    if (CMIVPane* pane = GetCurrentPane())
        context.displayRect = FittedPlace(pane->GetInnerRect(), context.width, context.height);
    return context;
}

std::vector<SROIRect> CModelImageViewer::ImagePlacesInPanes() {
    const CROIContext context = GetROIContext();
    std::vector<SROIRect> places;
    // An invalid context ends the loop at once and gives an empty list. Null panes are skipped, so
    // a position in the result need not equal the pane index.
    for (int32_t index = 0; context.IsValid() && index < GetPaneCount(); ++index)
        if (CMIVPane* pane = GetPane(index))
            places.push_back(FittedPlace(pane->GetInnerRect(), context.width, context.height));
    return places;
}

bool CModelImageViewer::ShownImageHasThreeExtendedDimensions() {
    return IsThreeDimensionalImage(GetImage());
}

bool CModelImageViewer::ShownImageIsXYZStack() {
    return IsXYZStackImage(GetImage());
}

bool CModelImageViewer::ShownImageHasHeightValues() {
    return HasLengthSampleUnit(GetMultiDimImage());
}

LOGFONTW CModelImageViewer::DefaultScaleBarFont() {
    constexpr BYTE kDefaultCharset = 1;
    constexpr BYTE kCharacterPrecision = 2;
    constexpr BYTE kCharacterClipping = 1;
    constexpr BYTE kProofQuality = 2;
    constexpr BYTE kVariablePitch = 2;
    LOGFONTW font{};
    // A negative height asks GDI for the character height, without the internal leading that a
    // positive value would include.
    font.lfHeight = -16;
    font.lfWidth = 0;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    font.lfWeight = 100;
    font.lfItalic = 0;
    font.lfUnderline = 0;
    font.lfStrikeOut = 0;
    font.lfCharSet = kDefaultCharset;
    font.lfOutPrecision = kCharacterPrecision;
    font.lfClipPrecision = kCharacterClipping;
    font.lfQuality = kProofQuality;
    font.lfPitchAndFamily = kVariablePitch;
    const char16_t face[] = u"ARIAL";
    // The end of the array lies past its terminating zero, so the zero is copied too.
    std::copy(std::begin(face), std::end(face), font.lfFaceName);
    return font;
}

bool CModelImageViewer::CreateScaleBar(double length, int32_t lineWidth, COLORREF colour, LOGFONTW font,
                                       bool autoRescale, bool endMarkers) {
    const CROIContext context = GetROIContext();
    CMIVROISet* scaleBars = GetROISet(e_ROISET_SCALEBAR);
    if (!context.IsValid() || !scaleBars)
        return false;
    // An empty face name stands for no font given, and then the whole font is replaced, with its
    // height and weight.
    if (font.lfFaceName[0] == 0)
        font = DefaultScaleBarFont();
    // Zero asks for a default of one fifth of the image's real-world width: a span of 500 gives a
    // bar of 100.
    if (length == 0.0)
        length = 0.2 * context.xRange.GetSpan().GetValue();

    auto bar = std::make_unique<CROI>();
    bar->SetPointSet(std::make_unique<CPointSet>());
    bar->m_labelFlag = true;
    bar->m_lineWidth = lineWidth;
    bar->SetVisible(true);
    bar->SetColour(colour);
    bar->SetFont(font);
    bar->GetPointSet()->AddRepresentation(TPSRepPtr<CPSRepresentation>(new CPSRepLine));
    bar->SetContext(context, true);
    bar->m_lineFlag = true;
    bar->m_scaleBar = true;
    bar->m_scaleBarTicks = endMarkers;
    bar->EnableRealWorldPosition(false);
    bar->SetRealWorldSize(length, 0.0);
    // The bar's length is its extent along x; the diagonal line of that length spans length / sqrt(2) on
    // both axes.
    CLVectorD size = bar->GetSize();
    // For a length of 100 pixels both sides become about 70.7, whose diagonal is 100 again.
    const double diagonal[2] = {size[0] / kSqrt2, size[0] / kSqrt2};
    bar->SetSize(diagonal);
    const double rotation[2] = {kBarRotation, 0.0};
    bar->SetRotation(rotation);
    bar->EnableRealWorldSize(autoRescale);
    // Read again because the position needs the side of the diagonal shape, not the full length
    // read before.
    size = bar->GetSize();
    // Sets the middle half a bar length left of 90 percent of the width: at width 1000 and length
    // 100 that is 850, with the right end near 900. The row is looked up once font, line and size
    // are set, as it depends on the drawn height, and before the bar joins the set, so that it
    // does not avoid itself.
    const double position[2] = {double(int32_t(0.9 * context.width + 0.5 - 0.5 * kSqrt2 * size[0])),
                                double(ScaleBarRowClearOf(*scaleBars->GetContainer(), *bar, context))};
    bar->SetTranslation(position);
    // Through the set's model, so that automation counts and reaches the bar.
    AddROIToSet(e_ROISET_SCALEBAR, bar.release());
    UpdateGUI();
    return true;
}

void CModelImageViewer::UntickScaleWithoutBars() {
    CMIVROISet* bars = GetROISet(e_ROISET_SCALEBAR);
    // A single remaining bar keeps the tick, and so does a missing set.
    if (!m_state.IsScaleBarShown() || !bars || bars->GetContainer()->GetROICount() > 0)
        return;
    m_state.SetScaleBarShown(false);
    UpdateGUI();
}

bool CModelImageViewer::EnsureScaleBar() {
    CMIVROISet* scaleBars = GetROISet(e_ROISET_SCALEBAR);
    // Any existing bar is enough and stays as it is, so repeated calls do not pile up bars.
    if (scaleBars && scaleBars->GetContainer()->GetROICount() > 0)
        return true;
    // Zero length and the empty font select the defaults in CreateScaleBar. The bar is white, 2
    // wide and has end markers. Without a valid image context or a scale bar set the result is
    // false.
    return CreateScaleBar(0.0, 2, 0xFFFFFF, LOGFONTW{}, false, true);
}
