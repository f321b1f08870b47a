#pragma once
// The frame of the program's property sheets: a dialog with a tab of pages and the sheet's buttons 1
// and 2, placed on the chosen monitor. A page that checks its values refuses to be left, and OK, while
// they do not pass. Sheets whose drop-down controls open pop-ups keep their active look: the message
// the controls send before a pop-up (1087) has the next deactivation swallowed once.

#include "platform/UiHooks.h"
#include "shell/core/WindowMessage.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

// A page whose values are read and checked when it is left.
class CSheetPage {
public:
    virtual ~CSheetPage() = default;
    // False, after telling the operator, while a value does not pass; the page then stays.
    virtual bool OnKillActive() = 0;
};

class CPropSheetFrame : public QDialog, public CMessageWindow, public CDualMonitorPositioning {
public:
    enum class Buttons {
        OkAndCancel,
        // One "Close" button: OK renamed in Cancel's place, Cancel hidden.
        CloseAsOk,
        // One "Close" button: OK hidden, Cancel renamed.
        CloseAsCancel,
    };

    CPropSheetFrame(const QString& caption, QWidget* parent, Buttons buttons, DesktopSize desktop = {});

    QTabWidget* GetPages() const { return m_pages; }
    QPushButton* GetOkButton() const { return m_ok; }
    QPushButton* GetCancelButton() const { return m_cancel; }

    // 1087 clears the activation-swallow flag; the next caption deactivation while it is clear sets it
    // again and is answered with 0; every other message with 1.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // OK and Cancel end with IDOK and IDCANCEL.
    void accept() override { done(IDOK); }
    void reject() override { done(IDCANCEL); }
    void done(int result) override;

protected:
    // Adds the page under its window title.
    void AddPage(QWidget* page);
    // Shows the start page and places the sheet; called once the pages are in.
    void FinishPages(int startPage);
    bool event(QEvent* event) override;
    // The sheet ends with the result; its pages have let the operator go.
    virtual void OnSheetEnd(int /*result*/) {}

private:
    bool LeaveCurrentPage();

    QTabWidget* m_pages = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_current = -1;
    bool m_bSwallowActivation = true;
};
