#include "Applications/core/QuantificationViews.h"

#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"
#include "viewer/ndtools/NDGraphs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEmptyExtent = 1e36;

// The y range of a pane without data: 0 to 0.256 against x 0 to 0.1, dimensionless.
constexpr double kNoDataX = 0.1;
constexpr double kNoDataY = 0.256;

// Toward zero, within what an integer holds (an empty pane spans +-1e36).
int64_t Truncated(double value) {
    constexpr double kLimit = 9e18;
    return int64_t(std::clamp(value, -kLimit, kLimit));
}

} // namespace

COLORREF MakeTintColour(COLORREF colour) {
    constexpr double kDepth = 35.0;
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

CMQVQuantificationChart::~CMQVQuantificationChart() {
    ClearDisplay();
}

void CMQVQuantificationChart::DestroyImage(CNDAImage* image) {
    if (image)
        image->Destroy();
}

CMQVQuantificationChart::SRange CMQVQuantificationChart::EmptyRange() {
    return {CQuantity(kEmptyExtent, CUnit()), CQuantity(-kEmptyExtent, CUnit()),
            CQuantity(kEmptyExtent, CUnit()), CQuantity(-kEmptyExtent, CUnit())};
}

CNDAImage* CMQVQuantificationChart::GetResultElement(int32_t index) const {
    if (index < 0)
        return m_result.get();
    CNDImageCollection* collection = m_result ? m_result->AsImageCollection() : nullptr;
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

void CMQVQuantificationChart::Analyse(CMIVContext& context, CMIVProgressReporter* progress) {
    // The curves draw the old result's images: they go before it.
    ClearDisplay();
    if (NeedsNewResult(context) || !m_result)
        m_result.reset(CreateResult(context));
    if (m_result && !ComputeResult(context, *m_result, progress))
        m_result.reset();
}

void CMQVQuantificationChart::ClearDisplay() {
    m_panes.clear();
    m_paneRanges.clear();
}

void CMQVQuantificationChart::UpdateDisplay(CMIVContext& context) {
    ClearDisplay();
    CNDImageCollection* analysed = context.GetStage3Collection();
    m_imagePaneCount = analysed ? analysed->GetCount() : 1;
    const int32_t count = GetTotalPaneCount();
    m_panes.resize(size_t(std::max(count, 0)));
    // The per-pane tables are bounded; panes beyond them share the last one's place.
    m_paneRanges.resize(std::min(m_panes.size(), size_t(kMaxRangePanes)));
    CNDAImage* first = GetResultElement(0);
    const bool hasData = first && (first->AsMultiDimImage() || (CurvesOf(first) && !first->IsEmpty()));
    for (int32_t i = 0; i < count; ++i) {
        SRange range = EmptyRange();
        if (hasData) {
            FillPane(m_panes[size_t(i)], GetResultElement(i), range);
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
        ComputeAllStatistics();
}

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
    double high = range.yMax.GetValue();
    for (uint32_t j = 0; j < samples.GetCount(); ++j) {
        low = std::min(low, samples.ValueOf(j));
        high = std::max(high, samples.ValueOf(j));
    }
    const CUnit intensityUnit = image->GetDescription()->GetSampleDescription().GetMaximum().GetUnit();
    range.yMin = CQuantity(std::min(range.yMin.GetValue(), low), intensityUnit);
    range.yMax = CQuantity(high, intensityUnit);
    range.xMin = first.GetRange().GetMinimum();
    range.xMax = first.GetRange().GetMaximum();
    pane.curves.push_back(std::make_unique<CNDGraph>(image, GetCurveColour(index), true, false));
}

void CMQVQuantificationChart::ComputeAllStatistics() {
    for (int32_t i = 0; i < std::min(GetTotalPaneCount(), int32_t(m_panes.size())); ++i) {
        CNDAImage* element = GetResultElement(i);
        std::vector<CParameterPool>& pools = m_panes[size_t(i)].statistics;
        if (CNDMultiDimImage* image = SingleImageOf(element)) {
            ComputeStatistics(pools, *image, i, 0);
        } else if (CNDImageCollection* curves = CurvesOf(element)) {
            pools.clear();
            for (int32_t j = 0; j < curves->GetCount(); ++j)
                if (CNDMultiDimImage* curve = SingleImageOf(curves->GetAt(j)))
                    ComputeStatistics(pools, *curve, i, j);
        }
    }
}

void CMQVQuantificationChart::GetRanges(CQuantity& xMin, CQuantity& xMax, CQuantity& yMin, CQuantity& yMax,
                                        int32_t pane) const {
    if (pane < 0 || m_paneRanges.empty()) {
        xMin = m_chartRange.xMin;
        xMax = m_chartRange.xMax;
        yMin = m_chartRange.yMin;
        yMax = m_chartRange.yMax;
        return;
    }
    const SRange& range = m_paneRanges[size_t(std::min(pane, int32_t(m_paneRanges.size()) - 1))];
    xMin = range.xMin;
    xMax = range.xMax;
    // Outward to multiples of five of the smaller decade, truncating toward zero.
    const int32_t decade = std::min(range.yMin.GetDecade(), range.yMax.GetDecade());
    const double scale = std::pow(10.0, decade);
    const int64_t a = Truncated(range.yMax.GetValue() / scale);
    const int64_t b = Truncated(range.yMin.GetValue() / scale);
    yMax = CQuantity(scale * double((a / 5 + 1) * 5), range.yMax.GetUnit());
    yMin = CQuantity(scale * double((b / 5) * 5 - 5), range.yMax.GetUnit());
}
