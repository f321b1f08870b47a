/*
 * Turns the result images of a quantification into line or bar curves and paints them with axes,
 * grid, titles, event marks, a colour bar and a range marker. SetData and AddImageCurve fill the
 * curves, kept by element number, and UpdateRanges derives from them the ranges that Draw works
 * with. Draw composes the chart in a buffer and also sets the transform and the rectangles that
 * marker placement and scrolling read, so those go by the last painting. Marker positions are
 * written into the quantification's element settings, whose text comes back as the readout.
 */
#include "Applications/quantification/App_DrawGraph.h"

#include "Applications/core/IsBetween.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/core/ReportPicture.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/MirellExperiment.h"
#include "automation/core/SettingStrings.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/windows/ChartValueScale.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/ScrollChartAxis.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/DialogHook.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Starting value for the search of minima and maxima: ordinary data lie well inside it, and with
// no curve the minimum stays above the maximum.
constexpr double kFarAway = 1e36;
// Narrower clients leave no room for the axes and the plot.
constexpr LONG kMinimumWidth = 64;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGridColour = RGB(215, 215, 215);
constexpr int32_t kRequestedTicks = CChartLayout::kMostTicks;
// Limits the count of bins from which the bar width of a long curve is worked out.
constexpr uint32_t kMaxBins = 1000;
constexpr int32_t kColourBarEntries = 4096;

// Process-wide numbers of the proposed export names.
int32_t g_textExports = 0;
int32_t g_jpegExports = 0;
// Counts on without going round and is raised before use, so the first snapshot is Chart_01, while
// the two file counters start at 00.
int32_t g_snapshots = 0;

// The number that follows the counter; the counter then goes round at 100.
int32_t NextWrapping(int32_t& counter) {
    // The old value is handed out, so the numbers run 00, 01 and so on to 99 and then 00 again,
    // which keeps them at two digits.
    const int32_t number = counter;
    counter = (counter + 1) % 100;
    return number;
}

// A quantity that takes no prefix gets 0, and PowerOfTen(0) = 1 then leaves its values as they
// are.
int32_t PrefixDecade(const CQuantity& quantity) {
    return quantity.IsPrefixable() ? quantity.GetDecade() : 0;
}

double PowerOfTen(int32_t exponent) {
    return std::pow(10.0, double(exponent));
}

// A curve keeps the handle, and the image is looked up again when it is needed. Null tells the
// caller that there is no image manager or no such image.
CNDMultiDimImage* ImageOf(LONG handle) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    return images ? images->GetImage(handle) : nullptr;
}

// The colour of a LUT's last entry of 256.
COLORREF LastLutColour(const CNDLUTDescription& lut, COLORREF fallback) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    CNDLookUpTable* table = catalogue ? catalogue->AddLUTReference(lut, 256, false) : nullptr;
    if (!table)
        return fallback;
    BYTE red = 0, green = 0, blue = 0;
    const bool read = table->GetEntryRGB(255, red, green, blue);
    // Each reference taken from the catalogue has to be given back; the colour has already been
    // copied out of the table here.
    catalogue->ReleaseLUTReference(table);
    return read ? RGB(red, green, blue) : fallback;
}

// An empty result means that the operator cancelled, which both exports take as the sign to write
// nothing.
std::wstring ChooseSaveFile(const wchar_t* title, const wchar_t* filter, const CString& proposed) {
    platform::FileDialogOptions options;
    options.open = false;
    options.title = title;
    options.filter = filter;
    options.path = proposed.GetString();
    options.overwritePrompt = true;
    std::wstring path = options.path;
    return platform::DoFileDialog(options, path) == IDOK ? path : std::wstring();
}

} // namespace

// Moves each end outwards by one bin and rounds it up to a whole step of the decade's band. For
// 2.5 to 20 with a bin of 0.5, the span's decade is log10(17.5) = 1.24, the factor is 1, and the
// range becomes ceil(2.0) = 2 to ceil(20.5) = 21.
void RoundBinRange(double& max, double& min, double decade, double binWidth) {
    struct SBand {
        double low;
        bool lowIncluded;
        double high;
        bool highIncluded;
        double factor;
    };
    // The limits are included on one side only, so that neighbouring bands neither overlap nor
    // leave a gap: -3 belongs to the second band and 0 to the fourth. A decade outside all of them
    // leaves the range unchanged, as does the minus infinity that comes from a span of 0.
    static constexpr SBand kBands[] = {
        {-9, false, -6, true, 1e9}, {-6, false, -3, true, 1e6}, {-3, false, 0, false, 1e3},
        {0, true, 3, false, 1},     {3, true, 6, false, 1e-3},  {6, true, 9, false, 1e-6},
        {9, true, 12, false, 1e-9},
    };
    for (const SBand& band : kBands) {
        const bool aboveLow = band.lowIncluded ? decade >= band.low : decade > band.low;
        const bool belowHigh = band.highIncluded ? decade <= band.high : decade < band.high;
        if (aboveLow && belowHigh) {
            const double inverse = 1.0 / band.factor;
            min = std::ceil((min - binWidth) * band.factor) * inverse;
            max = std::ceil((max + binWidth) * band.factor) * inverse;
            return;
        }
    }
}

// Both layers are given the address of the same transform, so setting it once in DrawPlot serves
// the marker, the zoom rectangle and the curves.
CApp_DrawGraph::CApp_DrawGraph(int32_t colourBarMode) : m_colourBarMode(colourBarMode) {
    m_markerLayer.SetScaleTransform(&m_transform);
    m_curveLayer.SetScaleTransform(&m_transform);
}

// The table of the last painted colour bar is still referenced between paintings, so its reference
// goes back to the catalogue here.
CApp_DrawGraph::~CApp_DrawGraph() {
    ClearCurves();
    ReleaseColourBarTable();
}

// The counters belong to the process, so this restarts the numbering for every chart, not for one
// object.
void CApp_DrawGraph::ResetExportCounters() {
    g_textExports = g_jpegExports = g_snapshots = 0;
}

