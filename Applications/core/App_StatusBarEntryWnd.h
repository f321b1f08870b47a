#pragma once
// One field of the application status bar: a label, the value (with its degree of freedom when asked
// for) and a suffix, drawn centred in a sunken frame in a font that fits the field.

#include "Applications/core/App_StatusBarWnd.h"
#include "platform/classlib/CString.h"

#include <QWidget>

class CApp_StatusBarEntryWnd : public QWidget {
public:
    CApp_StatusBarEntryWnd(const CString& label, const CString& suffix, bool showDegreeOfFreedom,
                           COLORREF textColour, QWidget* parent);

    void SetValue(const CApp_StatusBarWnd::SPositionalValue& value);
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    const CString& GetText() const { return m_text; }
    // The characters the field shows for a valid value, so that its width does not jump when the
    // value comes and goes.
    int GetTextLength() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CString TextOf(const CApp_StatusBarWnd::SPositionalValue& value) const;

    CApp_StatusBarWnd::SPositionalValue m_value;
    CString m_text;
    bool m_visible = true;
    CString m_label;
    CString m_suffix;
    bool m_showDegreeOfFreedom;
    COLORREF m_textColour;
};
