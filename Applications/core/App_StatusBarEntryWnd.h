#pragma once
// One field of the application status bar: a label, the value (with its degree of freedom when asked
// for) and a suffix, drawn centred in a sunken frame in a font in which its widest value fits the field.

#include "Applications/core/App_StatusBarWnd.h"
#include "platform/classlib/CString.h"

#include <QString>
#include <QWidget>

class CApp_StatusBarEntryWnd : public QWidget {
public:
    CApp_StatusBarEntryWnd(const CString& label, const CString& suffix, bool showDegreeOfFreedom,
                           COLORREF textColour, QWidget* parent);

    void SetValue(const CApp_StatusBarWnd::SPositionalValue& value);
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    const CString& GetText() const { return m_text; }
    // The width, in the field's own font, of the widest text it shows for a valid value of the kind it
    // shows now: every digit and blank of it a zero. The bar shares its width by it, and the field's font
    // keeps its size while the value changes, comes and goes.
    int GetWantedWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CString TextOf(const CApp_StatusBarWnd::SPositionalValue& value) const;
    QString WidestText() const;

    CApp_StatusBarWnd::SPositionalValue m_value;
    CString m_text;
    bool m_visible = true;
    CString m_label;
    CString m_suffix;
    bool m_showDegreeOfFreedom;
    COLORREF m_textColour;
};
