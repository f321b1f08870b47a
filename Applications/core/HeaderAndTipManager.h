#pragma once
// Draws a help pane: a framed area with an icon, a header line and a body text, in the fonts and colours
// its owner gives it. The body text can be replaced alone, redrawing only the body.

#include "platform/dc/DC.h"

#include <QImage>
#include <QRect>
#include <string>

class CFont;
class QWidget;

class CHeaderAndTipManager {
public:
    static constexpr COLORREF kPaneColor = 0xFFFFFF;

    // Empty texts and rectangles, no fonts.
    explicit CHeaderAndTipManager(int kind) : m_kind(kind) {}

    // Takes the pane's rectangle and header and empties the body text; with the frame flag the pane is
    // framed in the third colour.
    void SetPane(const RECT& pane, const std::wstring& header, bool framed);
    // Not owned; without a font the context's own is used.
    void SetHeaderFont(const CFont* font) { m_headerFont = font; }
    void SetTextFont(const CFont* font) { m_textFont = font; }
    void SetColors(COLORREF header, COLORREF body, COLORREF frame);

    // The body text for the next drawing, when the owner draws the whole pane again.
    void SetBodyText(const std::wstring& text) { m_body = text; }
    void Draw(CDC& dc, const QImage& icon, const RECT& iconRect, const RECT& headerRect,
              const RECT& bodyRect);
    // Replaces the body text and has the window redraw the body where the pane last drew it.
    void SetBodyTextAndRedraw(QWidget& window, const std::wstring& text);

    int GetKind() const { return m_kind; }
    const RECT& GetPane() const { return m_pane; }
    const std::wstring& GetHeader() const { return m_header; }
    const std::wstring& GetBodyText() const { return m_body; }
    const RECT& GetBodyRect() const { return m_bodyRect; }
    // Where the last drawing put the header's and the body's glyphs whole, each clipped to its rectangle.
    const QRect& GetHeaderPlace() const { return m_headerPlace; }
    const QRect& GetBodyPlace() const { return m_bodyPlace; }
    COLORREF GetHeaderColor() const { return m_headerColor; }
    COLORREF GetBodyColor() const { return m_bodyColor; }
    COLORREF GetFrameColor() const { return m_frameColor; }

private:
    // Answers where the text's glyphs lie whole.
    QRect DrawText(CDC& dc, const std::wstring& text, const RECT& rect, const CFont* font, COLORREF color,
                   UINT format) const;

    int m_kind;
    RECT m_pane{0, 0, 0, 0};
    RECT m_bodyRect{0, 0, 0, 0};
    QRect m_headerPlace;
    QRect m_bodyPlace;
    std::wstring m_header;
    std::wstring m_body;
    bool m_framed = false;
    const CFont* m_headerFont = nullptr;
    const CFont* m_textFont = nullptr;
    COLORREF m_headerColor = 0;
    COLORREF m_bodyColor = 0;
    COLORREF m_frameColor = 0;
};
