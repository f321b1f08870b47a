/*
 * Turns the regions drawn in the image viewer into chart panes and a table of statistics. Analyse
 * creates and computes the result images, UpdateDisplay builds the curves, axis ranges and
 * statistics of each pane from them, and the range methods and FillTable read what it left. The
 * curves draw the images of the result, so the display has to be cleared before the result is
 * replaced. Analyse does not rebuild the display; UpdateDisplay has to follow it. Both work under
 * the view lock, as does filling the table.
 */
#include "Applications/core/QuantificationViews.h"

#include "Applications/core/GXGridWnd.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "foundation/TableQuantityText.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVROISets.h"
#include "render3d/core/MIVState.h"
#include "roi/analyses/FRETROIAnalyse.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIContext.h"
#include "viewer/miv/MIVInteractionModel.h"
#include "viewer/ndtools/NDGraphs.h"

#include <algorithm>
#include <cmath>

namespace {

// Start value of a range still without data: minimum at +1e36 and maximum at -1e36, so that any
// real value replaces both.
constexpr double kEmptyExtent = 1e36;

// The y range of a pane without data: 0 to 0.256 against x 0 to 0.1, dimensionless.
constexpr double kNoDataX = 0.1;
constexpr double kNoDataY = 0.256;

// Toward zero, within what an integer holds (an empty pane spans +-1e36).
int64_t Truncated(double value) {
    // Just below the largest 64-bit integer, about 9.22e18. Converting a double beyond that range
    // is undefined, so the value is clamped first.
    constexpr double kLimit = 9e18;
    return int64_t(std::clamp(value, -kLimit, kLimit));
}

// Serves as a mask as well: the top byte of a COLORREF is no colour channel and is ignored in the
// comparison.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLightGrey = 0xDCDCDC;
// Three columns per statistics pool: name, "=", value; two heading rows above the values.
constexpr uint32_t kPoolColumns = 3;
constexpr uint32_t kHeadingRows = 2;
// The heading of a pool over whole images, named as the quantification names its whole-frame element.
constexpr const wchar_t* kWholeFrameHeading = L"Whole Frame:";
// The number a pane's heading takes when no visible channel belongs to it.
constexpr int32_t kNoChannelNumber = 16;

bool IsWhite(COLORREF colour) {
    return (colour & kWhite) == kWhite;
}

CMIVInteractionModel* WindowOf(CModel* imageViewer) {
    return dynamic_cast<CMIVInteractionModel*>(imageViewer);
}

} // namespace

// Result images are given up through their own Destroy, not with delete; an empty holder passes
// null.
void CMQVResultHolder::Destroy(CNDAImage* result) {
    if (result)
        result->Destroy();
}

CMIVContext* CMQVBase::GetImageViewerContext() const {
    CMIVInteractionModel* window = WindowOf(m_imageViewer);
    return window ? &window->GetContext() : nullptr;
}

CROIs* CMQVBase::GetROIsOfSet(CMIVContext& context, int32_t set) {
    CMIVROISet* rois = context.GetROISet(set);
    CROIContainer* container = rois ? rois->GetContainer() : nullptr;
    return container ? container->GetROIs() : nullptr;
}

// A view with a kind of its own uses it as the number of the region set. A negative kind means
// that the first pane of the viewer decides, and without such a pane there is no set.
int32_t CMQVBase::GetMeasuredSet(CMIVContext& context) const {
    if (const int32_t own = GetViewKind(); own >= 0)
        return own;
    return context.IsValidPaneIndex(0) ? context.GetPane(0).GetAuxiliaryViewKind() : e_ROISET_NONE;
}

CROIs* CMQVBase::GetMeasuredROIs(CMIVContext& context) const {
    return GetROIsOfSet(context, GetMeasuredSet(context));
}

namespace {

// The ROI at that index of the list; null beyond it.
CROI* ROIAt(CROIs* rois, int32_t index) {
    if (!rois || index < 0 || index >= rois->GetCount())
        return nullptr;
    return *std::next(rois->begin(), index);
}

} // namespace

