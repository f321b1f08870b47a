#pragma once
// One chart of quantification results in an application viewer window: the layouter owns the chart,
// keeps it in step with its parameters (which elements, scaling, range marker, colours, experiment
// events), hosts a "Close" button for a single math-tool element and the chart's scroll axis, and runs
// the scaling dialog. Its interactor turns mouse, key and menu input on the chart into parameter
// changes.

#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerDecorator.h"
#include "viewer/appviewer/App_ViewerLayouter.h"

#include "foundation/gui/ScrollChartAxis.h"
#include "platform/DialogHook.h"

#include <QPointer>
#include <QPushButton>

class CApp_ViewerInteractor_Graph : public CApp_ViewerInteractor, public CLObserver {
public:
    static constexpr UINT kCloseButtonId = 1242;
    static constexpr UINT kCloseNotice = 424212;
    enum ECommand : UINT {
        eDeleteMarker = 50000,
        eYScaling = 50002,
        eXScaling = 50003,
        eShowBars = 50004,
        eZoom = 50005,
        eExport = 50007,
        eSendToDocument = 50008,
        eSendToFile = 50009,
        eLiveUpdate = 50010,
        eNoAction = 50011,
    };

    struct SParameterIds {
        uint32_t doAction = 0;
        uint32_t graphShowOption = 0;
        uint32_t rangeParam = 0;
        uint32_t globalRangeParam = 0;
        uint32_t markerOption = 0;
        uint32_t scaleParam = 0;
        uint32_t graphInfo = 0;
        uint32_t exportGraphOption = 0;
        uint32_t showEventMonitor = 0;
        uint32_t quantificationDescription = 0;
        uint32_t charts = 0;
    };

    // The chart may be null (no chart maker registered): then only the commands that need none act.
    CApp_ViewerInteractor_Graph(CApp_GraphChart* chart, QWidget* notifyWindow);

    // Observes every id that is not 0.
    void SetParameterIds(const SParameterIds& ids);

    bool OnLButtonDown(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnLButtonDblClk(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnLButtonUp(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnRButtonDown(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnMouseMove(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnKeyDown(QWidget* window, const RECT& client, UINT key, UINT repeat, UINT flags) override;
    bool OnSize(QWidget* window, UINT type, int cx, int cy) override;
    bool OnCommand(QWidget* window, const RECT& client, WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(QWidget* window, UINT code, UINT position, QWidget* scrollBar) override;

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    bool IsLiveUpdate() const { return m_liveUpdate; }
    // The context menu as it would open now.
    std::vector<platform::MenuItem> BuildContextMenu() const;

private:
    template <typename T> T Read(uint32_t id, T value) const;
    template <typename T> void Write(uint32_t id, const T& value);
    // "DoAction" 1 with the axis the dialog opens on and the chart's units.
    void RequestScaling(int32_t axis);
    void DeleteMarker();
    void ToggleZoom();
    void PostClose(QWidget* window);
    // The range record from the parameter, filled by the chart.
    SApp_RangeParams FilledRange() const;
    // The range control while the marker counts (marker mode 1) and the chart has one.
    CRangeControl* MarkerControl() const;
    bool OverAxis(POINT point) const;
    static void Redraw(QWidget* window);

    SParameterIds m_ids;
    CApp_GraphChart* m_chart;
    int32_t m_markerMode = 0;
    bool m_zoomMode = false;
    QPointer<QWidget> m_notifyWindow;
    bool m_liveUpdate = false;
    bool m_markerRestart = true;
};

class CApp_ViewerLayouter_Graph : public CApp_ViewerLayouter {
public:
    static constexpr UINT kCloseButtonId = CApp_ViewerInteractor_Graph::kCloseButtonId;
    static constexpr UINT kScrollAxisId = 270475;
    enum EAction : int32_t { eActionNone = 0, eActionScaling = 1, eActionNothing = 2 };

    struct SParentIds {
        uint32_t scaleParam = 0;
        uint32_t rangeParam = 0;
        uint32_t globalRangeParam = 0;
        uint32_t quantificationDescription = 0;
        uint32_t charts = 0;
        uint32_t graphShowOption = 0;
        uint32_t markerPoints = 0;
        uint32_t markerOption = 0;
        uint32_t lutOption = 0;
        uint32_t experimentActionDescription = 0;
        uint32_t exportGraphOption = 0;
        uint32_t graphChannelSortState = 0;
    };

    CApp_ViewerLayouter_Graph(QWidget* notifyWindow, int chartArgument);
    ~CApp_ViewerLayouter_Graph() override;

    void SetParameterIds(const SParentIds& ids);

    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void Draw(CDC& dc) override;
    CApp_ViewerInteractor* GetInteractorAt(POINT) override { return &m_interactor; }
    CApp_ViewerInteractor* GetInteractor() override { return &m_interactor; }

    // Shows the button only for one "Charts" element that is a math tool's.
    void UpdateCloseButton();

    CApp_GraphChart* GetChart() const { return m_chart.get(); }
    CApp_ViewerInteractor_Graph& GetGraphInteractor() { return m_interactor; }
    QPushButton* GetCloseButton() const { return m_closeButton; }
    CScrollChartAxis* GetScrollAxis() const { return m_scrollAxis; }
    uint32_t GetOwnId(const wchar_t* name);

protected:
    void OnOwnSubjectChanged() override;

private:
    void RunAction();
    void RunScalingDialog();
    void UpdateExperimentAction();
    void UpdateChart();
    void DrawInWindow();
    template <typename T> T Read(uint32_t id, T value);
    template <typename T> void Write(uint32_t id, const T& value);

    uint32_t m_graphInfoId, m_scaleId, m_rangeId, m_globalRangeId, m_quantificationId, m_experimentId,
        m_chartsId, m_showOptionId, m_markerPointsId, m_markerOptionId, m_lutId, m_exportId, m_eventMonitorId,
        m_doActionId, m_sortId;
    bool m_actionRunning = false;
    uint32_t m_parentChartsId = 0;
    uint32_t m_parentExperimentId = 0;
    std::unique_ptr<CApp_GraphChart> m_chart;
    CApp_ViewerInteractor_Graph m_interactor;
    QPointer<QPushButton> m_closeButton;
    QPointer<CScrollChartAxis> m_scrollAxis;
};