// The quantification is looked up by its id each time instead of being kept as a pointer, since it
// may go while the chart stays. Callers have to expect null.
CApp_Quantification* CApp_DrawGraph::FindQuantification() const {
    CApp_QuantificationManager* manager = GetQuantificationManager();
    return manager ? manager->GetObject(int32_t(m_quantificationId)) : nullptr;
}

// update() alone would leave the painting to the event loop; repaint() does it before returning.
// Callers without a window pass null, and nothing is painted.
void CApp_DrawGraph::Redraw(QWidget* window) {
    if (window) {
        window->update();
        window->repaint();
    }
}

void CApp_DrawGraph::SetData(uint32_t quantificationId, const CLSubject& elements, int32_t curveKind) {
    // Set before any curve is built, because MakeCurve chooses between a line and a bar graph by
    // it.
    m_curveKind = curveKind;
    m_quantificationId = quantificationId;
    m_elements = elements;
    m_valid = false;
    const int32_t count = m_elements.GetParamCount();
    for (int32_t element = 0; element < count; ++element)
        BuildCurves(element);
    // Elements beyond the new count are left from the data before: after going from five elements
    // to three, 3 and 4 have to go. They are collected first because erasing inside the loop over
    // the map would invalidate its iterator.
    std::vector<int32_t> surplus;
    for (const auto& [element, curve] : m_curves)
        if (element >= count)
            surplus.push_back(element);
    for (const int32_t element : surplus)
        RemoveCurves(element);
    // BuildCurves can return early after it has removed curves, and the surplus has gone since, so
    // the ranges are worked out once more at the end.
    UpdateRanges();
}

void CApp_DrawGraph::SetData(const SQuantificationDescription& quantification, const CLSubject& charts,
                             int32_t showOption) {
    SetData(uint32_t(quantification.id), charts,
            showOption > App_Quantification::eGraphCurves ? eBarGraphs : eLineCurves);
}

// An element counts when its key can be read and resolved and the first of its two indices, the
// channel, is the one asked for.
int32_t CApp_DrawGraph::RegionsOfChannel(const CApp_Quantification& quantification, uint32_t channel) const {
    int32_t regions = 0;
    for (int32_t i = 0; i < m_elements.GetParamCount(); ++i) {
        uint32_t key = 0, keys[2] = {0, 0};
        if (m_elements.GetValue(m_elements.GetIdAt(i), key) &&
            quantification.GetElementIndices(key, keys[0], keys[1]) && keys[0] == channel)
            ++regions;
    }
    return regions;
}

void CApp_DrawGraph::BuildCurves(int32_t element) {
    if (element < 0 || element >= m_elements.GetParamCount())
        return;
    // The old curves go before anything is looked up, so an element that can no longer be resolved
    // ends up without curves instead of showing old ones.
    RemoveCurves(element);
    CApp_Quantification* quantification = FindQuantification();
    uint32_t key = 0;
    if (!quantification || !m_elements.GetValue(m_elements.GetIdAt(element), key))
        return;
    std::vector<LONG> handles;
    CNDLUTDescription lut;
    COLORREF colour = 0;
    uint32_t keys[2] = {0, 0};
    if (!quantification->GetElementResult(key, handles, lut, colour) ||
        !quantification->GetElementIndices(key, keys[0], keys[1]))
        return;
    // A curve takes its channel's colour, unless the chart shows several regions of that channel, which
    // their regions' colours tell apart.
    if (m_useLutColour || RegionsOfChannel(*quantification, keys[0]) == 1)
        colour = LastLutColour(lut, colour);
    // There is one stored pair for the whole chart, so the element built last supplies it.
    // DrawPlot uses it when it is asked to show the marker.
    SQuantCalcSettings marker;
    if (quantification->GetElementSettings(keys[0], keys[1], marker)) {
        m_storedMarker[0] = int32_t(marker.marker1);
        m_storedMarker[1] = int32_t(marker.marker2);
    }
    // An element's curves go under its number, which is what lets RemoveCurves drop them by that
    // number.
    for (const LONG handle : handles)
        m_curves.emplace(element, MakeCurve(handle, lut, colour, {keys[0], keys[1]}));
    UpdateRanges();
}

// Adds a curve from an image without asking the quantification. It is built in the curve kind set
// last and gets a default LUT, and it does not first remove the curves already under this number.
void CApp_DrawGraph::AddImageCurve(int32_t element, LONG imageHandle, COLORREF colour,
                                   std::array<uint32_t, 2> keys) {
    m_curves.emplace(element, MakeCurve(imageHandle, CNDLUTDescription(), colour, keys));
    UpdateRanges();
}

