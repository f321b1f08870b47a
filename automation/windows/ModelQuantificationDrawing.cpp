// The quantification view's charts: one pane per chart pane with its grid, curves, marks, tick
// labels, axis titles, colour bar and title.

#include "Applications/core/QuantificationViews.h"
#include "automation/windows/ChartValueScale.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "foundation/gui/ChartView.h"
#include "foundation/gui/Marks.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "render3d/core/XAxisMark.h"
#include "store/client/VeskMemoryAccess.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGridColour = RGB(215, 215, 215);
// Used for the grid's vertical lines and again for the x labels in DrawAxes, so that both are laid
// out for the same number of ticks.
constexpr int32_t kGridTicks = CChartLayout::kMostTicks;
// A raster picture of a printed pane has at most this many pixels on its longer side and in area.
constexpr int32_t kMaxPrintSide = 1000;
constexpr int64_t kMaxPrintArea = 3000000;

// Puts the corners in order, so that Width and Height, which are signed, cannot come out negative:
// left 10, top 50, right 5, bottom 20 becomes 5, 20, 10, 50.
RECT Normalised(const RECT& rect) {
    return RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

int32_t Width(const RECT& rect) {
    return rect.right - rect.left;
}

int32_t Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

double PowerOfTen(int32_t exponent) {
    return std::pow(10.0, exponent);
}

// The first dimension's kind code and range of a curve image.
CString FirstDimensionCode(CNDMultiDimImage* image) {
    // The code is empty when there is no image or no first dimension.
    CNDDimensionSingle first;
    return image && image->GetDimension(0, first) ? first.GetDegreeOfFreedom().GetCode() : CString();
}

// The quantity is formatted for its unit alone and the number is thrown away.
CString UnitAtDecade(const CQuantity& quantity) {
    CString number;
    CString unit;
    quantity.FormatValue(number, unit, CQuantity::kModeAuto, 0, 5, 2);
    return unit;
}

// The look-up table's entries as a bar of colours, the first at the left (wide) or at the bottom.
QImage ColourBarOf(CNDMultiDimImage& lut, bool horizontal) {
    CNDDimensionSingle first;
    if (!lut.GetDimension(0, first) || first.GetSize() == 0)
        return {};
    // The access is held until the bar is finished, since entries points into its memory.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(lut.GetDataPointer(KetraVessamo::VeskFlushSync));
    const uint32_t count = first.GetSize();
    // Guards the reads below: 256 entries need 1024 bytes, and a shorter block gives no bar.
    if (!access || access->GetSize() < size_t(count) * sizeof(uint32_t))
        return {};
    const auto* entries = reinterpret_cast<const uint32_t*>(access->GetMemoryPtr());
    QImage bar = horizontal ? QImage(int(count), 1, QImage::Format_RGB32)
                            : QImage(1, int(count), QImage::Format_RGB32);
    for (uint32_t i = 0; i < count; ++i) {
        // An entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000
        // gives 255, 128, 0.
        const QRgb colour =
            qRgb(int((entries[i] >> 16) & 0xFF), int((entries[i] >> 8) & 0xFF), int(entries[i] & 0xFF));
        // Picture rows count downwards, so an upright bar is filled in reverse: of 256 entries,
        // entry 0 goes to row 255 at the bottom and entry 255 to row 0.
        if (horizontal)
            bar.setPixel(int(i), 0, colour);
        else
            bar.setPixel(0, int(count - 1 - i), colour);
    }
    return bar;
}

// The third of the image's dimensions of more than one element.
bool ThirdExtendedDimension(const CNDMultiDimImage& image, CNDDimensionSingle& third) {
    // Dimensions of one element are passed over: for sizes 512, 1, 512, 20 the result is the
    // fourth dimension. The parameter also serves as the loop's scratch variable, so after false
    // it may hold some other dimension.
    int32_t found = 0;
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i)
        if (image.GetDimension(i, third) && third.GetSize() > 1 && ++found == 3)
            return true;
    return false;
}

void FillWhite(CDC& dc, const RECT& rect) {
    dc.SaveDC();
    // Rectangle draws its border with the current pen, so the pen has to be white as well as the
    // brush.
    dc.SelectPen(LogPen{PS_SOLID, 1, kWhite});
    dc.SelectBrush(LogBrush{false, kWhite});
    dc.Rectangle(rect);
    dc.RestoreDC(-1);
}

} // namespace

