#pragma once
// The chart of a quantification's result curves: the curves of every displayed element (line curves or
// histogram bars), a grey caption above them, a grid, labelled axes with unit labels, an optional colour
// bar, the event marks of an experiment action, the range marker and the zoom rectangle; with the
// operations the graph views call (marker, zoom, scrolling, axis information) and its exports (text
// file, JPEG file, image of the active experiment). It draws through an off-screen buffer and owns no
// window. The quantification application registers it as the graph layouters' chart.

#include "Applications/core/App_GraphParams.h"
#include "automation/windows/ChartLayout.h"
#include "foundation/LSubject.h"
#include "foundation/QuantityRange.h"
#include "foundation/Unit.h"
#include "foundation/gui/Axis2D.h"
#include "foundation/gui/ChartView.h"
#include "foundation/gui/DisplayBuffer.h"
#include "foundation/gui/RangeControl.h"
#include "foundation/gui/ScaleTransform.h"
#include "foundation/gui/ZoomIn.h"
#include "imagemodel/NDLUTDescription.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/ndtools/NDGraphs.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class CChartValueScale;
class CNDLookUpTable;

// One curve: one result image of an element.
struct SApp_GraphCurve {
    CQuantityRange xRange;
    CString name;
    uint32_t keys[2] = {0, 0};
    double yMin = 0;
    double yMax = 0;
    LONG imageHandle = 0;
    std::unique_ptr<CNDGraph> lineGraph;
    std::unique_ptr<CNDBarGraph> barGraph;
    CNDLUTDescription lut;
    int32_t pointCount = 0;
    double xStep = 0;
};

// Bin-aligned ends of a histogram's x range, rounded at the precision that the decade d of its span
// calls for; a decade of 12 or more, or -9 or less, leaves them unchanged.
void RoundBinRange(double& max, double& min, double decade, double binWidth);

class CApp_DrawGraph : public CApp_GraphChart {
public:
    enum ECurveKind : int32_t { eLineCurves = 0, eBarGraphs = 1 };
    enum EColourBar : int32_t { eNoColourBar = 0, eColourBarBelow = 1, eColourBarLeft = 2 };
    static constexpr uint32_t kAnyKey = 0xFFFFFFFF;
    static constexpr int32_t kSnapshotSize[2] = {640, 480};

    explicit CApp_DrawGraph(int32_t colourBarMode = eNoColourBar);
    CApp_DrawGraph(const CApp_DrawGraph&) = delete;
    CApp_DrawGraph& operator=(const CApp_DrawGraph&) = delete;
    ~CApp_DrawGraph() override;

    // Builds the curves of every element of the subject (one unsigned parameter per element holding its
    // key in the quantification) and drops those of elements past its end.
    void SetData(uint32_t quantificationId, const CLSubject& elements, int32_t curveKind);
    void BuildCurves(int32_t element);
    // A curve of the image under the element index, in the colour, without a quantification.
    void AddImageCurve(int32_t element, LONG imageHandle, COLORREF colour, std::array<uint32_t, 2> keys);
    void UpdateRanges();
    void RemoveCurves(int32_t element);
    void ClearCurves();
    // False, after drawing "No valid Graph" on white, without a curve of the current kind, or when the
    // client is too narrow for a plot (white only).
    bool Draw(CDC& dc, const RECT& client, bool showRangeMarker);

    void SetCaption(const CString& caption) { m_caption = caption; }
    void SetColourBarMode(int32_t mode) { m_colourBarMode = mode; }
    void SetUseLutColour(bool use) { m_useLutColour = use; }
    void SetScaleParams(const SApp_ScaleParams& scale);
    void SetEventMarks(int32_t actionId);

    // Range marker.
    bool EnsureRangeMarker();
    bool PlaceRangeMarker(int32_t x, int32_t y);
    void RemoveRangeMarker();
    void ApplyMarkerPositions(QWidget* window, int32_t first, int32_t second, bool show, bool all,
                              uint32_t key);
    // Sends each matching curve's marker to its element.
    void ReportMarkers(uint32_t key, bool all);
    void UpdateMarkerReadout(QWidget* window);
    void GetMarkerState(SApp_RangeParams& state) const;
    bool IsRangeMarkerShown() const;
    void RequestMarkerSnap() { m_snapRequest = true; }