// Without an image, a description or a first axis, the curve comes back with neither graph in it;
// UpdateRanges and DrawPlot pass over such a curve.
SApp_GraphCurve CApp_DrawGraph::MakeCurve(LONG imageHandle, const CNDLUTDescription& lut, COLORREF colour,
                                          const std::array<uint32_t, 2>& keys) {
    SApp_GraphCurve curve;
    curve.lut = lut;
    curve.imageHandle = imageHandle;
    CNDMultiDimImage* image = ImageOf(imageHandle);
    CNDDimensionSingle axis;
    if (image && image->GetDescription() && image->GetDimension(0, axis)) {
        curve.keys[0] = keys[0];
        curve.keys[1] = keys[1];
        curve.pointCount = int32_t(axis.GetSize());
        curve.xRange = axis.GetRange();
        // The distance between neighbouring points: 0 to 10 s with 100 points gives 0.1 s.
        // UpdateRanges compares it between curves, and a curve without points gets 0.
        curve.xStep =
            curve.pointCount > 0
                ? std::fabs(curve.xRange.GetMaximum() - curve.xRange.GetMinimum()) / curve.pointCount
                : 0.0;
        // This flag belongs to the chart, so the curve made last decides it.
        m_indexAxis = false;
        if (m_curveKind == eLineCurves) {
            curve.lineGraph = std::make_unique<CNDGraph>(image, colour, true, false);
            curve.lineGraph->SetTransform(&m_transform);
            curve.lineGraph->GetValueRange(curve.yMin, curve.yMax);
        } else if (m_curveKind == eBarGraphs) {
            curve.barGraph = std::make_unique<CNDBarGraph>(image, colour, 0, 0);
            double xMin = curve.xRange.GetMinimum();
            double xMax = curve.xRange.GetMaximum();
            // One bin fewer than there are points, after the limit: 256 points give 255 bins and
            // 5000 give 999. At least one is kept, so that the division below is never by 0.
            const int32_t bins = std::max(int32_t(std::min<uint32_t>(curve.pointCount, kMaxBins)) - 1, 1);
            double width = (xMax - xMin) / bins;
            // An axis that runs from 0 to the count of points merely numbers them. It gets one
            // more step, so 0 to 256 becomes 0 to 257, and DrawAxes then puts a tick at each whole
            // number.
            if (xMin == 0 && xMax == double(curve.pointCount)) {
                m_indexAxis = true;
                xMax += 1;
            } else {
                // On an axis that runs downwards the width comes out negative; RoundBinRange gets
                // it as a positive number.
                if (xMax < xMin)
                    width = -width;
                RoundBinRange(xMax, xMin, std::log10(std::fabs(xMax - xMin)), width);
            }
            // The new ends keep the units of the old ones, since the arithmetic above was done on
            // bare values.
            curve.xRange = CQuantityRange(CQuantity(xMin, curve.xRange.GetMinimum().GetUnit()),
                                          CQuantity(xMax, curve.xRange.GetMaximum().GetUnit()));
            curve.barGraph->GetValueRange(curve.yMin, curve.yMax);
        }
        const CNDSampleDescription& sample = image->GetDescription()->GetSampleDescription();
        // The names and units of the axes are shared by all curves, so those of the last image
        // with an axis are shown.
        m_yName = sample.GetQuantityName();
        m_yUnit = sample.GetRange().GetMaximum().GetUnit();
        m_xUnit = axis.GetRange().GetMaximum().GetUnit();
    }
    return curve;
}

void CApp_DrawGraph::RemoveCurves(int32_t element) {
    m_curves.erase(element);
}

void CApp_DrawGraph::ClearCurves() {
    m_curves.clear();
}

// Works everything out from the curves again, so it also undoes an x range set by ApplyZoom or
// SetXRange. A fixed scale is laid over the data's ranges at the end.
void CApp_DrawGraph::UpdateRanges() {
    m_xMin = m_yMin = CQuantity(kFarAway, CUnit());
    m_xMax = m_yMax = CQuantity(-kFarAway, CUnit());
    m_dataXMin = m_dataYMin = kFarAway;
    m_dataXMax = m_dataYMax = -kFarAway;
    m_valid = false;
    // The range marker stands for a pair of point indices. Curves with different steps would put
    // the same index at different x positions, so the marker is removed when a step differs from
    // the first curve's.
    const double referenceStep = m_curves.empty() ? 0.0 : m_curves.begin()->second.xStep;
    const auto widenX = [this](const SApp_GraphCurve& curve) {
        if (curve.xRange.GetMinimum().GetValue() < m_xMin.GetValue())
            m_xMin = curve.xRange.GetMinimum();
        if (curve.xRange.GetMaximum().GetValue() > m_xMax.GetValue())
            m_xMax = curve.xRange.GetMaximum();
    };
    for (const auto& [element, curve] : m_curves) {
        if (m_curveKind == eLineCurves && curve.lineGraph) {
            m_valid = true;
            // The value axis of line curves includes zero: values from 5 to 9 give 0 to 9, while a
            // minimum of -2 stays -2.
            m_yMin = CQuantity(std::min(m_yMin.GetValue(), std::min(0.0, curve.yMin)), m_yUnit);
            m_yMax = CQuantity(std::max(m_yMax.GetValue(), curve.yMax), m_yUnit);
            widenX(curve);
            // Kept apart from the shown ranges, which a fixed scale may replace below, so that
            // GetDataRanges can still report the extent of the lines.
            m_dataXMin = std::min(m_dataXMin, m_xMin.GetValue());
            m_dataXMax = std::max(m_dataXMax, m_xMax.GetValue());
            m_dataYMin = std::min(m_dataYMin, m_yMin.GetValue());
            m_dataYMax = std::max(m_dataYMax, m_yMax.GetValue());
            m_equalSteps = curve.xStep == referenceStep;
            if (!m_equalSteps)
                RemoveRangeMarker();
        } else if (m_curveKind == eBarGraphs && curve.barGraph) {
            m_valid = true;
            m_yMin = CQuantity(0.0, m_yUnit);
            m_yMax = CQuantity(std::max(m_yMax.GetValue(), curve.yMax), m_yUnit);
            widenX(curve);
        }
    }
    // The scroll axis needs the full extent of the data and so has to get it before a fixed x
    // scale narrows m_xMin and m_xMax.
    if (m_scrollAxis) {
        m_scrollAxis->m_fullMin = m_xMin.GetValue();
        m_scrollAxis->m_fullMax = m_xMax.GetValue();
    }
    // A fixed scale replaces the range found above. Bars stand on the axis, so they start at 0
    // whatever lower limit is set.
    if (!m_scale.m_autoY) {
        m_yMin = CQuantity(m_curveKind == eBarGraphs ? 0.0 : m_scale.m_yLow, m_yUnit);
        m_yMax = CQuantity(m_scale.m_yHigh, m_yUnit);
    }
    if (!m_scale.m_autoX) {
        m_xMin = CQuantity(m_curveKind == eBarGraphs ? 0.0 : m_scale.m_xLow, m_xUnit);
        m_xMax = CQuantity(m_scale.m_xHigh, m_xUnit);
        SetScrollRange(m_scale.m_xLow, m_scale.m_xHigh, true);
    }
    // With a fixed x scale the strip below the plot belongs to the scroll axis and not to the
    // readout; the drawing and the readout go by this flag.
    m_xFixed = !m_scale.m_autoX;
}