void CModelQuantificationViewer::DrawContents(CDC& dc, const RECT& rect) {
    dc.SaveDC();
    const int32_t count = GetPaneCount();
    // The test of count avoids a division by zero. Panes share the height in whole pixels and the
    // remainder stays below the last: 601 rows for three panes give 200 each, with one row left
    // over.
    const auto height = count > 0 ? int32_t(uint32_t(Height(rect)) / uint32_t(count)) : 0;
    for (int32_t i = 0; i < count; ++i)
        PaintPane(dc, i, RECT{rect.left, rect.top + i * height, rect.right, rect.top + (i + 1) * height});
    dc.RestoreDC(-1);
}

void CModelQuantificationViewer::PaintPane(CDC& dc, int32_t pane, const RECT& rect) {
    if (CModelImageViewer* viewer = GetImageViewer())
        viewer->PrepareRendering();
    // The chart is asked for only after the viewer has prepared its rendering, so that a chart set
    // or replaced by that is the one painted.
    if (!GetCurrentChart())
        return;
    if (!dc.IsPrinting()) {
        PaintPaneContents(dc, pane, rect);
        return;
    }
    // A printer gets a picture of screen size stretched onto its page.
    const RECT target = Normalised(rect);
    int32_t w = Width(target);
    int32_t h = Height(target);
    if (w <= 0 || h <= 0)
        return;
    // The longer side becomes 1000 and the other follows the aspect: 2000 by 1000 turns into 1000
    // by 500, and 1000 by 4000 into 250 by 1000. A smaller pane keeps its size.
    if (w > kMaxPrintSide || h > kMaxPrintSide || int64_t(w) * h > kMaxPrintArea) {
        const double aspect = double(w) / double(h);
        if (w >= h) {
            h = int32_t(kMaxPrintSide / aspect);
            w = kMaxPrintSide;
        } else {
            w = int32_t(kMaxPrintSide * aspect);
            h = kMaxPrintSide;
        }
    }
    QImage picture(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The pane is laid out from 0, 0 in the picture's own pixels; only the blit below brings
        // it to its place and size on the page.
        CDC memory(picture);
        PaintPaneContents(memory, pane, RECT{0, 0, w, h});
    }
    dc.StretchBlt(target.left, target.top, Width(target), Height(target), picture, 0, 0, w, h, SRCCOPY);
}

// The four ranges are members shared by all panes. The grid, the graph, the axes and their titles
// read them, so this has to run for a pane before any of these is drawn; otherwise they would use
// the ranges of the pane painted before. Without a chart the old values stay.
void CModelQuantificationViewer::ReadRanges(int32_t pane) {
    if (CMQVQuantificationChart* chart = GetCurrentChart())
        chart->GetAxisRanges(m_xMin, m_xMax, m_yMin, m_yMax, pane);
}

std::vector<SChartText> CModelQuantificationViewer::GetPaintedTexts(int32_t pane) const {
    return HasRecord(pane) ? m_paintedTexts[size_t(pane)] : std::vector<SChartText>();
}

