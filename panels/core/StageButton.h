#pragma once
// The owner-drawn button of the stage panel: a push button with a rounded, bevelled face in the panels'
// light background and a bold caption, or with kind 700 a two-state button that toggles on each click.
// A click reaches the parent as WM_COMMAND (id, BN_CLICKED).

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QWidget>

class CStageButton : public QWidget {
public:
    static constexpr int32_t kToggleKind = 700;
    static constexpr WORD kClicked = 0;

    CStageButton();
    ~CStageButton() override;

    bool Create(const CString& caption, QWidget* parent, const RECT& rect, UINT id, int32_t kind);

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }
    // Kind 700 only.
    void SetToggleState(bool on);
    bool GetToggleState() const { return m_nKind == kToggleKind && m_bToggled; }
    void SetCaption(const CString& caption);
    void GetCaption(CString& caption) const { caption = m_sCaption; }

protected:
    // The face the next paint shows while the button is held down.
    void ShowHeld(bool held);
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

    UINT m_nId = 0;
    bool m_bEnabled = true;
    bool m_bPressed = false;
    CString m_sCaption;
    COLORREF m_background;
    int32_t m_nKind = 0;
    bool m_bToggled = false;
};