void CApp_DrawGraph::SetScaleParams(const SApp_ScaleParams& scale) {
    m_scale = scale;
    UpdateRanges();
    // Scrolling makes sense with a fixed x range only; an automatic one already shows all the
    // data.
    if (m_scrollAxis)
        m_scrollAxis->setVisible(!m_scale.m_autoX);
}

// Names and times are copied, so the table is not needed after this call. Without a valid table
// the chart simply has no marks.
void CApp_DrawGraph::SetEventMarks(int32_t actionId) {
    m_eventMarks.clear();
    CApp_ExperimentActionManager* manager = CApp_ExperimentActionManager::GetInstance();
    const CApp_ExperimentActionTable* table = manager ? manager->GetObject(actionId) : nullptr;
    if (!CApp_ExperimentActionTable::IsValid(table))
        return;
    for (int32_t i = 0; i < table->GetCount(); ++i) {
        const CApp_ExperimentAction& action = table->GetAt(i);
        m_eventMarks.push_back({VeskStringToString(action.m_name), action.m_time});
    }
}

// Returns false when no chart was painted: without a valid curve, in a client that is too narrow,
// or without a buffer. The rectangles of the last painted chart then stay as they were.
bool CApp_DrawGraph::Draw(CDC& dc, const RECT& rect, bool showRangeMarker) {
    m_paintedTexts.clear();
    const RECT client = NormalizedRect(rect);
    if (!m_valid || Width(client) < kMinimumWidth) {
        dc.FillSolidRect(client, kWhite);
        if (!m_valid) {
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(kBlack);
            dc.DrawText(L"No valid Graph", client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        return false;
    }
    // The buffer covers the target from its origin, so that everything keeps client coordinates.
    CDC* buffer = m_buffer.GetDC(dc, client.right, client.bottom, COLORREF(-1));
    if (!buffer)
        return false;
    const SLayout layout = ComputeLayout(*buffer, client);
    m_yLabelColumn = layout.valueLabels;
    m_xLabelBand = layout.xLabels;
    m_plotArea = layout.plot;
    m_readoutBand = layout.readoutBand;
    m_scrollRect = layout.scrollWindow;
    const bool scrollShown = m_scrollAxis && m_xFixed;
    // The background is filled around the plot, which DrawPlot fills itself, and around the shown
    // scroll axis, a control that paints its own area. Restoring the state takes the exclusions
    // off again for the drawing that follows.
    buffer->SaveDC();
    buffer->ExcludeClipRect(layout.plot);
    if (scrollShown)
        buffer->ExcludeClipRect(layout.scrollWindow);
    buffer->FillSolidRect(client, kWhite);
    buffer->RestoreDC(-1);

    DrawPlot(*buffer, layout, showRangeMarker);
    DrawAxes(*buffer, layout);
    DrawTitles(*buffer, layout);
    DrawColourBar(*buffer, layout.colourBar);
    // Drawing into the buffer has to end before its bitmap is copied to the target below.
    m_buffer.ReleaseDC();

    dc.SaveDC();
    if (scrollShown)
        dc.ExcludeClipRect(layout.scrollWindow);
    dc.BitBlt(client.left, client.top, Width(client), Height(client), m_buffer.GetBitmap(), client.left,
              client.top, SRCCOPY);
    dc.RestoreDC(-1);
    // The scroll axis is a separate control, so it is moved to the place that this layout gave it.
    if (m_scrollAxis) {
        m_scrollAxis->setGeometry(layout.scrollWindow.left, layout.scrollWindow.top,
                                  Width(layout.scrollWindow), Height(layout.scrollWindow));
        m_scrollAxis->update();
    }
    return true;
}

CApp_DrawGraph::SLayout CApp_DrawGraph::ComputeLayout(CDC& dc, const RECT& client) const {
    SLayout layout;
    static_cast<SChartLayout&>(layout) = m_chartLayout.LayOut(dc, client, ValueScale(), XTitle(), m_caption);
    const RECT& r = layout.inner;
    const RECT& plot = layout.plot;
    // The scroll window and the readout share the strip of 18 pixels at the bottom; the fixed x
    // scale decides which of them is shown. With an inner bottom at 300 the readout takes 282 to
    // 298 and a colour bar below takes 287 to 295.
    layout.scrollWindow = RECT{plot.left, r.bottom - 18, plot.right, r.bottom};
    layout.readoutBand = RECT{plot.left, r.bottom - 18, plot.right, r.bottom - 2};
    if (m_colourBarMode == eColourBarBelow)
        layout.colourBar = RECT{plot.left, r.bottom - 13, plot.right, r.bottom - 5};
    else if (m_colourBarMode == eColourBarLeft)
        layout.colourBar = RECT{r.left + 5, plot.top, r.left + 15, plot.bottom};
    return layout;
}

void CApp_DrawGraph::DrawPlot(CDC& dc, const SLayout& layout, bool showRangeMarker) {
    const RECT& plot = layout.plot;
    // The first saved state lasts until the end of the method, the second just for the pen and
    // brush of the white background.
    dc.SaveDC();
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, kWhite});
    dc.SelectBrush(LogBrush{false, kWhite});
    dc.Rectangle(plot);
    dc.RestoreDC(-1);

    // The transform has to be set before the marker is snapped and the curves are painted, since
    // both turn values into pixels through it.
    m_transform.SetRect(plot, false);
    const CChartValueScale scale = ValueScale();
    m_transform.SetRanges(m_xMin.GetValue(), m_xMax.GetValue(), scale.GetLowValue(), scale.GetHighValue());
    // On request the marker is put into the layer if it is not there yet, and its pair is set to
    // the stored positions. Snapshots pass false and leave the marker as it is.
    if (showRangeMarker) {
        if (!IsRangeMarkerShown() && EnsureRangeMarker())
            m_markerLayer.AddObject(m_rangeMarker.get(), nullptr);
        if (m_rangeMarker)
            m_rangeMarker->SetPair(m_storedMarker[0], m_storedMarker[1], 0);
    }
    const bool markerHeld = IsRangeMarkerShown();
    if (markerHeld)
        m_rangeMarker->SetTransform(&m_transform);
    for (auto& [element, curve] : m_curves) {
        // The graph was built on the image itself, so a curve whose handle leads to no image any
        // more is not painted.
        if (!ImageOf(curve.imageHandle))
            continue;
        if (m_curveKind == eLineCurves && curve.lineGraph) {
            if (m_rangeMarker) {
                // The graph knows the marker while it is being snapped; SnapMarkerToCurve then
                // decides whether it keeps it. A marker that is not shown is taken from the graph
                // again.
                curve.lineGraph->SetRangeMark(m_rangeMarker.get());
                if (markerHeld)
                    SnapMarkerToCurve(*curve.lineGraph, plot, m_curves.size());
                else
                    curve.lineGraph->SetRangeMark(nullptr);
            }
            m_curveLayer.AddObject(curve.lineGraph.get(), nullptr);
        } else if (m_curveKind == eBarGraphs && curve.barGraph) {
            curve.barGraph->SetIndexMode(m_indexAxis);
            m_curveLayer.AddObject(curve.barGraph.get(), nullptr);
        }
    }
    if (markerHeld)
        m_rangeMarker->Paint(dc);
    // The readout describes a single curve. With several curves or no marker its strip is cleared
    // instead, and with a fixed x scale it is left to the scroll axis.
    if (m_curves.size() == 1 && markerHeld) {
        if (!m_xFixed) {
            dc.SaveDC();
            dc.SelectFont(m_labelFont);
            dc.SetTextAlign(TA_LEFT | TA_TOP);
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(layout.readoutBand.left, layout.readoutBand.top, m_readout.GetString());
            dc.RestoreDC(-1);
        }
    } else if (!m_xFixed) {
        dc.FillSolidRect(layout.readoutBand, kWhite);
    }
    DrawEventMarks(dc, plot);
    DrawGrid(dc, plot, layout.valueTicks);
    if (m_zoomRect && m_markerLayer.ContainsObject(m_zoomRect.get()))
        m_zoomRect->Paint(dc);
    // The curves are painted last, so they lie over the marker, the event marks and the grid.
    m_curveLayer.Paint(dc);
    // The layer holds plain pointers to graphs that the curves own. It is emptied after each
    // painting because the curves may be replaced before the next one.
    m_curveLayer.GetObjectList().RemoveAll();
    // A request to snap holds for one painting.
    m_snapRequest = false;
    dc.RestoreDC(-1);
}