// Makes a pale tint by shortening the distance from white to about 35 steps. Each later channel is
// scaled with the already shortened earlier ones, so the channels are not treated alike. Pure red
// has distances 0, 255, 255; they become 0, 24.7 and 34.8, which gives RGB(255, 230, 220).
COLORREF MakeTintColour(COLORREF colour) {
    constexpr double kDepth = 35.0;
    // White has distance 0 in every channel and would lead to 0 divided by 0. Light grey takes its
    // place and gives RGB(234, 232, 228).
    if ((colour & 0xFFFFFF) == 0xFFFFFF)
        colour = RGB(220, 220, 220);
    const double a = 255.0 - GetRValue(colour);
    const double b = 255.0 - GetGValue(colour);
    const double c = 255.0 - double(colour >> 16);
    const double a1 = kDepth * a / std::sqrt(a * a + b * b + c * c);
    const double b1 = kDepth * b / std::sqrt(a1 * a1 + b * b + c * c);
    const double c1 = kDepth * c / std::sqrt(a1 * a1 + b1 * b1 + c * c);
    auto component = [](double scaled) { return BYTE(int32_t(255.0 - scaled) & 0xFF); };
    return RGB(component(a1), component(b1), component(c1));
}

// The display goes before the result, as in Analyse. Taking the lock first waits for work on
// another thread that still holds it.
CMQVQuantificationChart::~CMQVQuantificationChart() {
    const std::lock_guard lock(GetViewLock());
    ClearDisplay();
    m_result.Reset();
}

CMQVQuantificationChart::SRange CMQVQuantificationChart::EmptyRange() {
    return {CQuantity(kEmptyExtent, CUnit()), CQuantity(-kEmptyExtent, CUnit()),
            CQuantity(kEmptyExtent, CUnit()), CQuantity(-kEmptyExtent, CUnit())};
}

// A negative index means the whole result. From 0 on the result must be a collection; a result
// that is a single image has no elements here and gives null.
CNDAImage* CMQVQuantificationChart::GetResultElement(int32_t index) const {
    if (index < 0)
        return m_result.Get();
    CNDImageCollection* collection = m_result ? m_result.Get()->AsImageCollection() : nullptr;
    if (!collection || index >= collection->GetCount())
        return nullptr;
    return collection->GetAt(index);
}

CNDMultiDimImage* CMQVQuantificationChart::SingleImageOf(CNDAImage* element) {
    return element ? element->AsMultiDimImage() : nullptr;
}

CNDImageCollection* CMQVQuantificationChart::CurvesOf(CNDAImage* element) {
    return element ? element->AsImageCollection() : nullptr;
}

const PaneData* CMQVQuantificationChart::GetPaneRecord(int32_t pane) const {
    return pane >= 0 && pane < int32_t(m_panes.size()) ? &m_panes[size_t(pane)] : nullptr;
}

CNDMultiDimImage* CMQVQuantificationChart::GetResultImageAt(int32_t index,
                                                            CNDImageCollection* collection) const {
    if (!collection || index < 0 || index >= collection->GetCount())
        return nullptr;
    return SingleImageOf(collection->GetAt(index));
}

bool CMQVQuantificationChart::CreateResult(CMIVContext& context, CMQVResultHolder& result) {
    result.Reset(CreateResult(context));
    return bool(result);
}

// An empty holder fails here, before it is dereferenced.
bool CMQVQuantificationChart::ComputeResult(CMIVContext& context, CMQVResultHolder& result,
                                            CMIVProgressReporter* progress) {
    return result && ComputeResult(context, *result.Get(), progress);
}

// Gives the region container the geometry of the first analysed image, so that the regions are
// measured in that image's terms. Without such an image the container keeps the geometry it has.
void CMQVQuantificationChart::MeasureROIsInAnalysedImages(CMIVContext& context) {
    CNDImageCollection* analysed = context.GetStage3Collection();
    CNDMultiDimImage* first =
        analysed && analysed->GetCount() > 0 ? SingleImageOf(analysed->GetAt(0)) : nullptr;
    if (!first)
        return;
    CMIVROISet* set = context.GetROISet(GetMeasuredSet(context));
    CROIContainer* container = set ? set->GetContainer() : nullptr;
    CROIContext geometry;
    if (container && InitROIContextForImage(first, geometry))
        container->SetContext(geometry, true);
}

void CMQVQuantificationChart::Analyse(CMIVContext& context, CMIVProgressReporter* progress) {
    const std::lock_guard lock(GetViewLock());
    // The curves draw the old result's images: they go before it.
    ClearDisplay();
    MeasureROIsInAnalysedImages(context);
    // Asked even without a result: a view may keep what the question compares against.
    if (NeedsNewResult(context, m_result) || !m_result) {
        // The old result is released before the new one is created, so the two need not be held in
        // memory together, and a failed creation leaves the holder empty.
        m_result.Reset();
        CreateResult(context, m_result);
    }
    // A result whose computation failed is dropped rather than shown half filled; UpdateDisplay
    // then draws the axes for no data.
    if (m_result && !ComputeResult(context, m_result, progress))
        m_result.Reset();
}

