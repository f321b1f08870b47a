#pragma once
// Binds exchange controls to the items of one dialog window and routes that window's messages to them.
// The exchanger owns the controls (by item id), runs the 100 ms timer of their delayed commits and keeps
// the dialog's element groups. It never writes application parameters: a control's change comes back
// from Dispatch as a change record, and the window's subclass reads the control and writes its value.

#include "controls/exchange/ElementGroups.h"
#include "controls/exchange/ExchangeDialogCtrl.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CLExchangeButton;
class CLExchangeNumEditCtrl;
class QTimer;

class CLExchangeDialogCtrlManager {
public:
    CLExchangeDialogCtrlManager() = default;
    virtual ~CLExchangeDialogCtrlManager() = default;

    // False, with the control left to the caller, when the id is taken.
    bool Insert(std::unique_ptr<CLExchangeDialogCtrl>& control);
    CLExchangeDialogCtrl* Find(UINT id) const;
    void DeleteAll() { m_controls.clear(); }

private:
    std::map<UINT, std::unique_ptr<CLExchangeDialogCtrl>> m_controls;
};

class CLDialogExchanger {
public:
    using SExchangeResult = CLExchangeDialogCtrl::SExchangeResult;

    // What AddNumEdit makes: a numeric edit, and when their ids are above 0 a trackbar and an up-down
    // control coupled to it.
    struct SNumEditDesc {
        std::wstring text;
        bool integerOnly = false;
        int decimals = 0;
        bool clip = false;
        double valueMin = 0;
        double valueMax = 0;
        double step = 1;
        int editId = 0;
        double shownMin = 0;
        double shownMax = 0;
        int upDownId = 0;
        int sliderId = 0;
        bool notifyImmediately = false;
        bool exponential = false;
    };

    static constexpr UINT kTimerId = 12765878;
    static constexpr int kTimerPeriodMs = 100;

    explicit CLDialogExchanger(QWidget* owner);
    virtual ~CLDialogExchanger();
    CLDialogExchanger(const CLDialogExchanger&) = delete;
    CLDialogExchanger& operator=(const CLDialogExchanger&) = delete;

    // Null when the record makes nothing or its id is taken (the second control is deleted).
    CLExchangeDialogCtrl* AddControl(const CLExchangeDialogCtrl::SInitInfoBase& info, int group = -1);
    CLExchangeButton* AddButton(UINT id, int group = -1);
    CLExchangeNumEditCtrl* AddNumEdit(const SNumEditDesc& desc, int group = -1);
    // A button for every radio button of the group that starts at the item; false when there is none.
    bool AddRadioGroup(UINT firstId, int group = -1);
    CLExchangeDialogCtrl* GetControl(UINT id) const;
    // In the owner's client coordinates; all zero when the owner or the item is missing.
    void GetItemRect(UINT id, RECT& rect) const;

    // -1 when no group could be made.
    int CreateElementGroup(int parent);
    bool SetElementGroupActive(int group, bool active);
    void EnableElementGroups();
    void ShowElementGroups();
    bool AddToElementGroup(int group, UINT id);
    bool AddIdsToElementGroup(int group, const std::vector<UINT>& ids);

    // Routes one message of the owner window; called before the window's own handling.
    SExchangeResult Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    bool IsTimerRunning() const { return m_timerRunning; }

private:
    void StartTimer();
    void StopTimer();
    void Reset();
    void TimerPass(SExchangeResult& result);
    // The control with the id when it passes its validity test.
    CLExchangeDialogCtrl* ValidControl(UINT id) const;
    CLExchangeDialogCtrl* ScrollControl(LPARAM lParam) const;

    QPointer<QWidget> m_owner;
    std::unique_ptr<CLElementGroupList> m_groups;
    bool m_timerRunning = false;
    UINT m_timerHandle = 0;
    ExchangeTimerList m_timerList;
    std::unique_ptr<CLExchangeDialogCtrlManager> m_controls;
    std::unique_ptr<QTimer> m_timer;
};