    // Zoom and scrolling.
    void EnsureZoomRect();
    void ShowZoomRect();
    void HideZoomRect();
    void ApplyZoom();
    void GetDataRanges(double& xMin, double& xMax, double& yMin, double& yMax) const;
    void SetXRange(QWidget* window, const CQuantityRange& range);
    void SetScrollRange(double minimum, double maximum, bool apply);
    void SetScrollPosition(int32_t position);
    void SetXFixed(bool fixed) { m_xFixed = fixed; }

    void GetAxisInfo(SApp_SSIInfo& info) const;

    // Exports through a save dialog; the snapshot into the experiment needs an active experiment.
    void ExportAsText() override;
    void SnapshotChart(bool toFile);

    // What a test or a report reads back.
    const std::multimap<int32_t, SApp_GraphCurve>& GetCurves() const { return m_curves; }
    bool IsValid() const { return m_valid; }
    bool HasEqualSteps() const { return m_equalSteps; }
    bool HasIndexAxis() const { return m_indexAxis; }
    CQuantity GetXMin() const { return m_xMin; }
    CQuantity GetXMax() const { return m_xMax; }
    CQuantity GetYMin() const { return m_yMin; }
    CQuantity GetYMax() const { return m_yMax; }
    const CLScaleTransform& GetTransform() const { return m_transform; }
    RECT GetPlotArea() const { return m_plotArea; }
    RECT GetReadoutBand() const { return m_readoutBand; }
    const CString& GetReadout() const { return m_readout; }
    static void ResetExportCounters();

    // The graph layouter's chart.
    void Draw(CDC& dc, const RECT& rect) override { Draw(dc, rect, false); }
    RECT GetYAxisArea() const override { return m_yLabelColumn; }
    RECT GetXAxisArea() const override { return m_xLabelBand; }
    std::vector<SPaintedText> GetPaintedTexts() const override { return m_paintedTexts; }
    CRangeControl* GetRangeControl() override;
    CLZoomIn* GetZoomControl() override { return m_zoomRect.get(); }
    void SetScrollAxis(CScrollChartAxis* axis) override { m_scrollAxis = axis; }
    CScrollChartAxis* GetScrollAxis() const override { return m_scrollAxis; }
    void GetRanges(double& xLow, double& xHigh, double& yLow, double& yHigh) const override {
        GetDataRanges(xLow, xHigh, yLow, yHigh);
    }
    void SetScale(const SApp_ScaleParams& scale) override { SetScaleParams(scale); }
    void ApplyXRange(double low, double high) override;
    void FillGraphInfo(SApp_SSIInfo& info) const override { GetAxisInfo(info); }
    void FillRange(SApp_RangeParams& range) const override { GetMarkerState(range); }
    // A record without marker index removes the marker of every chart.
    void PlaceMarker(QWidget* window, const SApp_RangeParams& range) override;
    void PlaceMarker(int32_t index, bool all) override { ReportMarkers(uint32_t(index), all); }
    bool AcceptNewMarker(POINT point) override;
    bool HasMarker() const override { return IsRangeMarkerShown(); }
    void DropMarker() override { RemoveRangeMarker(); }
    // Any option but the channel's colours takes the colour of the LUT.
    void SetLUTOption(int32_t option) override { SetUseLutColour(option != App_Quantification::eLUTChannel); }
    // The curves keep the order of the elements subject.
    void SetChannelSorting(bool) override {}
    void SetExperimentAction(int32_t resourceId) override { SetEventMarks(resourceId); }
    void SetTitle(const CString& title) override { SetCaption(title); }
    void SetData(const SQuantificationDescription& quantification, const CLSubject& charts,
                 int32_t showOption) override;
    void ZoomOn() override;
    void ZoomOff() override { HideZoomRect(); }
    void ApplyZoomRange() override { ApplyZoom(); }
    void SendTo(int target) override { SnapshotChart(target == 1); }

private:
    // The chart's shared parts and this chart's strips below them.
    struct SLayout : SChartLayout {
        RECT scrollWindow{};
        RECT readoutBand{};
        RECT colourBar{};
    };
    struct SEventMark {
        CString text;
        double position = 0;
    };

