#pragma once
// What the control panels share beyond the panel base: window messages from their children
// (WM_NOTIFY, with the close button's notice turned into the panel's own), the keys pressed anywhere in
// the panel before its controls see them, the focus notifications of its edits, and the click on the
// panel's own surface.

#include "foundation/LSubscriber.h"
#include "workspace/core/BaseDlgControl.h"

#include <span>
#include <typeinfo>

class CCommand;
class CScrollSlider;
class QLabel;

class CPanelView : public CBaseDlgControl {
public:
    // Through the command logic, which logs and records it; without one the command is dropped.
    static void ExecuteCommand(CCommand* command);
    // The panels watch the bus, not the observed subjects.
    void OnUpdate(const std::vector<uint32_t>&) override {}
    // The close button's release (its command id, code 1082) reaches the parent as (id, code).
    void SetCloseNotice(UINT closeButtonId, UINT id, UINT code);

protected:
    // The base's creation, then the dialog name, the help timer and the close button's notice; -1 when
    // the base fails.
    int CreatePanel(const CString& dialogName, UINT closeButtonId, UINT id, UINT code);

    // The panel through its display buffer: DrawBackground, then DrawContent.
    void OnDraw(CDC& dc) final;
    // The base's background and help pane.
    virtual void DrawBackground(CDC& dc);
    virtual void DrawContent(CDC&) {}

    // A child's notification. By default the close notice goes to the parent as set, every other
    // notification unchanged. Answers TRUE.
    virtual BOOL OnNotify(WPARAM wParam, const NMHDR* header);
    bool IsCloseButtonNotice(const NMHDR* header) const;
    // WM_NOTIFY (this panel, id, code) to the parent.
    void NotifyParent(UINT id, UINT code);
    void SendCloseNotice() { NotifyParent(m_closeId, m_closeCode); }

    // The panels' vertical value sliders: a slider of the content rectangle's height, the bounds'
    // labels above and below it (empty until the panel fills them), and its range with ticks and page
    // a tenth of the span.
    struct SValueSlider {
        CScrollSlider* slider;
        QLabel* upper;
        QLabel* lower;
    };
    SValueSlider AddValueSlider(UINT id, const CString& helpName);
    static void SetSliderRange(CScrollSlider& slider, LONG minimum, LONG maximum);
    // Enter and Escape commit what a value field holds.
    static bool IsCommitKey(int key);

    // A key pressed in the panel or one of its watched children; true consumes it.
    virtual bool PreTranslateKey(int) { return false; }
    // A watched edit gained (EN_SETFOCUS) or lost (EN_KILLFOCUS) the focus.
    virtual void OnEditFocus(UINT, bool) {}
    // A click on the panel itself.
    virtual void OnLButtonDown() {}
    // The child's keys go through PreTranslateKey; an edit's focus changes through OnEditFocus.
    void WatchChild(QWidget& child);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    UINT m_closeButtonId = 0;
    UINT m_closeId = 0;
    UINT m_closeCode = 0;
};

// The panels' subscriptions, all decoupled, and their removal.
void SubscribeDecoupled(CLSubscriber& subscriber, std::span<const std::type_info* const> messages);
void UnsubscribeAll(CLSubscriber& subscriber, std::span<const std::type_info* const> messages);