// Paints one pane into dc, whether that is the screen or the picture for a printer. The layout is
// fixed first and the drawing methods then share it. The marker strip and the painted texts are
// kept per pane for later queries.
void CModelQuantificationViewer::PaintPaneContents(CDC& dc, int32_t pane, const RECT& rect) {
    UpdateMarkerRange(pane);
    ReadRanges(pane);
    const SPaneLayout layout = LayoutPane(dc, rect, pane);
    if (HasRecord(pane))
        m_markerStrips[size_t(pane)] = layout.markerStrip;
    ReadRanges(pane);
    // White around what is painted whole afterwards, so that nothing flickers.
    dc.SaveDC();
    dc.ExcludeClipRect(layout.plot);
    dc.ExcludeClipRect(layout.colourBar);
    dc.ExcludeClipRect(layout.rightMargin);
    dc.FillSolidRect(Normalised(rect), kWhite);
    // Brings back the full clip region. Without it the plot, the colour bar and the right margin
    // would stay excluded, and nothing drawn there would show.
    dc.RestoreDC(-1);
    DrawGraph(dc, layout, pane);
    // Follows the graph, so that anything drawn past the plot's right edge is covered.
    FillWhite(dc, layout.rightMargin);
    std::vector<SChartText> painted;
    if (layout.labelled) {
        DrawColourBar(dc, layout.colourBar, pane);
        DrawAxes(dc, layout, painted);
        // The pane's title is painted once: DrawTitles gets an empty one when DrawUpwardsTitle is
        // to write it beside the plot.
        for (SChartText& title :
             m_chartLayout.DrawTitles(dc, layout, YAxisTitle(pane), XAxisTitle(pane),
                                      layout.titleUpwards ? CString() : PaneTitle(pane), kBlack))
            painted.push_back(std::move(title));
        if (layout.titleUpwards)
            DrawUpwardsTitle(dc, layout.title, pane, painted);
    }
    // Replaced at each paint, even by an empty list, so that texts of an earlier paint do not
    // linger once a pane is too low for labels.
    if (HasRecord(pane))
        m_paintedTexts[size_t(pane)] = std::move(painted);
}

CModelQuantificationViewer::SPaneLayout CModelQuantificationViewer::LayoutPane(CDC& dc, const RECT& paneRect,
                                                                               int32_t pane) const {
    const CMQVQuantificationChart* chart = GetCurrentChart();
    // The ranges are fetched into locals, as this method is const and does not rely on ReadRanges.
    CQuantity xMin, xMax, yMin, yMax;
    if (chart)
        chart->GetRanges(xMin, xMax, yMin, yMax, pane);
    // All members start at zero and the assignment fills only the SChartLayout part. The colour
    // bar is therefore empty and the title not upwards unless set below.
    SPaneLayout layout{};
    static_cast<SChartLayout&>(layout) =
        m_chartLayout.LayOut(dc, paneRect, CChartValueScale(yMin, yMax), XAxisTitle(pane), PaneTitle(pane));
    const RECT& r = layout.inner;
    // Both names refer into layout: once layout.plot is assigned in the branch below, plot reads
    // the new rectangle too.
    const RECT& plot = layout.plot;
    // A pane so low that not a line of text fits between its head line and its x labels would paint its
    // texts over each other: it shows its plot alone.
    if (Height(plot) < Height(layout.head)) {
        layout.labelled = false;
        layout.plot = r;
        layout.rightMargin = RECT{r.right, r.top, r.right, r.bottom};
        // The strip is 18 pixels high but does not reach above the pane: with top 0 and bottom 12
        // it starts at 0, not at -6.
        layout.markerStrip = RECT{r.left, std::max(r.top, r.bottom - 18), r.right, r.bottom};
        return layout;
    }
    layout.rightMargin = RECT{plot.right, r.top, r.right, r.bottom};
    // The left strip is 10 pixels wide and the bottom one 8 high. For a bottom edge at 300 the
    // latter spans 287 to 295, inside the marker strip from 282 to 300.
    const RECT leftStrip{r.left + 5, r.top, r.left + 15, plot.bottom};
    const RECT bottomStrip{plot.left, r.bottom - 13, plot.right, r.bottom - 5};
    // The range marker's slider takes the strip below the x labels: the title stands on the head line,
    // but beside a colour bar along x upwards in the strip left of the value labels.
    layout.markerStrip = RECT{plot.left, r.bottom - 18, plot.right, r.bottom};
    // The orientation decides who gets the strips. With neither value the colour bar stays an
    // empty rectangle and the title keeps the place the chart layout gave it.
    const int32_t orientation = chart ? chart->GetPaneLayout(pane) : 0;
    if (orientation == CMQVQuantificationChart::kBarAlongX) {
        layout.colourBar = bottomStrip;
        layout.title = leftStrip;
        layout.titleUpwards = true;
    } else if (orientation == CMQVQuantificationChart::kBarAlongY) {
        layout.colourBar = leftStrip;
    }
    return layout;
}

