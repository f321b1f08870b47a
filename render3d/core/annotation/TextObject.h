#pragma once
// A text box on an annotation page: paragraphs separated by "\r", word-wrapped to the box, which grows
// downwards when the text needs more room and is kept on the page. Placeholders such as "$User" and
// "$Year" are replaced on paper and whenever the box is not being edited.

#include "render3d/core/annotation/DrawObject.h"
#include "render3d/core/annotation/ShapeTrack.h"

#include <string>
#include <vector>

class CTextObject : public CDrawObject {
    DECLARE_SERIAL(CTextObject)
public:
    CTextObject() : CTextObject(CString(), RECT{0, 0, 0, 0}) {}
    explicit CTextObject(const CString& text) : CTextObject(text, RECT{200, 200, 400, 400}) {}
    CTextObject(const CString& text, const RECT& rect);
    // The room, in device pixels, the text keeps from each side of its box, clear of the frame drawn
    // there while it is edited.
    static constexpr int32_t kTextMargin = 3;

    // Version 1: colour, rectangle, text, text scale, the font record and the transparent flag;
    // version 0 has no transparent flag and loads as transparent.
    void Serialize(CArchive& archive) override;
    void Draw(CDC& dc, const CPageMapping& mapping) override;
    bool SelectAt(POINT point, const CPageMapping& mapping) override;
    bool GetBoundRect(RECT& rect) const override;
    void Offset(SIZE delta) override;
    void BeginCreate(POINT point) override { m_rect = RECT{point.x, point.y, point.x, point.y}; }
    void TrackCreate(CDC* band, POINT point, const CPageMapping& mapping) override {
        TrackCreatedFrame(band, m_rect, point, mapping);
    }
    void EndCreate(POINT point) override;
    bool IsTextObject() const override { return true; }
    bool OnChar(UINT code) override;
    bool InsertCharacter(wchar_t character) override;
    CString GetText() const override { return m_text; }
    void SetText(const CString& text) override;
    // A text that stands for the one to come: shown selected while the box is edited, it goes at the
    // first key typed or deleted; an arrow key keeps it as the box's text.
    void SetPlaceholder(const CString& text);
    bool HasPlaceholder() const { return m_placeholder; }
    // The corner and side handles inside the box size it; the text wraps to the new width.
    int HitTestHandle(POINT point, const CPageMapping& mapping) const override {
        return m_track.HitTestHandle(m_rect, point, mapping);
    }
    void BeginTrack(POINT point, const CPageMapping& mapping) override {
        m_track.Begin(m_rect, point, mapping);
    }
    void TrackMove(CDC* band, POINT point, int handle, const CPageMapping& mapping) override {
        m_track.Move(band, point, handle, mapping);
    }
    void EndTrack() override { m_track.End(m_rect); }

    const RECT& GetRect() const { return m_rect; }
    int32_t GetCaret() const { return m_caret; }
    const LOGFONTW& GetLogFont() const { return m_font; }
    bool GetFontRecord(LOGFONTW& font) const override {
        font = m_font;
        return true;
    }
    void SetFontRecord(const LOGFONTW& font) override { m_font = font; }
    bool IsTransparent() const override { return m_transparent != 0; }
    void SetTransparent(bool transparent) override { m_transparent = transparent ? 1 : 0; }
    void AppendMenuItems(std::vector<platform::MenuItem>& items) const override {
        items.push_back({kFontCommand, L"Font"});
        items.push_back({kTransparentCommand, L"Transparent", m_transparent > 0 ? platform::MF_CHECKED : 0u});
    }

    // The text with "$User" replaced by the user's name and "$Year", "$Month", "$Day", "$Hour", "$Min"
    // and "$Sec" by the local time now.
    static std::wstring ExpandMacros(const std::wstring& text);
    // The lines the text breaks into within the width: at the last space of a line that is too long
    // (the space dropped), else before the character that overflowed; every "\r" starts a new line.
    // With starts, the index in the text of each line's first character.
    template <class Measure>
    static std::vector<std::wstring> WrapLines(const std::wstring& text, int32_t width, Measure&& measure,
                                               std::vector<size_t>* starts = nullptr);
    // Where the caret of the box being edited stands, in device pixels (2 x 11); empty while the box is
    // not being edited on screen.
    const RECT& GetCaretRect() const { return m_caretRect; }

private:
    // The box given in device pixels grows down below the text's bottom, so that its frame leaves the
    // last line whole, and keeps on the page.
    void FitToText(const CPageMapping& mapping, const RECT& device, int32_t textBottom);
    // The placeholder goes, ahead of the key that replaces it.
    void DropPlaceholder();

    int32_t m_caret = 5;
    CString m_text;
    LOGFONTW m_font{};
    RECT m_rect{};
    int32_t m_transparent = 0;
    bool m_placeholder = false;
    RECT m_caretRect{0, 0, 0, 0};
    CShapeTrack m_track{CRectTracker::resizeInside | CRectTracker::dottedLine, false};
};

template <class Measure>
std::vector<std::wstring> CTextObject::WrapLines(const std::wstring& text, int32_t width, Measure&& measure,
                                                 std::vector<size_t>* starts) {
    std::vector<std::wstring> lines;
    size_t paragraphStart = 0;
    while (paragraphStart <= text.size()) {
        if (starts)
            starts->push_back(paragraphStart);
        size_t paragraphEnd = text.find(L'\r', paragraphStart);
        if (paragraphEnd == std::wstring::npos)
            paragraphEnd = text.size();
        std::wstring line;
        int32_t lineWidth = 0;
        size_t lastSpace = std::wstring::npos;
        for (size_t i = paragraphStart; i < paragraphEnd; ++i) {
            const wchar_t character = text[i];
            line += character;
            lineWidth += measure(character);
            if (character == L' ')
                lastSpace = line.size() - 1;
            if (lineWidth < width || line.size() == 1)
                continue;
            std::wstring rest;
            if (lastSpace != std::wstring::npos) {
                rest = line.substr(lastSpace + 1);
                line.resize(lastSpace);
            } else {
                rest = line.substr(line.size() - 1);
                line.pop_back();
            }
            lines.push_back(line);
            if (starts)
                starts->push_back(i + 1 - rest.size());
            line = rest;
            lineWidth = 0;
            for (const wchar_t kept : line)
                lineWidth += measure(kept);
            lastSpace = std::wstring::npos;
        }
        lines.push_back(line);
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}