// The range of the whole chart stays until the next UpdateDisplay; GetRanges falls back to it
// while there are no pane ranges.
void CMQVQuantificationChart::ClearDisplay() {
    m_panes.clear();
    m_paneRanges.clear();
}

void CMQVQuantificationChart::UpdateDisplay(CMIVContext& context) {
    ClearDisplay();
    const std::lock_guard lock(GetViewLock());
    CNDImageCollection* analysed = context.GetStage3Collection();
    m_imagePaneCount = analysed ? analysed->GetCount() : 1;
    const int32_t count = GetTotalPaneCount();
    // A negative count would turn into a huge size in the conversion, hence the lower bound of 0.
    m_panes.resize(size_t(std::max(count, 0)));
    // The per-pane tables are bounded; panes beyond them share the last one's place.
    m_paneRanges.resize(std::min(m_panes.size(), size_t(kMaxRangePanes)));
    CNDAImage* first = GetResultElement(0);
    // The first element decides for all panes: it must be an image or a collection that is not
    // empty. Otherwise every pane gets the fixed range for no data.
    const bool hasData = first && (first->AsMultiDimImage() || (CurvesOf(first) && !first->IsEmpty()));
    for (int32_t i = 0; i < count; ++i) {
        SRange range = EmptyRange();
        if (hasData) {
            FillPane(m_panes[size_t(i)], GetResultElement(i), range);
            // A pane that received no curve still has its inverted start range; the swap makes it
            // -1e36 to 1e36, an extent Truncated can handle.
            if (range.xMax.GetValue() < range.xMin.GetValue())
                std::swap(range.xMin, range.xMax);
            if (range.yMax.GetValue() < range.yMin.GetValue())
                std::swap(range.yMin, range.yMax);
        } else {
            range = {CQuantity(0, CUnit()), CQuantity(kNoDataX, CUnit()), CQuantity(0, CUnit()),
                     CQuantity(kNoDataY, CUnit())};
        }
        if (i < kMaxRangePanes)
            m_paneRanges[size_t(i)] = range;
    }
    // The range of the whole chart is the union of the pane ranges. It starts inverted, so the
    // first pane sets all four bounds, units included.
    m_chartRange = EmptyRange();
    for (const SRange& range : m_paneRanges) {
        if (range.xMin.GetValue() <= m_chartRange.xMin.GetValue())
            m_chartRange.xMin = range.xMin;
        if (range.yMin.GetValue() <= m_chartRange.yMin.GetValue())
            m_chartRange.yMin = range.yMin;
        if (range.xMax.GetValue() >= m_chartRange.xMax.GetValue())
            m_chartRange.xMax = range.xMax;
        if (range.yMax.GetValue() >= m_chartRange.yMax.GetValue())
            m_chartRange.yMax = range.yMax;
    }
    if (hasData)
        ComputeAllStatistics(context);
}

// Nested collections are flattened into the same pane by recursion. The curve index restarts at 0
// in each collection, and with it the choice of colours. An element that is null or neither image
// nor collection adds nothing.
void CMQVQuantificationChart::FillPane(PaneData& pane, CNDAImage* element, SRange& range) {
    if (CNDMultiDimImage* image = SingleImageOf(element)) {
        AddCurve(pane, image, 0, range);
    } else if (CNDImageCollection* curves = CurvesOf(element)) {
        for (int32_t j = 0; j < curves->GetCount(); ++j) {
            CNDAImage* member = curves->GetAt(j);
            if (CNDMultiDimImage* curve = SingleImageOf(member))
                AddCurve(pane, curve, j, range);
            else
                FillPane(pane, member, range);
        }
    }
}

