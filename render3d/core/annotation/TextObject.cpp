/*
 * Edits, stores and draws a box of wrapped text. Typing works on the raw text, in which macros
 * such as $User stand as they were written; Draw shows that raw text while the box is selected on
 * screen and the expanded text otherwise. Draw also does the layout: it wraps the lines, lets
 * FitToText enlarge or move the box, and records where the caret stands, so the box and the caret
 * rectangle can change with a repaint. A placeholder is a text that the next typed character
 * replaces as a whole.
 */
#include "render3d/core/annotation/TextObject.h"

#include "foundation/gui/RectHelpers.h"
#include "platform/Folders.h"
#include "platform/Utf.h"
#include "platform/classlib/Archive.h"
#include "platform/dc/DC.h"
#include "render3d/core/annotation/PageMapping.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <cwctype>
#include <utility>

IMPLEMENT_SERIAL(CTextObject, CDrawObject, 1)

namespace {

// The caret is measured in device pixels and does not grow with the zoom or the font.
constexpr int32_t kCaretWidth = 2;
constexpr int32_t kCaretHeight = 11;
// A placeholder being edited shows as selected text does.
constexpr COLORREF kSelectedBackground = RGB(51, 153, 255);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);

// The font's height is given for this text scale.
constexpr int32_t kFontScaleBase = 108;
constexpr size_t kMaxUserName = 100;

// The search goes on behind the inserted text, so a replacement that contains the searched word
// cannot make the loop endless. The searched word must not be empty, as an empty one is found at
// every position.
void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// One walk serves both directions, so reading and writing cannot drift apart. The order and width
// of the fields are the file format: reordering the lists would make stored fonts unreadable.
void SerializeLogFont(CArchive& archive, LOGFONTW& font) {
    LONG* const words[] = {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation,
                           &font.lfWeight};
    BYTE* const bytes[] = {&font.lfItalic,  &font.lfUnderline,     &font.lfStrikeOut,
                           &font.lfCharSet, &font.lfOutPrecision,  &font.lfClipPrecision,
                           &font.lfQuality, &font.lfPitchAndFamily};
    for (LONG* word : words)
        archive.IsStoring() ? archive << *word : archive >> *word;
    for (BYTE* byte : bytes)
        archive.IsStoring() ? archive << *byte : archive >> *byte;
    // The whole array is stored, including what follows the terminator, and each unit takes 16
    // bits in the file whatever the size of WCHAR.
    for (WCHAR& unit : font.lfFaceName) {
        WORD code = WORD(unit);
        archive.IsStoring() ? archive << code : archive >> code;
        unit = WCHAR(code);
    }
}

} // namespace

CTextObject::CTextObject(const CString& text, const RECT& rect) : m_text(text), m_rect(rect) {
    // The height is in page units before the text scale; Draw turns it into pixels.
    m_font.lfHeight = -16;
    m_font.lfCharSet = 1;
}

void CTextObject::SetText(const CString& text) {
    m_text = text;
    m_caret = m_text.GetLength();
    m_placeholder = false;
}

void CTextObject::SetPlaceholder(const CString& text) {
    SetText(text);
    // Set after SetText, which clears the flag.
    m_placeholder = true;
}

void CTextObject::DropPlaceholder() {
    // Only a placeholder is emptied; text the user has edited stays, so this can be called before
    // every insertion.
    if (std::exchange(m_placeholder, false))
        SetText(CString());
}

// Handles key codes. The numbers 37 and 39 are the arrows here, though as characters they are the
// percent sign and the apostrophe; InsertCharacter takes those as text.
bool CTextObject::OnChar(UINT code) {
    constexpr UINT kBackspace = 8;
    constexpr UINT kReturn = 13;
    constexpr UINT kLeft = 37;
    constexpr UINT kRight = 39;
    const int32_t length = m_text.GetLength();
    switch (code) {
    case kBackspace:
        // A placeholder goes as a whole, ordinary text loses the character before the caret: "abc"
        // with the caret at 2 becomes "ac" with the caret at 1. At the start nothing changes, yet
        // the key still counts as taken.
        if (m_placeholder)
            DropPlaceholder();
        else if (m_caret > 0 && m_caret <= length) {
            std::wstring text = m_text.Str();
            text.erase(size_t(m_caret - 1), 1);
            m_text = CString(text.c_str());
            --m_caret;
        }
        return true;
    case kLeft:
        // Moving the caret accepts the placeholder as ordinary text, so that typing then inserts
        // into it instead of replacing it.
        m_placeholder = false;
        // A caret beyond the end is first brought back to it: 9 in a text of 5 characters moves to
        // 4.
        m_caret = std::max(0, std::min(m_caret, length) - 1);
        return true;
    case kRight:
        m_placeholder = false;
        m_caret = std::min(length, m_caret + 1);
        return true;
    case kReturn:
        return InsertCharacter(L'\r');
    default:
        return std::iswprint(wint_t(code)) != 0 && InsertCharacter(wchar_t(code));
    }
}