// Hands the marker's pixel edges and point indices to the curve, and writes both back afterwards
// so that they name the same points. If the curve refuses, the marker stays untouched.
void CApp_DrawGraph::SnapMarkerToCurve(CNDGraph& graph, const RECT& plot, size_t curveCount) {
    CRangeControl& marker = *m_rangeMarker;
    int32_t x1 = 0, x2 = 0, index1 = 0, index2 = 0;
    marker.GetEdges(x1, x2);
    marker.GetPair(index1, index2, false);
    const bool dragged = marker.HasMark();
    if (!graph.SnapRangeToData(x1, x2, index1, index2, dragged, !dragged && m_snapRequest))
        return;
    // The marker is shown only if both of its edges lie in the plot, so one that is partly
    // scrolled out disappears as a whole.
    const bool visible = IsBetween(x1, plot.left, plot.right) && IsBetween(x2, plot.left, plot.right);
    marker.SetVisible(visible);
    // With several curves no graph keeps the mark, since it would belong to each of them.
    graph.SetRangeMark(visible && curveCount == 1 ? &marker : nullptr);
    marker.SetPair(index1, index2, 0);
    marker.SetLeft(x1);
    marker.SetRight(x2);
    if (!dragged)
        marker.Update();
}

CChartValueScale CApp_DrawGraph::ValueScale() const {
    return CChartValueScale(m_yMin, m_yMax);
}

// The grid is drawn with the same axis object as the axes: its lines are ticks as long as the plot
// is wide or high, without labels or minor ticks.
void CApp_DrawGraph::DrawGrid(CDC& dc, const RECT& plot, int32_t valueTicks) {
    const LONG width = Width(plot);
    const LONG height = Height(plot);
    m_axis.SetDefaults();
    m_axis.m_tickDirection = POINT{-width, 0};
    m_axis.m_labelArea = plot;
    m_axis.m_tickLength = width;
    m_axis.m_color = kGridColour;
    m_axis.m_centredTicks = false;
    m_axis.m_drawLabels = false;
    m_axis.m_drawMinorTicks = false;
    // The plot's top is the room above the highest value, no value of its own.
    m_axis.m_drawEnd = false;
    ValueScale().ApplyTo(m_axis, POINT{plot.right, plot.bottom}, POINT{plot.right, plot.top}, valueTicks);
    m_axis.Draw(dc);

    // The values are scaled so that the labels count in the prefixed unit: with a decade of -3 a
    // maximum of 0.02 becomes 20. DrawAxes scales the x axis in the same way, which keeps its
    // ticks on the grid lines.
    const int32_t e = PrefixDecade(m_xMax);
    m_axis.m_drawEnd = true;
    m_axis.m_start = POINT{plot.left, plot.top};
    m_axis.m_end = POINT{plot.right, plot.top};
    // The x axis keeps the full count of ticks; the y axis's count follows the plot's height.
    m_axis.m_tickCount = kRequestedTicks;
    m_axis.SetAutoTicks(true);
    m_axis.m_min = m_xMin.GetValue() * PowerOfTen(-e);
    m_axis.SetMax(m_xMax.GetValue() * PowerOfTen(-e));
    m_axis.m_tickDirection = POINT{0, height};
    m_axis.m_tickLength = height;
    m_axis.Draw(dc);
}