void CMQVQuantificationChart::AddCurve(PaneData& pane, CNDMultiDimImage* image, int32_t index,
                                       SRange& range) {
    CNDDimensionSingle first;
    if (!image || !image->GetDimension(0, first))
        return;
    CNDGraphSamples samples(image);
    // The y axis always includes 0.
    double low = 0;
    // Starts from the maximum of the curves added before, so the pane's range grows over all of
    // them. Values from 3 to 8 give 0 to 8; a second curve from -2 to 5 then makes it -2 to 8.
    double high = range.yMax.GetValue();
    for (uint32_t j = 0; j < samples.GetCount(); ++j) {
        low = std::min(low, samples.ValueOf(j));
        high = std::max(high, samples.ValueOf(j));
    }
    const CUnit intensityUnit = image->GetDescription()->GetSampleDescription().GetMaximum().GetUnit();
    range.yMin = CQuantity(std::min(range.yMin.GetValue(), low), intensityUnit);
    range.yMax = CQuantity(high, intensityUnit);
    // The x range is taken over from the curve, not merged, so the last curve added decides it for
    // the pane.
    range.xMin = first.GetRange().GetMinimum();
    range.xMax = first.GetRange().GetMaximum();
    // The data points are marked while nothing runs on the instrument.
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    const bool markers = !application || !application->IsBusy();
    pane.curves.push_back(std::make_unique<CNDGraph>(image, GetCurveColour(index), markers, false));
}

// The index of a curve is also the index of its region. Black is used when several regions are
// counted together, when no region has that index, and for a white region.
COLORREF CMQVQuantificationChart::GetCurveColour(int32_t index) const {
    CMIVContext* context = GetImageViewerContext();
    CROIs* rois = context ? GetCountedROIs(*context) : nullptr;
    if (CountsTheROIsTogether() && rois && rois->GetCount() > 1)
        return RGB(0, 0, 0);
    const CROI* roi = ROIAt(rois, index);
    return roi && !IsWhite(roi->GetColour()) ? roi->GetColour() : RGB(0, 0, 0);
}

std::optional<CMQVQuantificationChart::SPoolRegion>
CMQVQuantificationChart::GetPoolRegion(CROIs* rois, size_t pool) const {
    // Several regions counted together share one pool, so only pool 0 has a region. Its name joins
    // theirs, as in "A + B", and both backgrounds are grey because no single region colour fits.
    if (CountsTheROIsTogether() && rois && rois->GetCount() > 1) {
        if (pool != 0)
            return std::nullopt;
        CString names;
        for (const CROI* roi : *rois)
            names += (names.IsEmpty() ? L"" : L" + ") + roi->GetName();
        return SPoolRegion{names, kLightGrey, kLightGrey};
    }
    const CROI* roi = ROIAt(rois, int32_t(pool));
    if (!roi)
        return std::nullopt;
    // The heading takes the region's colour and the values its tint. For a white region the
    // heading turns grey here, while MakeTintColour does its own replacement of white.
    return SPoolRegion{roi->GetName(), IsWhite(roi->GetColour()) ? kLightGrey : roi->GetColour(),
                       MakeTintColour(roi->GetColour())};
}

void CMQVQuantificationChart::ComputeAllStatistics(CMIVContext& context) {
    // Bounded by the panes actually built, in case the pane count now answers a larger number than
    // it did when they were made.
    for (int32_t i = 0; i < std::min(GetTotalPaneCount(), int32_t(m_panes.size())); ++i) {
        CNDAImage* element = GetResultElement(i);
        std::vector<CParameterPool>& pools = m_panes[size_t(i)].statistics;
        if (CNDMultiDimImage* image = SingleImageOf(element)) {
            ComputeStatistics(pools, *image, context, i, 0);
        } else if (CNDImageCollection* curves = CurvesOf(element)) {
            // Cleared once before the loop and not per curve, because all curves of the pane share
            // this list. Just direct members that are images are measured.
            pools.clear();
            for (int32_t j = 0; j < curves->GetCount(); ++j)
                if (CNDMultiDimImage* curve = SingleImageOf(curves->GetAt(j)))
                    ComputeStatistics(pools, *curve, context, i, j);
        }
    }
}

void CMQVQuantificationChart::GetRanges(CQuantity& xMin, CQuantity& xMax, CQuantity& yMin, CQuantity& yMax,
                                        int32_t pane) const {
    // A negative pane asks for the whole chart, whose y range is returned as measured; only the
    // range of a single pane is rounded below.
    if (pane < 0 || m_paneRanges.empty()) {
        xMin = m_chartRange.xMin;
        xMax = m_chartRange.xMax;
        yMin = m_chartRange.yMin;
        yMax = m_chartRange.yMax;
        return;
    }
    // Panes beyond the bounded table read its last entry: with 4 entries, pane 6 gets entry 3.
    const SRange& range = m_paneRanges[size_t(std::min(pane, int32_t(m_paneRanges.size()) - 1))];
    xMin = range.xMin;
    xMax = range.xMax;
    yMin = range.yMin;
    yMax = range.yMax;
    RoundYRangeOutward(yMin, yMax);
}

