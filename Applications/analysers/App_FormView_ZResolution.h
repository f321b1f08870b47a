#pragma once
// The forms of the point-profile analysers: Suggest, the statistics table of the profiles through the
// point, Graph, Report and Close, which stays enabled while the rest of the form is not. The
// z-resolution form is this form; the XY-offset form adds the two offsets between the table and Graph.

#include "Applications/framework/App_FormView.h"

#include <memory>

class CApp_ViewerLayouter_Table;
class CApp_ViewerWnd;

class CApp_FormView_PointProfile : public CApp_FormView {
public:
    static constexpr UINT kSuggest = 2265, kTableArea = 2120, kGraph = 2263, kReport = 2123, kClose = 2264;

    // The buttons below the table start at the height, in dialog units; the form is that much taller.
    CApp_FormView_PointProfile(UINT templateId, int32_t buttonsTop, CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_PointProfile() override;

    // Each form parameter to the application's parameter of the same name; "IsEnabled" to the
    // application's valid-and-editable flag.
    void ConnectParameters(CLSubject& application);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    const CApp_ViewerLayouter_Table* GetTableLayouter() const { return m_table.get(); }

protected:
    int GetGroup() const { return m_group; }

private:
    int m_group = -1;
    std::unique_ptr<CApp_ViewerLayouter_Table> m_table;
    CApp_ViewerWnd* m_viewer = nullptr; // a child window
};

class CApp_FormView_ZResolution : public CApp_FormView_PointProfile {
public:
    static constexpr UINT kTemplateId = 1238;

    explicit CApp_FormView_ZResolution(CApp_HelpTipMap* helpTipMap);
};