// Fills the strip with the pane's look-up table, or with white when there is none, and frames it
// in both cases.
void CModelQuantificationViewer::DrawColourBar(CDC& dc, const RECT& rect, int32_t pane) {
    dc.SaveDC();
    if (pane >= 0) {
        CModelImageViewer* viewer = GetImageViewer();
        const CMQVQuantificationChart* chart = GetCurrentChart();
        CNDImageCollection* luts = viewer ? viewer->GetContext().GetStage3Item() : nullptr;
        const bool analysed = viewer && viewer->GetContext().GetStage3Collection();
        // A table is looked up only while the context has a stage 3 collection and there is a
        // chart; in other cases the bar stays null and the strip white.
        CNDMultiDimImage* lut = analysed && chart ? chart->GetPaneLUT(pane, luts) : nullptr;
        // The strip's own shape sets the direction: wider than high gives a bar from left to
        // right, otherwise one from bottom to top.
        const QImage bar = lut ? ColourBarOf(*lut, Width(rect) > Height(rect)) : QImage();
        if (bar.isNull())
            dc.FillSolidRect(rect, kWhite);
        else
            dc.StretchBlt(rect.left, rect.top, Width(rect), Height(rect), bar, 0, 0, bar.width(),
                          bar.height(), SRCCOPY);
    }
    dc.SelectPen(LogPen{PS_SOLID, 1, kBlack});
    // The frame is drawn over the finished bar, so its brush must not fill.
    dc.SelectBrush(LogBrush{true});
    dc.Rectangle(rect);
    dc.RestoreDC(-1);
}

// Draws the grid as two axes without labels whose ticks are as long as the plot, first the value
// lines, then the x lines. It works on m_axis, which DrawAxes uses as well, so each use sets the
// axis up anew.
void CModelQuantificationViewer::DrawGrid(CDC& dc, const RECT& graph, int32_t valueTicks) {
    // Has to be called after SetDefaults, which would otherwise undo these settings.
    const auto gridDefaults = [&] {
        m_axis.m_labelArea = graph;
        m_axis.m_drawLabels = false;
        m_axis.m_drawFirstLabel = false;
        m_axis.m_drawMinorTicks = false;
        m_axis.m_drawEnd = false;
        m_axis.m_centredTicks = false;
        m_axis.m_fontHeight = 0;
        m_axis.SetAutoTicks(true);
        m_axis.SetTickCount(kGridTicks);
        m_axis.m_color = kGridColour;
    };
    m_axis.SetDefaults();
    // The value axis stands at the right edge and its ticks run left across the plot: for a plot
    // from 50 to 450 the direction is -400, 0 and the length 400.
    m_axis.m_tickDirection = POINT{graph.left - graph.right, 0};
    m_axis.m_tickLength = Width(graph);
    gridDefaults();
    // Comes after gridDefaults, which would otherwise overwrite the tick count with kGridTicks;
    // valueTicks is the count that the layout chose for this plot.
    GetValueScale().ApplyTo(m_axis, POINT{graph.right, graph.bottom}, POINT{graph.right, graph.top},
                            valueTicks);
    m_axis.Draw(dc);

    const int32_t xDecade = m_xMax.GetDecade();
    m_axis.SetDefaults();
    m_axis.m_start = POINT{graph.left, graph.top};
    m_axis.m_end = POINT{graph.right, graph.top};
    // Both ends are divided by the power of ten of the maximum, so ticks are placed on the scaled
    // numbers: with decade 3, a range of 0 to 2500 becomes 0 to 2.5.
    m_axis.SetMin(m_xMin.GetValue() * PowerOfTen(-xDecade));
    m_axis.SetMax(m_xMax.GetValue() * PowerOfTen(-xDecade));
    m_axis.m_tickDirection = POINT{0, graph.bottom - graph.top};
    m_axis.m_tickLength = Height(graph);
    gridDefaults();
    m_axis.Draw(dc);
}