void CApp_DrawGraph::DrawAxes(CDC& dc, const SLayout& layout) {
    RECT column = NormalizedRect(layout.valueLabels);
    column.right -= 1;
    RECT band = NormalizedRect(layout.xLabels);
    band.right -= 1;

    m_chartLayout.DrawValueAxis(dc, m_axis, ValueScale(), layout, column.right, column, true);
    // Both axes are drawn with m_axis, so the labels of this one are copied before the x axis is
    // drawn with it.
    KeepAxisLabels();

    // Times read to the millisecond.
    m_axis.m_decimals = m_xMax.GetUnitText() == CString(L"s") ? 3 : 2;
    const int32_t e = PrefixDecade(m_xMax);
    m_axis.m_drawEnd = true;
    m_axis.m_start = POINT{band.left, band.top};
    m_axis.m_end = POINT{band.right, band.top};
    m_axis.m_tickCount = kRequestedTicks;
    m_axis.SetAutoTicks(true);
    m_axis.m_min = m_xMin.GetValue() * PowerOfTen(-e);
    m_axis.SetMax(m_xMax.GetValue() * PowerOfTen(-e));
    m_axis.m_tickDirection = POINT{0, 2};
    m_axis.m_labelArea = band;
    // An axis that counts points gets a tick at each whole number instead of a spacing chosen from
    // the range.
    if (m_indexAxis) {
        m_axis.SetAutoTicks(false);
        m_axis.m_majorSpacing = 1.0;
    }
    m_axis.Draw(dc);
    KeepAxisLabels();
}

void CApp_DrawGraph::KeepAxisLabels() {
    for (const C2DAxis::SLabel& label : m_axis.DrawnLabels())
        m_paintedTexts.push_back(SPaintedText{label.text, label.box});
}

// The title is just the unit, or "Ch" for numbered points without one. ComputeLayout and
// DrawTitles both take it from here, so the room reserved fits the text that is painted.
CString CApp_DrawGraph::XTitle() const {
    CString number, unit;
    m_xMax.FormatValue(number, unit, CQuantity::kModeAuto, PrefixDecade(m_xMax), 5, 2);
    if (unit.IsEmpty() && m_indexAxis)
        unit = L"Ch";
    return ChartAxisTitle(CString(), unit);
}

void CApp_DrawGraph::DrawTitles(CDC& dc, const SLayout& layout) {
    // The value axis's title names the quantity and the factor the labels count in, as the image window's
    // charts do.
    const CString valueTitle = ChartAxisTitle(m_yName, ValueScale().GetUnitText());
    for (const SChartText& text :
         m_chartLayout.DrawTitles(dc, layout, valueTitle, XTitle(), m_caption, m_captionColour))
        m_paintedTexts.push_back(SPaintedText{text.text, text.place});
}

void CApp_DrawGraph::ReleaseColourBarTable() {
    if (m_colourBarTable)
        if (CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance())
            catalogue->ReleaseLUTReference(m_colourBarTable);
    // Cleared even if the catalogue is already gone, so that a second call does nothing.
    m_colourBarTable = nullptr;
}

void CApp_DrawGraph::DrawColourBar(CDC& dc, const RECT& rect) {
    if (m_curves.empty() || IsRectEmpty(rect))
        return;
    // The table of the last painting goes back first, since m_colourBarTable can hold one
    // reference. The new table comes from the first curve's LUT, which stands for the whole chart.
    ReleaseColourBarTable();
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    m_colourBarTable =
        catalogue ? catalogue->AddLUTReference(m_curves.begin()->second.lut, kColourBarEntries, false)
                  : nullptr;
    if (!m_colourBarTable)
        return;
    const bool horizontal = Width(rect) > Height(rect);
    const auto count = int32_t(m_colourBarTable->GetEntryCount());
    // The bar is built one pixel thick with a pixel for each entry, and StretchBlt then fits it to
    // the rectangle.
    QImage bar(horizontal ? count : 1, horizontal ? 1 : count, QImage::Format_RGB32);
    for (int32_t i = 0; i < count; ++i) {
        BYTE red = 0, green = 0, blue = 0;
        m_colourBarTable->GetEntryRGB(uint32_t(i), red, green, blue);
        bar.setPixel(horizontal ? i : 0, horizontal ? 0 : i, qRgb(red, green, blue));
    }
    dc.StretchBlt(rect.left, rect.top, Width(rect), Height(rect), bar, 0, 0, bar.width(), bar.height(),
                  SRCCOPY);
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, kBlack});
    // Only the outline is wanted here; a filled rectangle would cover the bar just painted.
    dc.SelectBrush(LogBrush{true});
    dc.Rectangle(rect);
    dc.RestoreDC(-1);
}

void CApp_DrawGraph::DrawEventMarks(CDC& dc, const RECT& plot) const {
    dc.SaveDC();
    dc.SelectFont(m_verticalFont);
    dc.SelectPen(LogPen{PS_DOT, 1, kBlack});
    dc.SetBkMode(TRANSPARENT);
    for (const SEventMark& mark : m_eventMarks) {
        const auto x = int32_t(m_transform.XToPixel(mark.position));
        const SIZE size = dc.GetTextExtent(mark.text.GetString());
        // A mark outside the shown x range is left out, as its text would run into the axes.
        if (!IsBetween(x, plot.left, plot.right))
            continue;
        // The text stands upright, so its length cx counts along the height and it is centred in
        // it. In a plot 200 high, a text of 80 starts 60 above the bottom, and the dotted line
        // fills those 60.
        const LONG y = plot.bottom - (Height(plot) - size.cx) / 2;
        dc.TextOut(x, y, mark.text.GetString());
        dc.MoveTo(x, plot.bottom);
        dc.LineTo(x, y);
    }
    dc.RestoreDC(-1);
}