    // The curve of the image under the handle; one without chart object when the image is gone.
    SApp_GraphCurve MakeCurve(LONG imageHandle, const CNDLUTDescription& lut, COLORREF colour,
                              const std::array<uint32_t, 2>& keys);
    SLayout ComputeLayout(CDC& dc, const RECT& client) const;
    void DrawPlot(CDC& dc, const SLayout& layout, bool showRangeMarker);
    void DrawGrid(CDC& dc, const RECT& plot, int32_t valueTicks);
    void DrawAxes(CDC& dc, const SLayout& layout);
    // The x axis's title: its unit, or "[Ch]" over channel indices.
    CString XTitle() const;
    // The value axis's title, the caption and the x axis's title.
    void DrawTitles(CDC& dc, const SLayout& layout);
    void KeepAxisLabels();
    void DrawColourBar(CDC& dc, const RECT& rect);
    void DrawEventMarks(CDC& dc, const RECT& plot) const;
    // Snaps the marker to the curve's data and decides whether it and the curve's marker values show.
    void SnapMarkerToCurve(CNDGraph& graph, const RECT& plot, size_t curveCount);
    // The y range that the curves, the grid and the tick labels share.
    CChartValueScale ValueScale() const;
    void ReleaseColourBarTable();
    CApp_Quantification* FindQuantification() const;
    static void Redraw(QWidget* window);

    int32_t m_curveKind = eLineCurves;
    CLScaleTransform m_transform;
    CLChartView m_markerLayer;
    CLChartView m_curveLayer;
    std::unique_ptr<CLZoomIn> m_zoomRect;
    std::unique_ptr<CRangeControl> m_rangeMarker;
    std::multimap<int32_t, SApp_GraphCurve> m_curves;
    std::vector<SEventMark> m_eventMarks;
    // The regions of the channel among the chart's elements.
    int32_t RegionsOfChannel(const CApp_Quantification& quantification, uint32_t channel) const;
    CLSubject m_elements;
    uint32_t m_quantificationId = 0;
    bool m_useLutColour = false;
    bool m_valid = false;
    SApp_ScaleParams m_scale;
    CUnit m_yUnit;
    CUnit m_xUnit;
    CString m_yName;
    CQuantity m_xMin;
    CQuantity m_xMax;
    CQuantity m_yMin;
    CQuantity m_yMax;
    double m_dataXMin = 0;
    double m_dataXMax = 0;
    double m_dataYMin = 0;
    double m_dataYMax = 0;
    LogFont m_labelFont{L"Arial", -12, 400, 0};
    LogFont m_verticalFont{L"Arial", -12, 400, 899};
    LogFont m_captionFont{L"Arial", -24, 400, 0};
    CChartLayout m_chartLayout{m_labelFont, m_captionFont};
    C2DAxis m_axis;
    CScrollChartAxis* m_scrollAxis = nullptr;
    RECT m_scrollRect{};
    int32_t m_storedMarker[2] = {0, 0};
    bool m_equalSteps = false;
    COLORREF m_captionColour = RGB(128, 128, 128);
    bool m_xFixed = false;
    bool m_snapRequest = false;
    bool m_indexAxis = false;
    RECT m_yLabelColumn{};
    RECT m_xLabelBand{};
    RECT m_plotArea{};
    RECT m_readoutBand{};
    CString m_readout;
    CString m_caption;
    int32_t m_colourBarMode = eNoColourBar;
    CNDLookUpTable* m_colourBarTable = nullptr;
    CDisplayBuffer m_buffer;
    std::vector<SPaintedText> m_paintedTexts;
};
