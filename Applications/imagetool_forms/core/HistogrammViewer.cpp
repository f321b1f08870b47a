/*
 * Turns an image into one small histogram graph per channel and paints the graphs with interval
 * marks in a single chart. SetImage does the counting, reduces each channel to 256 bins and keeps
 * the results in m_histograms, so that painting never counts samples. paintEvent builds the chart
 * anew each time from m_histograms and the intervals that others fill through GetIntervals. Image
 * id, sample stamp and display flag together decide whether the kept graphs still hold.
 */
#include "Applications/imagetool_forms/core/HistogrammViewer.h"

#include "foundation/gui/ChartView.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/Marks.h"
#include "foundation/gui/ScaleTransform.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/ImageHistogramCache.h"
#include "platform/dc/DC.h"
#include "viewer/ndtools/NDGraphs.h"

#include <algorithm>
#include <limits>

namespace {

// The histogram store's channels have 256 bins; the marks stand at the bounds times the last bin.
constexpr int32_t kBinsOf256 = 2;
constexpr double kLastBin = 255.0;
constexpr COLORREF kGraphColours[] = {RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0)};

COLORREF MarkColour(uint32_t channel) {
    // The first three channels share their graph's colour; from the fourth on the mark is grey,
    // while the fourth graph is black.
    return channel < 3 ? kGraphColours[channel] : RGB(128, 128, 128);
}

} // namespace

CHistogrammViewer::CHistogrammViewer(QWidget* parent) : QWidget(parent) {}

CHistogrammViewer::~CHistogrammViewer() = default;

void CHistogrammViewer::SetImage(CNDMultiDimImage* image, bool logarithmic) {
    const CImageAnalyser analyser(image);
    int32_t kind = 0;
    if (!analyser.IsImageValid() || !analyser.GetDataType(kind) || kind != NDSampleKind::Single) {
        m_histograms.clear();
        m_lastImageId = 0;
        return;
    }
    // A stamp of 0 is not known: the samples are counted again.
    const uint32_t stamp = image->GetSampleStamp();
    // An empty store never counts as up to date, so an image whose histograms could not be had is
    // tried again on the next call.
    if (image->GetID() == m_lastImageId && stamp != 0 && stamp == m_lastSampleStamp &&
        logarithmic == m_lastDisplayFlag && !m_histograms.empty())
        return;
    m_lastImageId = image->GetID();
    m_lastSampleStamp = stamp;
    m_lastDisplayFlag = logarithmic;
    m_histograms.clear();
    const CImageHist* histograms = GetImageHistograms(nullptr, image);
    if (!histograms || histograms->GetChannelCount() < 1)
        return;
    for (int32_t channel = 0; channel < histograms->GetChannelCount(); ++channel) {
        const SHistogramData* counted = histograms->GetHistogram(channel);
        std::unique_ptr<SHistogramData> reduced = counted ? counted->Rebin(kBinsOf256) : nullptr;
        if (!reduced)
            return;
        reduced->ComputeValues();
        std::unique_ptr<CNDMultiDimImage> graph = SHistogramData::CreateHistogramImage(*reduced, logarithmic);
        if (!graph)
            return;
        m_histograms.push_back(std::move(graph));
    }
}

void CHistogrammViewer::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    const RECT client{0, 0, width(), height()};
    CLChartView chart;
    CLScaleTransform transform;
    chart.SetBackgroundColor(RGB(255, 255, 255));
    chart.SetScaleTransform(&transform);
    // Owns the marks and graphs for this one paint; the chart is handed plain pointers to them.
    std::vector<std::unique_ptr<CLGrObject>> made;
    // A new image's histograms may come before its intervals: marks for as many as both hold.
    for (size_t i = 0; i < m_histograms.size() && i < m_intervals.size(); ++i) {
        auto mark = std::make_unique<CLGrXIntervallMark>();
        const SThresholdRange& interval = m_intervals[i];
        // Bounds are fractions of the last bin: 0.2 to 0.6 puts the mark at 51 to 153 on the bin
        // axis.
        mark->SetPoints(CQuantity(interval.lower * kLastBin, CUnit()), CQuantity(),
                        CQuantity(interval.upper * kLastBin, CUnit()), CQuantity());
        const COLORREF colour = MarkColour(interval.channel);
        mark->SetColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        chart.AddObject(mark.get(), this);
        made.push_back(std::move(mark));
    }
    // Starting from the opposite extremes lets the first graph set both values; all graphs then
    // share one vertical scale.
    double minimum = std::numeric_limits<double>::max();
    double maximum = std::numeric_limits<double>::lowest();
    for (size_t i = 0; i < m_histograms.size(); ++i) {
        auto graph = std::make_unique<CNDGraph>(m_histograms[i].get(), kGraphColours[i % 4], false, false);
        double low = 0.0;
        double high = 0.0;
        graph->GetValueRange(low, high);
        minimum = std::min(minimum, low);
        maximum = std::max(maximum, high);
        chart.AddObject(graph.get(), this);
        made.push_back(std::move(graph));
    }
    if (!m_histograms.empty()) {
        CNDDimensionSingle bins;
        m_histograms.front()->GetDimension(0, bins);
        // Counts start at none: an even histogram, whose smallest count is its largest, lies above the
        // bottom edge rather than along it.
        transform.SetRanges(bins.GetOrigin().GetValue(),
                            bins.GetOrigin().GetValue() + bins.GetLength().GetValue(), std::min(minimum, 0.0),
                            maximum * 1.05);
    }
    transform.SetRect(client, false);
    chart.DrawClient(*this, dc);
    DrawBevel(dc, client, 1, false, RGB(255, 255, 255), RGB(0, 0, 0));
    // The objects are taken out while they still exist: made is declared after chart and is
    // therefore destroyed before it, which would leave the chart holding dangling pointers.
    for (const std::unique_ptr<CLGrObject>& object : made)
        chart.RemoveObject(object.get());
}
