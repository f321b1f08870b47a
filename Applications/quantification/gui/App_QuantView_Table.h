#pragma once
// The statistics table of a quantification: the table its validator builds from the quantification
// and the chosen channels, ROIs and rows, beside a tool panel of channel and ROI check lists, the
// "Table Settings" button that chooses the rows, and the "Add view to report" check box.

#include "Applications/quantification/gui/App_QuantView.h"

#include <memory>

class CApp_Validator_QuantView_Table;

class CApp_QuantView_Table : public CApp_QuantView {
public:
    CApp_QuantView_Table();
    ~CApp_QuantView_Table() override;

    // Connects the application's quantification description always, its table entries, channel and
    // ROI selections, report state and panel state when it has them; the table itself is the view's own.
    void BindToApplication(const SApp_QuantParamIDs& applicationIds);

    CApp_QuantView* Clone() const override;
    // The table under the node; false while "AddReportState" is false, true without a table yet.
    bool AddToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node) override;

    uint32_t GetSettingsId() const { return m_settingsId; }
    CApp_ViewerWnd* GetTableWindow() const { return m_tableWindow; }

protected:
    void CreateControls() override;
    void LayoutControls() override;
    void OnOwnSubjectChanged() override;

private:
    // Runs the settings dialog on "TableEntries" and takes its rows when confirmed.
    void EditTableSettings();

    uint32_t m_settingsId = 0;
    uint32_t m_applicationQuantificationId = 0;
    CApp_ViewerWnd* m_tableWindow = nullptr; // a child window
    std::unique_ptr<CApp_Validator_QuantView_Table> m_validator;
};
