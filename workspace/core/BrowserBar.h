#pragma once
// The strip of large buttons that the tool bar's dock container carries: six file buttons whose clicks
// go to the parent like those of any button bar, the "Browse" toggle of the experiment browser, and the
// step navigation of the running application (Back, Forward, Up, Reset, Help), shown only while one
// runs. It mirrors parameters of the application manager's subject and writes navigation requests back.

#include "Applications/core/App_ApplicationManager.h"
#include "foundation/LObserver.h"
#include "workspace/core/DescriptorControl.h"

#include <QBasicTimer>
#include <QWidget>

class CFont;
struct SButtonTexts;

class CBrowserBar : public QWidget, public CLObserver {
public:
    static constexpr UINT kBack = 36900, kForward = 36901, kUp = 36902, kReset = 36903, kHelp = 36904;
    static constexpr UINT kBrowse = 36905;
    static constexpr UINT kRefreshTimer = 76;
    static constexpr int kRefreshPeriod = 200;
    // The Back button's left edge as created; a client wider than it plus 358 (775) moves the
    // navigation to the right edge.
    static constexpr int kNavigationLeft = 417, kNavigationWidth = 358;
    // The navigation never begins left of the button bars laid out in this bar: this far after them, as
    // Back after Browse.
    static constexpr int kNavigationGap = 15;
    // The navigation's buttons as arranged: 70 wide, 2 apart, and never narrower than 30 where the bar is
    // short. As created, Help ends at 814.
    static constexpr int kNavigationButtonWidth = 70, kNavigationButtonGap = 2, kNarrowestNavigationStep = 32;
    static constexpr int kCreatedNavigationRight = 814;

    // Without a manager the bar observes nothing and writes nothing.
    explicit CBrowserBar(CApp_ApplicationManager* manager);
    ~CBrowserBar() override;

    // The window "Browser Bar" in the parent with its buttons; it observes the manager's subject and
    // takes its state at once. The font is the buttons'.
    bool Create(QWidget* parent, const RECT& rect, const CFont* font = nullptr);
    CDescriptorControl* FindButton(UINT commandId) const;
    const ButtonList& GetButtons() const { return m_buttons; }

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // The buttons' enabling and visibility from the values last read; Browse follows the selection
    // unless its state is kept.
    void UpdateButtons(bool keepBrowseState);
    // The file buttons take their states from the command layer; "GlobalButtonStatus" counts once for
    // every 200 ms in which that happened.
    void RefreshPoolButtons();
    bool IsRefreshTimerRunning() const { return m_bRefreshTimerRunning; }
    void OnTimer(UINT timerId);
    // The navigation at the right edge of a bar wider than 775, else where it was created, never over the
    // button bars laid out in this bar and never beyond the bar's edge.
    void ArrangeButtons();

    void OnBack();
    void OnForward();
    void OnUp();
    void OnReset();
    void OnHelp();
    void OnBrowse(bool pressed);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct SButtonRow;
    static SButtonTexts RowTexts(const SButtonRow& row);
    void AddButton(const SButtonRow& row, const CFont* font);
    void OnNotify(UINT controlId, const NMHDR& header, LPARAM lParam);
    void WriteNavigation(CApp_ApplicationManager::ENavigationCommand command);
    template <typename T> void Write(uint32_t id, const T& value) {
        if (m_manager != nullptr)
            m_manager->GetSubjectFullAccess()->SetValue(id, value);
    }
    CString BrowserPath() const;

    CApp_ApplicationManager* m_manager;
    CApp_ApplicationManager::SParamIds m_ids;
    ButtonList m_buttons;
    CString m_applicationName;
    CString m_applicationTreeSel;
    CString m_globalApplicationTree;
    int m_stepValue = 0, m_stepMax = 0, m_stepMin = 0;
    int m_resetCount = 0;
    bool m_bResetWanted = false;
    int m_currentHelpId = 0;
    bool m_bRefreshTimerRunning = false;
    QBasicTimer m_refreshTimer;
};
