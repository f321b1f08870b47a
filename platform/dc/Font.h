#pragma once
// A font object of the class library: empty until a font is created into it, then the font that its
// record asks for, ready to be selected or handed to a widget.

#include "platform/dc/DC.h"

#include <QFont>
#include <optional>

class CFont {
public:
    // False when the object already holds a font.
    bool CreateFontIndirect(const LOGFONTW& record) {
        if (m_font)
            return false;
        m_record = FromLOGFONTW(record);
        m_font = ToQFont(m_record);
        return true;
    }
    bool HasHandle() const { return m_font.has_value(); }
    void DeleteObject() { m_font.reset(); }
    // What the font was created from; the default record while there is none.
    const LogFont& GetLogFont() const { return m_record; }
    // The created font, or the application's default while there is none.
    QFont GetQFont() const { return m_font.value_or(QFont()); }

private:
    LogFont m_record;
    std::optional<QFont> m_font;
};