// Paints from back to front: white ground, grid, then the curves and marks through a chart view
// that lives for this call only. ReadRanges must have run for the pane.
void CModelQuantificationViewer::DrawGraph(CDC& dc, const SPaneLayout& layout, int32_t pane) {
    const RECT& graph = layout.plot;
    FillWhite(dc, graph);
    DrawGrid(dc, graph, layout.valueTicks);

    CLScaleTransform transform;
    CLChartView chart;
    chart.SetScaleTransform(&transform);
    const CMQVQuantificationChart* current = GetCurrentChart();
    // A pane number past the chart's count gives no record; the grid is still drawn, but no curves
    // or interval marks.
    const PaneData* record =
        current && pane < current->GetPaneCount() ? current->GetPaneRecord(pane) : nullptr;
    if (record)
        for (const std::unique_ptr<CLGrObject>& curve : record->curves)
            chart.AddObject(curve.get(), nullptr);
    // The chart view gets plain pointers, so the marks are declared out here to stay alive until
    // Paint has run.
    std::unique_ptr<CLGrXIntervallMark> interval;
    std::vector<std::unique_ptr<CLGrXTriangleMark>> triangles;
    if (record && ShowsIntervalMarks() && !IsBusy()) {
        interval = CreateIntervalMark(pane);
        triangles = CreateTriangleMarks(pane);
        chart.AddObject(interval.get(), nullptr);
        for (const auto& triangle : triangles)
            chart.AddObject(triangle.get(), nullptr);
    }
    std::unique_ptr<CLGrXAxisMark> position = CreatePositionMark();
    chart.AddObject(position.get(), nullptr);
    const CChartValueScale scale = GetValueScale();
    // The value range is taken from the same scale that placed the grid lines, so that curves and
    // grid agree. Ranges and rectangle have to be set before Paint.
    transform.SetRanges(m_xMin.GetValue(), m_xMax.GetValue(), scale.GetLowValue(), scale.GetHighValue());
    transform.SetRect(graph, false);
    chart.Paint(dc);
    // The curves outlive this paint; the transform does not.
    if (record)
        for (const std::unique_ptr<CLGrObject>& curve : record->curves)
            curve->SetTransform(nullptr);
}

// Makes the mark for the frame selected in the image window. Null for other methods or calculation
// modes, while busy, without a viewer or three extended dimensions, or when interval marks are
// hidden.
std::unique_ptr<CLGrXAxisMark> CModelQuantificationViewer::CreatePositionMark() const {
    constexpr int32_t kRawData = 1;
    CModelImageViewer* viewer = GetImageViewer();
    const bool timeCourse = m_method == 1 || m_method == 2 || m_method == 3;
    if (!timeCourse || IsBusy() || !viewer || viewer->GetState().GetCalculationMethod() != kRawData ||
        !viewer->ShownImageHasThreeExtendedDimensions() || !ShowsIntervalMarks())
        return nullptr;
    CMIVContext& context = viewer->GetContext();
    const int32_t frames = context.GetPaneCount();
    // The selected frame as a fraction of the way from first to last: frame 3 of 11 gives 0.3. A
    // single frame gives 0, which avoids dividing by zero.
    double f = frames > 1 ? double(viewer->GetState().GetSelectedFrame()) / double(frames - 1) : 0.0;
    // Stage 1 is the second one, so there have to be at least two before it is read.
    CNDImageCollection* stage1 = context.GetStageCount() > 1 ? &context.GetStage(1).images : nullptr;
    CNDMultiDimImage* image =
        stage1 && stage1->GetCount() > 0 ? CMQVQuantificationChart::SingleImageOf(stage1->GetAt(0)) : nullptr;
    CNDDimensionSingle third;
    if (image && ThirdExtendedDimension(*image, third)) {
        const double span =
            third.GetRange().GetMaximum().GetValue() - third.GetRange().GetMinimum().GetValue();
        // When the axis runs against the image's third dimension the fraction is turned round. For
        // a dimension from 0 to 50 and an axis from 50 to 0, 0.3 becomes 0.7 and the mark lands at
        // 50 - 50 * 0.7 = 15, the value it has on an axis from 0 to 50. The test of span prevents
        // a division by zero.
        if (span != 0 && (m_xMax.GetValue() - m_xMin.GetValue()) / span < 0)
            f = 1 - f;
    }
    auto mark = std::make_unique<CLGrXAxisMark>(CString());
    mark->m_x = m_xMin.GetValue() + (m_xMax.GetValue() - m_xMin.GetValue()) * f;
    return mark;
}

