#pragma once
// A small child window with two uses. Made by Create it is an owner-drawn push button with a rounded,
// bevelled face in the panels' light background and a bold caption, or with kind 700 a two-state button
// that toggles on each click; a click reaches the parent as WM_COMMAND (id, BN_CLICKED). Made by
// CreatePlainCheckBox it only holds a standard check box, a child of the given parent under the id,
// whose clicks reach the parent the same way.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QWidget>

class QCheckBox;

class CStageButton : public QWidget {
public:
    static constexpr int32_t kToggleKind = 700;
    static constexpr WORD kClicked = 0;

    CStageButton();
    ~CStageButton() override;

    bool Create(const CString& caption, QWidget* parent, const RECT& rect, UINT id, int32_t kind);
    bool CreatePlainCheckBox(const CString& caption, QWidget* parent, const RECT& rect, UINT id);

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }
    // Kind 700 only.
    void SetToggleState(bool on);
    bool GetToggleState() const { return m_nKind == kToggleKind && m_bToggled; }
    void SetCaption(const CString& caption);
    void GetCaption(CString& caption) const { caption = m_sCaption; }
    // The held check box; null for the owner-drawn form.
    QCheckBox* GetCheckBox() const { return m_pCheckBox; }

protected:
    virtual void DrawPressed(QPainter& painter);
    virtual void DrawNormal(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Store(const CString& caption, const RECT& rect, UINT id);
    void DrawFace(QPainter& painter, bool sunken);
    void NotifyClick(QWidget* parent);

    QCheckBox* m_pCheckBox = nullptr;
    UINT m_nId = 0;
    POINT m_origin{};
    bool m_bEnabled = true;
    bool m_bPressed = false;
    CString m_sCaption;
    COLORREF m_background;
    int32_t m_nKind = 0;
    bool m_bToggled = false;
};