bool CTextObject::InsertCharacter(wchar_t character) {
    // The carriage return, which starts a new line, is the one control character let in. The test
    // comes before the placeholder is dropped, so a refused character leaves it standing.
    if (character != L'\r' && std::iswprint(wint_t(character)) == 0)
        return false;
    DropPlaceholder();
    std::wstring text = m_text.Str();
    // The caret is brought into the text before use, as the text can have changed without it, for
    // example by loading.
    const size_t at = std::min(size_t(std::max(0, m_caret)), text.size());
    text.insert(at, 1, character);
    m_text = CString(text.c_str());
    m_caret = int32_t(at) + 1;
    return true;
}

void CTextObject::Serialize(CArchive& archive) {
    constexpr LONG kVersion = 1;
    if (archive.IsStoring()) {
        archive << kVersion << DWORD(m_color);
        SerializeRect(archive, m_rect);
        archive << m_text << LONG(m_textScale);
        SerializeLogFont(archive, m_font);
        archive << LONG(m_transparent);
        return;
    }
    LONG version = 0;
    archive >> version;
    // Version 1 added the background flag at the end of the record; version 0 lacks it and is read
    // as transparent. Another version leaves the object's values as they were.
    if (version != 0 && version != kVersion)
        return;
    DWORD color = 0;
    archive >> color;
    SerializeRect(archive, m_rect);
    archive >> m_text >> m_textScale;
    SerializeLogFont(archive, m_font);
    m_color = color;
    if (version == kVersion)
        archive >> m_transparent;
    else
        m_transparent = 1;
}

std::wstring CTextObject::ExpandMacros(const std::wstring& text) {
    std::wstring expanded = text;
    std::wstring user = platform::Utf8ToWide(platform::UserName());
    if (user.size() > kMaxUserName)
        user.resize(kMaxUserName);
    ReplaceAll(expanded, L"$User", user);
    // The clock is read once, so that all the time macros in a text show the same moment. At five
    // past nine "$Hour:$Min" gives "09:05".
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    static constexpr std::array<std::pair<const wchar_t*, const char*>, 6> kTimeMacros{{{L"$Year", "%Y"},
                                                                                        {L"$Month", "%m"},
                                                                                        {L"$Day", "%d"},
                                                                                        {L"$Hour", "%H"},
                                                                                        {L"$Min", "%M"},
                                                                                        {L"$Sec", "%S"}}};
    for (const auto& [macro, format] : kTimeMacros) {
        char buffer[16] = {};
        std::strftime(buffer, sizeof buffer, format, &local);
        ReplaceAll(expanded, macro, platform::Utf8ToWide(buffer));
    }
    return expanded;
}

