#pragma once
// The button containers of applications: a list whose rows of command buttons stay right-aligned in
// their window, and the wizards' Restart and Next buttons, which follow and write the step-button
// parameters of the wizard's subject.

#include "Applications/core/App_Button_Container.h"

#include <QPointer>

#include <vector>

class CApp_Button_Container_List : public CApp_Button_Container {
public:
    // How AddItem places a button.
    enum EItemMode { eSameRow = 0, eNewRow = 1, eNewRowWithGap = 2, eGap = 3 };
    // Notifications of command buttons (ids from this on) go to the main frame, all others to the owner.
    static constexpr UINT kFirstCommandId = 35000;
    static constexpr int kGap = 5;

    CApp_Button_Container_List(QWidget* owner, CApp_HelpTipMap* helpTips);

    void AddItem(std::unique_ptr<CDescriptorControl> button, const CString& helpKey, EItemMode mode);
    // The command's button of the workspace's button pool in its size class's default size, wider where a
    // word of its caption needs it; nothing for a command the pool lacks.
    void AddCommandButton(UINT commandId, const CString& helpKey, EItemMode mode);
    // The top of the last row's first button and the bottom of the last button; false without buttons.
    bool GetRowExtent(int& top, int& bottom) const;
    // Once every button is in: the rows' buttons stand in columns from the right edge, each as wide as
    // the widest of its column, where a button widened for its words would stagger the rows. A row that
    // the columns would carry past the left edge passes its leftmost buttons down to the next row.
    void LineUpColumns();

    bool OnNotify(const NMHDR& header) override;

protected:
    // From the right edge leftwards, kGap apart, on as many rows as the bar's width asks.
    RECT GetNextButtonRect(SIZE size) override;
    void UpdateButtonStates() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void StartRow();

    QPointer<QWidget> m_owner;
    std::vector<size_t> m_rowStarts{0};
    int m_x = 0;
    int m_y = 0;
    int m_widest = 0;
    int m_rowBottom = 0;
    int m_rowHeight = 0;
    int m_width = 0;
};

class CApp_Buttons_Wizard : public CApp_Button_Container {
public:
    static constexpr UINT kRestartId = 31001;
    static constexpr UINT kNextId = 31002;
    static constexpr UINT kRestartBitmap = 980;
    static constexpr UINT kNextBitmap = 981;
    static constexpr SIZE kButtonSize{70, 48};
    static constexpr int kGap = 15;

    explicit CApp_Buttons_Wizard(CApp_HelpTipMap* helpTips);

    // The parameters of the wizard's subject: the command a press writes (1 Next, 2 Restart), whether
    // each button is enabled and its caption.
    void SetParams(uint32_t command, uint32_t nextEnabled, uint32_t restartEnabled, uint32_t nextCaption,
                   uint32_t restartCaption);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    bool OnNotify(const NMHDR& header) override;
    // How often a button was drawn anew because its caption or enabled state changed.
    int GetRedrawCount() const { return m_redraws; }

protected:
    RECT GetNextButtonRect(SIZE size) override;
    void OnCreate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh();
    void Show(UINT commandId, uint32_t enabledId, uint32_t captionId);

    int m_x = 0;
    uint32_t m_commandId = 0;
    uint32_t m_nextEnabledId = 0;
    uint32_t m_restartEnabledId = 0;
    uint32_t m_nextCaptionId = 0;
    uint32_t m_restartCaptionId = 0;
    int m_redraws = 0;
};
