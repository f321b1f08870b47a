#pragma once
// The graph view of a quantification: one chart pane per entry of its "Charts" list, beside a tool
// panel of channel and ROI check lists, a range-marker lock, the curve sorting and the "Add view to
// report" check box. A close request from a math-tool chart removes that element from the
// quantification.

#include "Applications/core/App_GraphParams.h"
#include "Applications/quantification/gui/App_QuantView.h"

#include <memory>

class QLabel;
class CApp_Observer_Charts;
class CApp_Validator_QuantView_Graph;
class CApp_ViewerWnd;
class CApp_Quantification;

class CApp_QuantView_Graph : public CApp_QuantView {
public:
    static constexpr int kPictureWidth = 640;
    static constexpr int kPictureHeight = 480;

    CApp_QuantView_Graph(bool showChannels, bool showROIs);
    ~CApp_QuantView_Graph() override;

    // Connects the application's parameters to the own ones of the same index; the quantification
    // description always.
    void BindToApplication(const SApp_QuantParamIDs& applicationIds);

    CApp_QuantView* Clone() const override;
    // One JPEG picture per chart, "Graphs_1.jpg", "Graphs_2.jpg", ...; nothing while "AddReportState"
    // is false.
    bool AddToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node) override;

    uint32_t GetChartsId() const { return m_chartsId; }
    uint32_t GetCalculateId() const { return m_calculateId; }
    CApp_ViewerWnd* GetChartWindow() const { return m_chartWindow; }
    CApp_Observer_Charts* GetChartsObserver() const { return m_charts.get(); }
    uint32_t GetLastMathToolId() const { return m_lastMathToolId; }

protected:
    void CreateControls() override;
    void LayoutControls() override;
    void OnOwnSubjectChanged() override;
    bool event(QEvent* event) override;

private:
    // Remembered of the application's subject when bound: the ids at 0, 1, 21 and 34.
    struct SApplicationIds {
        uint32_t quantification = 0;
        uint32_t experimentAction = 0;
        uint32_t range = 0;
        uint32_t lockMarker = 0;
    };

    void CreateCharts();
    void ApplyLockToRange();
    // The chart area says so while nothing is measured, as once the measured images are closed.
    void ShowWhetherDataIsLeft();
    // The application's quantification, null when it has none.
    CApp_Quantification* FindApplicationQuantification() const;
    // Tells every observer of the application's description that the quantification changed.
    void PublishQuantificationChange(CApp_Quantification& quantification);
    void RemoveChartElement(uint32_t elementId);
    // Asks for the terms of a ratio curve and adds it to the quantification as a math tool.
    void AddRatioFormula();

    bool m_showChannels;
    bool m_showROIs;
    uint32_t m_calculateId = 0;
    uint32_t m_chartsId = 0;
    SApplicationIds m_applicationIds;
    uint32_t m_lastMathToolId = 0;
    CApp_ViewerWnd* m_chartWindow = nullptr; // a child window
    QLabel* m_noDataLabel = nullptr;         // a child of the chart window
    std::unique_ptr<CApp_Observer_Charts> m_charts;
    std::unique_ptr<CApp_Validator_QuantView_Graph> m_validator;
};
