#pragma once
// The quantification view of an image window: the views of the window's quantification method, the
// charts of the current one drawn pane by pane, the operator's two markers per pane, the export of the
// chart's data as a text file, and the chart's curves for clients through Quantification. Kept as the
// window's child while its display state names the method; everything runs on the GUI thread.

#include "Applications/core/MIVProgressReporter.h"
#include "automation/core/QuantificationViewerFace.h"
#include "automation/windows/ChartLayout.h"
#include "automation/windows/ModelView.h"
#include "automation/windows/QuantificationInterface.h"
#include "foundation/Quantity.h"
#include "foundation/gui/Axis2D.h"
#include "render3d/core/PrintItem.h"

#include <array>
#include <functional>
#include <memory>

class CChartValueScale;
class CGXGridWnd;
class CLGrXAxisMark;
class CLGrXIntervallMark;
class CLGrXTriangleMark;
class CMQVBase;
class CMQVQuantificationChart;
class CModelImageViewer;
class CNDMultiDimImage;

class CModelQuantificationViewer : public CModelView,
                                   public CLComAutomationHelper<Quantification>,
                                   public CPrintableViewer,
                                   public CQuantificationViewerFace {
    DECLARE_DYNAMIC(CModelQuantificationViewer)
public:
    // The per-pane records and strips.
    static constexpr int32_t kMaxPanes = 12;
    // The interactive measurement of the chart: off, or between two markers (the idle mode).
    static constexpr int32_t kMeasurementOff = 0;
    static constexpr int32_t kIdleMode = 1;

    // The operator's interval on the pane's curves, in sample indices.
    struct SMarkerRecord {
        uint32_t first = 100;
        uint32_t second = 900;
        uint32_t rangeLow = 0;
        uint32_t rangeHigh = 1000;
        // Set by the graph window when the operator first moves a marker.
        uint8_t shown = 0;
    };

    // Makes a view of that class name; null for a class the program lacks.
    using ViewCreator = std::function<std::unique_ptr<CMQVBase>(const char* className)>;
    // Without one set, views are made by class name through the class registry.
    static void SetViewCreator(ViewCreator creator);

    CModelQuantificationViewer(CModel* document, int32_t method);
    ~CModelQuantificationViewer() override;

    using CModel::AddRef;
    using CModel::QueryInterface;
    using CModel::Release;
    // IDispatch and Quantification on the Quantification part, and ISupportErrorInfo; the window's own
    // QuorvelWindow is not offered: clients close and print the image window instead.
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
    Quantification* GetQuantification() { return this; }
    // A window of its own in the workspace, beside the image window it quantifies.
    bool IsWindowModel() const { return true; }

    int32_t GetQuantificationMethod() const { return m_method; }

    // Attaches to the image window and makes the method's views.
    bool SetParent(CModel* parent) override;
    // The window's graph and table panes follow the updates that name this model.
    bool NeedsGUIUpdate() const override { return true; }
    CModelImageViewer* GetImageViewer() const;
    CModel* GetQuantifiedViewer() const override;
    // The view serving the shown image; the primary one without a window or image.
    CMQVBase* GetCurrentView() const;
    CMQVQuantificationChart* GetCurrentChart() const;
    int32_t GetPaneCount() const;
    // The traces of the current chart: its panes once it has a result, else none.
    int32_t GetTraceCount() const;
    CString GetTitle() const;
    // The measurement mode; 0 without a window, while it plays its panes directly or while the
    // application is busy.
    int32_t GetIdleQuantificationMode() const override;
    // Whether the current chart offers the interactive measurement; false without a chart.
    bool CanMeasure() const;
    int32_t GetMeasurementMode() const { return m_interactionMode; }
    void SetMeasurementMode(int32_t mode) { m_interactionMode = mode; }
    bool ShowsIntervalMarks() const;
    // The current view rebuilds the table from an empty grid, unpainted until it is done.
    void FillTable(CGXGridWnd* grid) const;
    void ClearMeasurements();
    void RememberMeasurement();
    // Brings the current view's result up to date with the window's context; an idle window reports
    // the calculation's progress. Every view, chart or table, then takes the context for its display.
    void Recalculate();
    const CMIVProgressReporter& GetProgressReporter() const { return m_progress; }
    // ePane1 to ePane9 give 0 to 8; anything else -1.
    static int32_t PaneIndexFromEPane(int32_t pane);

    // The chart for printing and snapshots, 1000 by 1000; null without a chart.
    virtual std::unique_ptr<CPrintItem> CreatePrintItem();
    // A chart with a result to write.
    bool CanExportData() const;
    // Writes the chart's header, data table and statistics into the file, replacing it. Without a
    // chart, or before its first result, the user is told that there is nothing to export, and no
    // file is written.
    virtual void ExportData(const CString& path);

    // Every pane stacked into the rectangle.
    void DrawContents(CDC& dc, const RECT& rect);
    void PaintPane(CDC& dc, int32_t pane, const RECT& rect);
    // The labels and titles the pane's last paint painted, where it painted them.
    std::vector<SChartText> GetPaintedTexts(int32_t pane) const;

    void GetMarkers(uint32_t& first, uint32_t& second, uint32_t& rangeLow, uint32_t& rangeHigh, int32_t pane,
                    uint8_t& shown) const override;
    // Into every data pane when the chart links its markers.
    void SetMarkers(uint32_t first, uint32_t second, uint32_t rangeLow, uint32_t rangeHigh, int32_t pane,
                    uint8_t shown);
    // The strip under the pane's x labels at the last paint, for the graph window's marker slider.
    void GetMarkerRect(RECT& rect, int32_t pane) const;
    void SetMarkersSettled(bool settled) { m_markersSettled = settled; }
    // The range follows the pane's sample count; markers beyond it move inside.
    void UpdateMarkerRange(int32_t pane);
    // New marks of the pane's interval (null when there is nothing to mark), for one paint.
    std::unique_ptr<CLGrXIntervallMark> CreateIntervalMark(int32_t pane) const;
    std::vector<std::unique_ptr<CLGrXTriangleMark>> CreateTriangleMarks(int32_t pane) const;

    // CPrintableViewer
    bool DrawForPrint(CDC& dc, const RECT& area) override;
    bool DrawCurrentPaneForPrint(CDC& dc, const RECT& area) override { return DrawForPrint(dc, area); }

    // Quantification: S_FALSE without a chart. Both give as many values as pane 1 has samples; a pane
    // or ROI the chart lacks gives zeros, as do the samples a shorter curve lacks.
    HRESULT GetData(EPane pane, LONG roi, SAFEARRAY** data) override;
    HRESULT GetOrdinate(SAFEARRAY** data) override;

private:
    // The chart's shared parts and the pane's strips around them.
    struct SPaneLayout : SChartLayout {
        RECT rightMargin{}, colourBar{}, title{}, markerStrip{};
        // The title stands upwards in its strip rather than on the head line.
        bool titleUpwards = false;
        // Whether the pane has room for its texts and colour bar around the plot; without it the plot
        // takes the whole pane.
        bool labelled = true;
    };

    bool IsBusy() const;
    bool HasRecord(int32_t pane) const { return pane >= 0 && pane < kMaxPanes; }
    // The pane's curve image: its single image, else the first curve of its collection.
    CNDMultiDimImage* FirstCurveOf(int32_t pane) const;
    // The pane's single image, else curve index of its collection; null for a curve the result lacks.
    CNDMultiDimImage* CurveOf(int32_t pane, int32_t index) const;
    void ApplyContextToView();
    uint32_t SampleCountOf(int32_t pane) const;
    // The pane's markers on the scale of its curve's samples, inside it.
    SMarkerRecord FittedRecord(int32_t pane) const;
    void PaintPaneContents(CDC& dc, int32_t pane, const RECT& rect);
    SPaneLayout LayoutPane(CDC& dc, const RECT& paneRect, int32_t pane) const;
    void DrawColourBar(CDC& dc, const RECT& rect, int32_t pane);
    void DrawGraph(CDC& dc, const SPaneLayout& layout, int32_t pane);
    void DrawGrid(CDC& dc, const RECT& graph, int32_t valueTicks);
    void DrawAxes(CDC& dc, const SPaneLayout& layout, std::vector<SChartText>& painted);
    // The pane's single image's name, else the quantification's title.
    CString PaneTitle(int32_t pane) const;
    void DrawUpwardsTitle(CDC& dc, const RECT& rect, int32_t pane, std::vector<SChartText>& painted) const;
    CString XAxisTitle(int32_t pane) const;
    CString YAxisTitle(int32_t pane) const;
    void ReadRanges(int32_t pane);
    // The y scale of the ranges read last, which the grid, the labels and the curves share.
    CChartValueScale GetValueScale() const;
    // The mark of the shown frame on a time course; null where none belongs.
    std::unique_ptr<CLGrXAxisMark> CreatePositionMark() const;

    static ViewCreator& Creator();

    const int32_t m_method;
    CMIVProgressReporter m_progress;
    std::unique_ptr<CMQVBase> m_primary;
    std::unique_ptr<CMQVBase> m_secondary;
    int32_t m_interactionMode = kIdleMode;
    bool m_markersSettled = false;
    std::array<RECT, kMaxPanes> m_markerStrips{};
    std::array<SMarkerRecord, kMaxPanes> m_markers{};
    CQuantity m_xMin, m_xMax, m_yMin, m_yMax;
    LogFont m_horizontalFont{L"Arial", -12, 400, 0};
    LogFont m_verticalFont{L"Arial", -12, 400, 899};
    CChartLayout m_chartLayout{m_horizontalFont, m_horizontalFont};
    std::array<std::vector<SChartText>, kMaxPanes> m_paintedTexts{};
    C2DAxis m_axis;
};
