#pragma once
// The owner-drawn button of the stage panel: a push button with a rounded, bevelled face in the panels'
// light background and a bold caption, or with kind 700 a two-state button that toggles on each click.
// A click reaches the parent as WM_COMMAND (id, BN_CLICKED). Made through one of its other creators it
// is instead the holder of one standard control, a child of the parent under the id, which sends the
// parent its own notifications (a click, a list's selection, an edit's every change as EN_UPDATE).

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CStageButton : public QWidget {
public:
    static constexpr int32_t kToggleKind = 700;
    static constexpr WORD kClicked = 0;
    static constexpr WORD kEditUpdate = 0x0400;

    CStageButton();
    ~CStageButton() override;

    bool Create(const CString& caption, QWidget* parent, const RECT& rect, UINT id, int32_t kind);
    // The holders' creators; the control's caption is not shown where the control shows none.
    bool CreateCheckBox(const CString& caption, QWidget* parent, const RECT& rect, UINT id);
    bool CreatePlainCheckBox(const CString& caption, QWidget* parent, const RECT& rect, UINT id);
    bool CreateRadioButton(const CString& caption, QWidget* parent, const RECT& rect, UINT id);
    bool CreateDropDownList(const CString& caption, QWidget* parent, const RECT& rect, UINT id);
    bool CreateEdit(const CString& caption, QWidget* parent, const RECT& rect, UINT id);
    bool CreateProgressBar(const CString& caption, QWidget* parent, const RECT& rect, UINT id);
    bool CreateStatic(const CString& caption, QWidget* parent, const RECT& rect, UINT id);
    // The held control; null for the owner-drawn button.
    QWidget* GetControl() const { return m_control; }

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }
    // Kind 700 only.
    void SetToggleState(bool on);
    bool GetToggleState() const { return m_nKind == kToggleKind && m_bToggled; }
    void SetCaption(const CString& caption);
    void GetCaption(CString& caption) const { caption = m_sCaption; }

    // The face the button shows: pressed while held, and while the panel keeps it so.
    void ShowHeld(bool held);

protected:
    // WM_COMMAND (id, BN_CLICKED) to the parent.
    void SendClicked();
    COLORREF GetBackgroundColor() const { return m_background; }

    virtual void DrawPressed(QPainter& painter);
    virtual void DrawNormal(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawFace(QPainter& painter, bool sunken);
    bool Hold(const CString& caption, QWidget* parent, const RECT& rect, UINT id,
              std::unique_ptr<QWidget> control);

    UINT m_nId = 0;
    bool m_bEnabled = true;
    bool m_bPressed = false;
    CString m_sCaption;
    COLORREF m_background;
    int32_t m_nKind = 0;
    bool m_bToggled = false;
    QPointer<QWidget> m_control;
};