bool CApp_DrawGraph::EnsureRangeMarker() {
    if (!m_rangeMarker)
        m_rangeMarker = std::make_unique<CRangeControl>();
    return true;
}

CRangeControl* CApp_DrawGraph::GetRangeControl() {
    EnsureRangeMarker();
    return m_rangeMarker.get();
}

// A marker that exists is not yet shown: what counts is whether it is in the marker layer. It
// keeps its positions while it is out of it.
bool CApp_DrawGraph::IsRangeMarkerShown() const {
    return m_rangeMarker && m_markerLayer.ContainsObject(m_rangeMarker.get());
}

// The point decides just whether the click fell into the plot as last painted; the marker's
// position does not come from it. True means that the marker was added now, so a second click
// while it is shown gives false.
bool CApp_DrawGraph::PlaceRangeMarker(int32_t x, int32_t y) {
    if (m_curveKind == eBarGraphs) {
        RemoveRangeMarker();
        return false;
    }
    if (m_curveKind != eLineCurves || !m_equalSteps || !m_rangeMarker)
        return false;
    if (!PtInRect(m_plotArea, POINT{x, y}) || IsRangeMarkerShown())
        return false;
    m_markerLayer.AddObject(m_rangeMarker.get(), nullptr);
    return true;
}

bool CApp_DrawGraph::AcceptNewMarker(POINT point) {
    // PlaceRangeMarker refuses when there is no marker object, so one is made first.
    EnsureRangeMarker();
    return PlaceRangeMarker(point.x, point.y);
}

void CApp_DrawGraph::RemoveRangeMarker() {
    if (!IsRangeMarkerShown())
        return;
    m_markerLayer.RemoveObject(m_rangeMarker.get());
    // Reported after the marker has left the layer, because ReportMarkers reads from the layer
    // whether the two-point evaluation is on.
    ReportMarkers(kAnyKey, true);
}

void CApp_DrawGraph::ApplyMarkerPositions(QWidget* window, int32_t first, int32_t second, bool show, bool all,
                                          uint32_t key) {
    // Unless all are meant, the key has to be the channel of the first curve, which speaks for the
    // whole chart.
    if (m_curves.empty() || (!all && m_curves.begin()->second.keys[0] != key) || !m_rangeMarker ||
        !m_equalSteps || !window)
        return;
    // A hidden marker is added even if it is to be switched off next: RemoveRangeMarker reports
    // nothing for a marker that is not shown, and the quantification would not learn that it is
    // off.
    if (!IsRangeMarkerShown()) {
        m_rangeMarker->SetPair(first, second, 0);
        m_markerLayer.AddObject(m_rangeMarker.get(), window);
    }
    if (!show) {
        RemoveRangeMarker();
    } else {
        m_rangeMarker->SetPair(first, second, 0);
        UpdateMarkerReadout(window);
    }
    Redraw(window);
}

void CApp_DrawGraph::PlaceMarker(QWidget* window, const SApp_RangeParams& range) {
    // A negative index stands for no marker and switches it off whatever channel the chart shows.
    const bool shown = range.m_index >= 0;
    ApplyMarkerPositions(window, range.m_start, range.m_end, shown, !shown, uint32_t(range.m_index));
}

void CApp_DrawGraph::ReportMarkers(uint32_t key, bool all) {
    CApp_Quantification* quantification = FindQuantification();
    if (!quantification)
        return;
    const bool active = IsRangeMarkerShown();
    for (const auto& [element, curve] : m_curves) {
        if (!all && curve.keys[0] != key)
            continue;
        // The settings are read first and written back with the marker's fields replaced, so that
        // the other fields keep their values.
        SQuantCalcSettings marker;
        if (!quantification->GetElementSettings(curve.keys[0], curve.keys[1], marker))
            continue;
        int32_t first = 0, second = 0;
        if (m_rangeMarker)
            m_rangeMarker->GetPair(first, second, true);
        marker.channel = curve.keys[0];
        marker.roi = curve.keys[1];
        marker.marker1 = uint32_t(first);
        marker.marker2 = uint32_t(second);
        marker.rangeStart = 0;
        // The range covers the whole line, given by its last point's index: 99 for 100 points. A
        // curve without a line graph gets 0.
        marker.rangeEnd = curve.lineGraph && curve.lineGraph->GetPointCount() > 0
                              ? curve.lineGraph->GetPointCount() - 1
                              : 0;
        marker.twoPointEnabled = active ? 1 : 0;
        quantification->SetElementSettings(marker);
    }
}

void CApp_DrawGraph::UpdateMarkerReadout(QWidget* window) {
    CApp_Quantification* quantification = FindQuantification();
    // With a fixed x scale there is no place for the readout, so this returns without repainting.
    if (!quantification || !m_rangeMarker || m_xFixed)
        return;
    if (m_curves.size() == 1) {
        const SApp_GraphCurve& curve = m_curves.begin()->second;
        SQuantCalcSettings marker;
        // The text is the one kept in the quantification's settings, so new positions have to be
        // reported before it can show them.
        if (quantification->GetElementSettings(curve.keys[0], curve.keys[1], marker))
            m_readout = marker.text;
    }
    Redraw(window);
}

// Without a shown marker the state is left as the caller filled it.
void CApp_DrawGraph::GetMarkerState(SApp_RangeParams& state) const {
    if (!IsRangeMarkerShown())
        return;
    m_rangeMarker->GetPair(state.m_start, state.m_end, false);
    if (!m_curves.empty())
        state.m_index = int32_t(m_curves.begin()->second.keys[0]);
}

void CApp_DrawGraph::EnsureZoomRect() {
    if (!m_zoomRect)
        m_zoomRect = std::make_unique<CLZoomIn>();
}

