#pragma once
// Two edit boxes of the control panels: one that can be switched inactive (it then ignores the mouse,
// gives up the focus and shows its text on a grey field), and one with a settable background colour.

#include "platform/wintypes.h"

#include <QLineEdit>

class CLAdvancedEditCtrl : public QLineEdit {
public:
    explicit CLAdvancedEditCtrl(QWidget* parent = nullptr) : QLineEdit(parent) {}

    // Inactive, it hands a focus it holds to its parent.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintInactive();

    bool m_active = true;
};

class CColorEditCtrl : public QLineEdit {
public:
    explicit CColorEditCtrl(QWidget* parent = nullptr) : CColorEditCtrl(0xFFFFFF, parent) {}
    explicit CColorEditCtrl(COLORREF background, QWidget* parent = nullptr);

    void SetBackgroundColor(COLORREF color);
    COLORREF GetBackgroundColor() const { return m_background; }

private:
    void ApplyBackground();
    // The parent's area under the edit, erased so that the text is drawn on a fresh background.
    void InvalidateParentArea();

    COLORREF m_background;
};