// Moves both ends outward to multiples of five units of the smaller decade. With a smaller decade
// of 1, a range of 0 to 128 gives the whole numbers 0 and 12 and becomes -50 to 150.
void CMQVQuantificationChart::RoundYRangeOutward(CQuantity& yMin, CQuantity& yMax) {
    // Multiples of five of the smaller decade, truncating toward zero.
    const int32_t decade = std::min(yMin.GetDecade(), yMax.GetDecade());
    const double scale = std::pow(10.0, decade);
    const double inverse = std::pow(10.0, -decade);
    const int64_t a = Truncated(yMax.GetValue() * inverse);
    const int64_t b = Truncated(yMin.GetValue() * inverse);
    // Both ends get the unit of the maximum; it is read before the maximum is overwritten.
    const CUnit unit = yMax.GetUnit();
    // The extra step leaves room even when the value is a multiple already: 10 becomes 15 at the
    // top, and 0 becomes -5 at the bottom.
    yMax = CQuantity(scale * double((a / 5 + 1) * 5), unit);
    yMin = CQuantity(scale * double((b / 5) * 5 - 5), unit);
}

// The x range is always the computed one. Without a viewer window, or for a pane outside the
// charts the state keeps, the y range is the computed one as well.
void CMQVQuantificationChart::GetAxisRanges(CQuantity& xMin, CQuantity& xMax, CQuantity& yMin,
                                            CQuantity& yMax, int32_t pane) {
    GetRanges(xMin, xMax, yMin, yMax, pane);
    CMIVInteractionModel* window = WindowOf(GetImageViewer());
    if (!window || pane < 0 || pane >= CMIVState::kChartDimensions)
        return;
    CMIVState& state = window->GetState();
    // With manual scaling the stored range replaces the computed one. With automatic scaling the
    // computed range is stored, so a later switch to manual finds the last automatic range unless
    // the state was changed in between.
    if (state.IsManualChartScaling())
        std::tie(yMin, yMax) = state.GetChartRange(pane);
    else
        state.SetChartRange(pane, yMin, yMax);
}

// Panes count only the enabled channels, while the heading shows the channel's own number. With
// channels 0 and 2 enabled out of 3, pane 1 skips channel 1 and reads "chan 3".
CString CMQVQuantificationChart::ChannelHeading(int32_t pane) const {
    CMIVInteractionModel* window = WindowOf(GetImageViewer());
    const int32_t channels = GetImagePaneCount();
    int32_t number = kNoChannelNumber;
    if (window) {
        // The (pane + 1)-th channel of the image that the window shows.
        for (int32_t channel = 0, visible = 0; channel < channels; ++channel)
            if (window->GetState().IsChannelEnabled(channel) && visible++ == pane) {
                number = channel + 1;
                break;
            }
        // A match gives at most the channel count, so a larger number means that no enabled
        // channel belongs to the pane. With the ratio flag set, the pane is headed as physiology
        // instead.
        if (number > channels && (window->GetState().GetOverlayFlags() & CMIVState::kFlagRatio))
            return L"Physiology";
    } else if (pane < channels) {
        number = pane + 1;
    }
    CString heading;
    heading.Format(L"chan %d", number);
    return heading;
}