void CTextObject::Draw(CDC& dc, const CPageMapping& mapping) {
    const int level = dc.SaveDC();
    dc.SetBkMode(m_transparent != 0 ? TRANSPARENT : OPAQUE);
    LOGFONTW font = m_font;
    // The text scale is applied first and the page mapping second: a height of -16 at scale 216 is
    // -32 units, which are -16 pixels at two units to a pixel.
    font.lfHeight = mapping.HeightToDevice(MulDiv(m_font.lfHeight, m_textScale, kFontScaleBase));
    dc.SelectFont(font);
    const bool editing = IsSelected() && !dc.IsPrinting();
    if (editing && m_placeholder) {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(kSelectedBackground);
        dc.SetTextColor(kSelectedText);
    } else {
        dc.SetTextColor(m_color);
    }
    // The caret counts characters of the raw text, so expanded macros would put it in the wrong
    // place during editing.
    const std::wstring text = editing ? m_text.Str() : ExpandMacros(m_text.Str());
    const int32_t lineHeight = dc.GetTextHeight();
    const auto measure = [&dc](wchar_t character) { return dc.GetTextExtent(std::wstring(1, character)).cx; };
    std::vector<size_t> starts;
    const RECT given = NormalizedRect(mapping.ToDevice(m_rect));
    // The lines are wrapped to the box as it stands before fitting, less a margin on both sides.
    // The starts give each line's first character as an index into the text, which the caret needs
    // below.
    const auto lines = WrapLines(text, given.right - given.left - 2 * kTextMargin, measure, &starts);
    FitToText(mapping, given, given.top + 2 * kTextMargin + int32_t(lines.size()) * lineHeight);
    // Mapped again because FitToText may just have moved or enlarged the box.
    const RECT device = NormalizedRect(mapping.ToDevice(m_rect));
    const int32_t left = device.left + kTextMargin;
    int32_t y = device.top + kTextMargin;
    for (const std::wstring& line : lines) {
        dc.TextOut(left, y, line);
        y += lineHeight;
    }
    // Stays empty unless the box is being edited, so that no caret is left from an earlier paint.
    m_caretRect = RECT{0, 0, 0, 0};
    if (editing) {
        // The caret stands on the last line starting at or before it, after the characters before it.
        const size_t caret = size_t(std::clamp(m_caret, 0, int32_t(text.size())));
        size_t index = 0;
        // With lines starting at 0, 5 and 9, a caret at 6 ends on the second line, one character
        // in; a caret at 5 stands at that line's beginning.
        while (index + 1 < starts.size() && starts[index + 1] <= caret)
            ++index;
        const std::wstring& line = lines[index];
        int32_t x = left;
        // Bounded by the line's length, since the caret can lie behind characters that the
        // wrapping left out of the line. The widths are summed with the same measure that wrapped
        // the text.
        for (size_t i = 0; i < std::min(caret - starts[index], line.size()); ++i)
            x += measure(line[i]);
        const int32_t top = device.top + kTextMargin + int32_t(index) * lineHeight;
        m_caretRect = RECT{x, top, x + kCaretWidth, top + kCaretHeight};
        // Over the letters, so that the handles that size the box are seen whole.
        m_track.Draw(dc, m_rect, mapping);
    }
    dc.RestoreDC(level);
}

void CTextObject::FitToText(const CPageMapping& mapping, const RECT& device, int32_t textBottom) {
    // Without a viewport height every conversion to logical units gives the window's origin, from
    // which no box height can be told.
    if (mapping.viewportExtent.cy == 0)
        return;
    RECT fitted = NormalizedRect(m_rect);
    // The box grows to hold its text with its frame's line below the last one; where the mapping rounds
    // that bottom back above, the next pixel's logical bottom reaches there. It never shrinks.
    const int32_t frameBottom = textBottom + 1;
    if (frameBottom > device.bottom) {
        int32_t bottom = mapping.YToLogical(frameBottom);
        // At 5 pixels to 2 units, pixel 11 is 4.4 units and rounds to 4, which maps back to pixel
        // 10. Pixel 12 is 4.8 units and gives 5, which reaches pixel 13.
        if (mapping.YToDevice(bottom) < frameBottom)
            bottom = mapping.YToLogical(frameBottom + 1);
        fitted.bottom = std::max(fitted.bottom, bottom);
    }
    // Where the box runs past an edge of the page it is moved back onto it, as the page shows and prints
    // nothing beyond its edges.
    const int32_t width = std::min(fitted.right - fitted.left, m_pageWidth);
    const int32_t height = std::min(fitted.bottom - fitted.top, m_pageHeight);
    const int32_t left = std::clamp(fitted.left, int32_t(0), m_pageWidth - width);
    const int32_t top = std::clamp(fitted.top, int32_t(0), m_pageHeight - height);
    // A box that fits is kept as it was given.
    if (const RECT kept{left, top, left + width, top + height}; !(kept == NormalizedRect(m_rect)))
        m_rect = kept;
}

bool CTextObject::SelectAt(POINT point, const CPageMapping&) {
    // The whole box takes the click, blank parts included.
    return PtInRect(NormalizedRect(m_rect), point);
}

bool CTextObject::GetBoundRect(RECT& rect) const {
    rect = m_rect;
    // False even with an opaque background: a text box is never reported as hiding what lies under
    // it.
    return false;
}

void CTextObject::Offset(SIZE delta) {
    m_rect = OffsetRect(m_rect, delta.cx, delta.cy);
}

void CTextObject::EndCreate(POINT point) {
    m_rect.right = point.x;
    m_rect.bottom = point.y;
    // A drag up or to the left leaves the corners swapped: from (300, 200) to (100, 50) becomes
    // left 100, top 50, right 300, bottom 200.
    m_rect = NormalizedRect(m_rect);
    SetPlaceholder(L"new text object");
}