void CApp_DrawGraph::ShowZoomRect() {
    if (m_zoomRect && !m_markerLayer.ContainsObject(m_zoomRect.get()))
        m_markerLayer.AddObject(m_zoomRect.get(), nullptr);
}

void CApp_DrawGraph::HideZoomRect() {
    if (m_zoomRect && m_markerLayer.ContainsObject(m_zoomRect.get()))
        m_markerLayer.RemoveObject(m_zoomRect.get());
}

void CApp_DrawGraph::ZoomOn() {
    EnsureZoomRect();
    ShowZoomRect();
}

// Takes the x range of the selection and leaves the y range alone. The transform follows at once,
// but the repainting is left to the caller, and the next UpdateRanges undoes the zoom.
void CApp_DrawGraph::ApplyZoom() {
    SZoomRange selection;
    if (!m_zoomRect || !m_zoomRect->GetCurrentRange(selection))
        return;
    m_xMin.SetValue(selection.xMin);
    m_xMax.SetValue(selection.xMax);
    const CChartValueScale scale = ValueScale();
    m_transform.SetRanges(m_xMin.GetValue(), m_xMax.GetValue(), scale.GetLowValue(), scale.GetHighValue());
}

void CApp_DrawGraph::GetDataRanges(double& xMin, double& xMax, double& yMin, double& yMax) const {
    xMin = m_dataXMin;
    xMax = m_dataXMax;
    yMin = m_dataYMin;
    yMax = m_dataYMax;
}

void CApp_DrawGraph::SetXRange(QWidget* window, const CQuantityRange& range) {
    m_xMin.SetValue(range.GetMinimum().GetValue());
    m_xMax.SetValue(range.GetMaximum().GetValue());
    Redraw(window);
}

void CApp_DrawGraph::ApplyXRange(double low, double high) {
    // Passing no window sets the range without repainting.
    SetXRange(nullptr, CQuantityRange(CQuantity(low, m_xUnit), CQuantity(high, m_xUnit)));
}

void CApp_DrawGraph::SetScrollRange(double minimum, double maximum, bool apply) {
    if (!apply || !m_scrollAxis)
        return;
    // The rectangle is that of the last painted plot, so before the first painting the scroll axis
    // has no real size to go by.
    m_scrollAxis->m_plotRect = m_transform.m_deviceRect;
    m_scrollAxis->m_viewMin = minimum;
    m_scrollAxis->m_viewMax = maximum;
    m_scrollAxis->Setup();
}

// Positions run from 0 to 100; others are ignored, not moved to the nearest end.
void CApp_DrawGraph::SetScrollPosition(int32_t position) {
    if (position < 0 || position > 100 || !m_scrollAxis)
        return;
    m_scrollAxis->setSliderPosition(position);
    m_scrollAxis->update();
}

void CApp_DrawGraph::GetAxisInfo(SApp_SSIInfo& info) const {
    info.m_xUnitText = m_xMax.GetUnitText();
    info.m_yUnitText = m_yMax.GetUnitText();
    info.m_xDecade = PrefixDecade(m_xMax);
    info.m_yDecade = PrefixDecade(m_yMax);
    info.m_xUnit = m_xMax.GetUnit();
    info.m_yUnit = m_yMax.GetUnit();
}

void CApp_DrawGraph::ExportAsText() {
    CString proposed;
    // The number is taken before the dialog opens, so a cancelled export uses it up as well.
    proposed.Format(L"quantification_%02d.txt", int(NextWrapping(g_textExports)));
    const std::wstring path = ChooseSaveFile(L"Export Quantifications as Text File",
                                             L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", proposed);
    if (path.empty() || m_curves.empty())
        return;
    if (const CApp_Quantification* quantification = FindQuantification())
        quantification->Export(std::filesystem::path(path), true);
}

// Paints the chart at a fixed size, independent of the window. It either saves it as a JPEG where
// the operator chooses or adds it as an image to the active experiment.
void CApp_DrawGraph::SnapshotChart(bool toFile) {
    const RECT area{0, 0, kSnapshotSize[0], kSnapshotSize[1]};
    CApp_BitmapDraw bitmap;
    if (toFile) {
        CString proposed;
        proposed.Format(L"chart_quantification_%02d.jpg", int(NextWrapping(g_jpegExports)));
        const std::wstring path = ChooseSaveFile(L"Save Quantification Chart as Image",
                                                 L"JPEG Files (*.jpg)|*.jpg|All Files (*.*)|*.*||", proposed);
        if (path.empty())
            return;
        if (QImage* surface = bitmap.Create(kSnapshotSize[0], kSnapshotSize[1], 0)) {
            {
                // The inner block ends the painting on the surface before it is saved.
                CDC dc(*surface);
                Draw(dc, area, false);
            }
            bitmap.SaveAsJPEG(CString(path.c_str()));
        }
        return;
    }
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CMirellExperiment* experiment = application ? application->GetActiveExperiment() : nullptr;
    // Without an active experiment no surface is made and the snapshot is dropped.
    QImage* surface = experiment ? bitmap.Create(kSnapshotSize[0], kSnapshotSize[1], 0) : nullptr;
    if (!surface)
        return;
    {
        CDC dc(*surface);
        Draw(dc, area, false);
    }
    std::unique_ptr<CNDMultiDimImage> image = bitmap.CreateImage();
    if (!image)
        return;
    CString name;
    name.Format(L"Chart_%02d", int(++g_snapshots));
    image->SetNameAndComment(name, L"Snapshot of all panes");
    // release() gives the image up to the experiment, so it is named before this and not used
    // after.
    experiment->AddImage(image.release(), 0);
    application->UpdateGUI();
}

namespace {

// The graph layouters' chart, from start-up on.
const bool g_chartRegistered = [] {
    // Runs while the program's static objects are set up. The argument that the layouter passes
    // becomes the chart's colour bar mode.
    CApp_GraphChart::SetCreator([](int argument) { return std::make_unique<CApp_DrawGraph>(argument); });
    return true;
}();

} // namespace
