#pragma once
// The replications panel of line-over-time scans: the time of one line, the lines, the lines per page,
// the pages and the complete time. A radio button chooses whether the lines follow a typed complete
// time or the complete time the lines; a check box asks for the most lines. Apply fits the lines to
// whole pages; Apply, Enter and closing issue the timing as one command, Reset the timing the panel
// opened with.

#include "foundation/LSubscriber.h"
#include "panels/scan/TimingPanel.h"
#include "platform/classlib/CObject.h"

#include <memory>

class CLAdvancedEditCtrl;
class CLButton;
class QCheckBox;
class QRadioButton;

class CViewXTReplications : public CTimingPanel, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewXTReplications)

public:
    static constexpr UINT kLinesRadioId = 2000, kCompleteRadioId = 2001;
    static constexpr UINT kCompleteIds[] = {2002, 2003, 2004, 2005};
    static constexpr UINT kDeltaTId = 2006, kLinesId = 2007, kLinesPerPageId = 2008, kPagesId = 2009;
    static constexpr UINT kMaximizeId = 2010;
    static constexpr UINT kResetId = 35241, kApplyId = 35242, kCloseButtonId = 35243;
    static constexpr UINT kPanelId = 35053, kClosedCode = 35317;

    CViewXTReplications();
    ~CViewXTReplications() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

protected:
    void DrawContent(CDC& dc) override;
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;
    bool PreTranslateKey(int key) override;

private:
    void CheckCalculation(QRadioButton* checked);
    // 1 the lines follow the complete time, 2 the complete time the lines, 0 neither.
    LONG Calculation() const;
    void UpdateEditability();
    void ShowValues();
    void SaveOriginal();
    void ApplyEdits();
    void FitAndApply();
    void OnMaximizeClicked();

    CLAdvancedEditCtrl* m_deltaT = nullptr;
    CLAdvancedEditCtrl* m_lines = nullptr;
    CLAdvancedEditCtrl* m_linesPerPage = nullptr;
    CLAdvancedEditCtrl* m_pages = nullptr;
    CDurationFields m_complete{};
    QRadioButton* m_radioLines = nullptr;
    QRadioButton* m_radioComplete = nullptr;
    QCheckBox* m_maximize = nullptr;
    std::unique_ptr<CLButton> m_reset;
    std::unique_ptr<CLButton> m_apply;
    SYSTEMTIME m_savedPeriod{};
    SYSTEMTIME m_savedComplete{};
    LONG m_savedLines = 0;
    LONG m_savedLinesPerPage = 0;
};