void CModelQuantificationViewer::DrawAxes(CDC& dc, const SPaneLayout& layout,
                                          std::vector<SChartText>& painted) {
    RECT yLabels = Normalised(layout.valueLabels);
    RECT xLabels = Normalised(layout.xLabels);
    // Both label areas lose their last pixel column. The value axis itself stays on the original
    // edge, since yLabels.right + 1 is passed as its position: 60 becomes 59 here and is handed
    // over as 60.
    yLabels.right -= 1;
    xLabels.right -= 1;
    // Has to be called after each axis is drawn, because the next one reuses m_axis and its list
    // of drawn labels.
    const auto keepLabels = [&] {
        for (const C2DAxis::SLabel& label : m_axis.DrawnLabels())
            painted.push_back(SChartText{label.text, label.box});
    };

    // Neither axis labels the corner they share.
    m_chartLayout.DrawValueAxis(dc, m_axis, GetValueScale(), layout, yLabels.right + 1, yLabels, false);
    keepLabels();

    // A quantity that takes no prefix is labelled with its plain numbers: decade 0 makes the
    // factor 1.
    const int32_t xDecade = m_xMax.IsPrefixable() ? m_xMax.GetDecade() : 0;
    // There is no SetDefaults here: settings not named below stay as the value axis left them, so
    // that axis has to be drawn first.
    m_axis.m_start = POINT{xLabels.left, xLabels.top};
    m_axis.m_end = POINT{xLabels.right, xLabels.top};
    m_axis.SetAutoTicks(true);
    // The x axis keeps the full count of ticks; the value axis's count follows the plot's height.
    m_axis.SetTickCount(kGridTicks);
    m_axis.SetMin(m_xMin.GetValue() * PowerOfTen(-xDecade));
    m_axis.SetMax(m_xMax.GetValue() * PowerOfTen(-xDecade));
    m_axis.m_tickDirection = POINT{0, 2};
    m_axis.m_labelArea = xLabels;
    m_axis.Draw(dc);
    keepLabels();
}

CString CModelQuantificationViewer::XAxisTitle(int32_t pane) const {
    // The unit comes from m_xMax and so belongs to the pane that ReadRanges was last called for.
    return ChartAxisTitle(FirstDimensionCode(FirstCurveOf(pane)), UnitAtDecade(m_xMax));
}

CString CModelQuantificationViewer::YAxisTitle(int32_t pane) const {
    CNDMultiDimImage* curve = FirstCurveOf(pane);
    // Without a curve the name is empty, and the title is made from the unit alone.
    const CString name =
        curve ? curve->GetDescription()->GetSampleDescription().GetQuantityName() : CString();
    return ChartAxisTitle(name, GetValueScale().GetUnitText());
}

CChartValueScale CModelQuantificationViewer::GetValueScale() const {
    // Built anew on each call, so it follows the ranges that ReadRanges stored last.
    return CChartValueScale(m_yMin, m_yMax);
}

CString CModelQuantificationViewer::PaneTitle(int32_t pane) const {
    const CMQVQuantificationChart* chart = GetCurrentChart();
    if (!chart || pane >= chart->GetPaneCount())
        return CString();
    CNDMultiDimImage* single = CMQVQuantificationChart::SingleImageOf(chart->GetPaneResult(pane));
    // A result that is one single image lends the pane its name; otherwise the pane carries the
    // view's own title.
    return single ? single->GetName() : GetTitle();
}

void CModelQuantificationViewer::DrawUpwardsTitle(CDC& dc, const RECT& rect, int32_t pane,
                                                  std::vector<SChartText>& painted) const {
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectFont(m_verticalFont);
    // The text runs along the strip's height, so that is the length its words have to fit into;
    // words that do not fit are left out.
    const std::wstring shown = LeadingWordsWithin(dc, PaneTitle(pane).GetString(), Height(rect));
    // Measured while the vertical font is still selected. The extent is taken along the text, so
    // width and height change places in the box: 120 by 12 at left 5 and bottom 250 gives 5, 130,
    // 17, 250.
    const SIZE extent = dc.GetTextExtent(shown);
    if (!shown.empty())
        dc.TextOut(rect.left, rect.bottom, shown);
    dc.RestoreDC(-1);
    // Upwards from the strip's bottom, its glyphs' tops to the left.
    if (!shown.empty())
        painted.push_back(SChartText{
            shown, RECT{rect.left, rect.bottom - extent.cx, rect.left + extent.cy, rect.bottom}, true});
}