void CMQVQuantificationChart::FillTable(CGXGridWnd& grid) {
    const std::lock_guard lock(GetViewLock());
    // The previous lock state is kept and put back at the end, so a caller that had already locked
    // the grid finds it still locked.
    const bool wasLocked = grid.LockUpdate(true);
    SGXStyle readOnly;
    readOnly.readOnly = true;
    SGXStyle bold;
    bold.bold = true;
    if (!SupportsStatistics()) {
        grid.SetRowCount(1);
        grid.SetColCount(1);
        grid.SetValueRange(1, 1, L"Statistic not supported in this mode!");
    } else {
        CMIVContext* context = GetImageViewerContext();
        CROIs* rois = context ? GetCountedROIs(*context) : nullptr;
        // The pools of every pane one after the other; a pane without pools takes no columns.
        const int32_t panes = std::min(GetTotalPaneCount(), int32_t(m_panes.size()));
        uint32_t pools = 0;
        uint32_t rows = 1;
        // Every curve's areas, lengths and positions read in one unit each, a position of 0 too.
        CTableQuantityText texts;
        // A pass of its own before anything is written: it finds the table's size, and it collects
        // every quantity, since the common units have to be known before the first value is
        // formatted.
        for (int32_t i = 0; i < panes; ++i) {
            for (const CParameterPool& pool : m_panes[size_t(i)].statistics) {
                // The longest pool sets the height: pools of 5 and 8 values need 10 rows with the
                // two headings.
                rows = std::max(rows, uint32_t(pool.size()) + kHeadingRows);
                for (const CParameter& parameter : pool) {
                    // A parameter with a text of its own is shown by that text, so its value has
                    // no say in the choice of units.
                    if (!parameter.GetText())
                        texts.Add(parameter.GetValue());
                    if (parameter.GetScale())
                        texts.Add(*parameter.GetScale());
                }
            }
            pools += uint32_t(m_panes[size_t(i)].statistics.size());
        }
        grid.SetRowCount(rows);
        // At least one column, even without pools. Two panes with two pools each take 12 columns.
        grid.SetColCount(std::max(pools * kPoolColumns, 1u));
        SGXStyle writable;
        writable.readOnly = false;
        // An earlier fill left the table read-only, so this is lifted before the old contents are
        // cleared and new ones written.
        grid.SetStyleRange(grid.GetTableRange(), writable);
        grid.SetValueRange(grid.GetTableRange(), CString());
        uint32_t column = 1;
        for (int32_t i = 0; i < panes; ++i) {
            const std::vector<CParameterPool>& statistics = m_panes[size_t(i)].statistics;
            // The column runs on across panes. If the first pane has two pools in columns 1 to 3
            // and 4 to 6, the next pane starts at 7.
            for (size_t j = 0; j < statistics.size(); ++j, column += kPoolColumns) {
                const uint32_t last = column + kPoolColumns - 1;
                // The channel is named once per pane, above its first pool.
                if (j == 0)
                    grid.SetValueRange(1, column, ChannelHeading(i));
                // The position of the pool within its pane selects the region, so the pools must
                // stand in the order of the regions.
                const std::optional<SPoolRegion> region = GetPoolRegion(rois, j);
                SGXStyle heading = bold;
                SGXStyle values;
                if (region) {
                    grid.SetValueRange(2, column, region->name + L":");
                    heading.background = region->heading;
                    values.background = region->values;
                } else {
                    // A pane's one pool over whole images says so, as the quantification names it.
                    if (CountsTheROIsTogether() && j == 0 && !rois)
                        grid.SetValueRange(2, column, kWholeFrameHeading);
                    heading.background = kLightGrey;
                    values.background = kLightGrey;
                }
                grid.SetStyleRange(SGXRange::Cells(1, column, 1, last), bold);
                grid.SetStyleRange(SGXRange::Cells(2, column, 2, last), heading);
                const CParameterPool& pool = statistics[j];
                // Without values the range would run from row 3 back to row 2, so an empty pool
                // gets no value style.
                if (!pool.empty())
                    grid.SetStyleRange(
                        SGXRange::Cells(kHeadingRows + 1, column, kHeadingRows + uint32_t(pool.size()), last),
                        values);
                for (size_t k = 0; k < pool.size(); ++k) {
                    const auto row = uint32_t(kHeadingRows + 1 + k);
                    grid.SetValueRange(row, column, pool[k].GetName());
                    grid.SetValueRange(row, column + 1, L"=");
                    const std::optional<CString>& text = pool[k].GetText();
                    // The parameter's own text takes precedence; other values are written in the
                    // units found in the first pass.
                    grid.SetValueRange(row, column + 2, text ? *text : texts.Format(pool[k].GetValue()));
                }
            }
        }
    }
    // Sizes are fitted once all texts are in, because they depend on the longest entry.
    grid.ResizeColWidthsToFit();
    grid.ResizeRowHeightsToFit();
    // The grid's own header row and column stay hidden.
    grid.SetColWidth(0, 0, 0);
    grid.SetRowHeight(0, 0, 0);
    // Set after the last write, so that the fill itself is not hindered while the user cannot edit
    // the finished table.
    grid.SetStyleRange(grid.GetTableRange(), readOnly);
    // The earlier lock state is restored before the redraw is requested.
    grid.LockUpdate(wasLocked);
    grid.Redraw();
}
