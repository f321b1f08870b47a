#pragma once
// The help box at the top of an application window or the tool chooser: a heading, a text and a line
// of two further texts, laid out and drawn into a box. Its users fill in the texts, fonts and colours;
// the fonts are borrowed from a font factory and never deleted here. A tool page's title band is the
// same box in a compact form.

#include "platform/classlib/CString.h"
#include "platform/dc/DC.h"
#include "platform/wintypes.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <limits>

class CFont;

struct SHelpTip {
    // Drawn as a framed panel over the background picture; any other kind is a rounded box.
    static constexpr UINT kFramedPanel = 2;
    // A rounded band of two lines: the heading and the text each centred on its own, the further texts
    // (a control's help) in the text's place while there are any.
    static constexpr UINT kTitleBand = 3;
    static constexpr int32_t kTitleBandHeadingHeight = 25;
    static constexpr WORD kPictureId = 1165;
    static constexpr int32_t kInset = 10;
    static constexpr int32_t kHeadingBandSize = 34;

    // Empty texts, flag clear, colours 0, empty rectangles.
    void Init(UINT kind);
    // Empty texts and flag clear.
    void Clear();
    // The other texts empty.
    void Set(const RECT& box, const CString& heading, bool hasFurtherText);
    // Draws the box and records where its texts went (m_painted).
    void Draw(CDC& dc);
    // As Draw, but only the box's own pixels of the target change (its rounded corners keep the target).
    void DrawMasked(CDC& dc);

    // Each replaces one text and answers the rectangle to repaint: the text's own, or the whole box for
    // the framed panel, whose picture lies behind every text; an empty one when the text stays.
    RECT SetHeading(const CString& text);
    RECT SetText(const CString& text);
    RECT SetFurtherText(const CString& text);
    RECT SetSecondFurtherText(const CString& text);

    UINT m_kind = 0;
    CString m_heading;
    CString m_text;
    CString m_furtherText;
    CString m_secondFurtherText;
    bool m_hasFurtherText = false;
    RECT m_box{};
    // The texts end here where it lies left of the box's inset, in the target's coordinates: at the edge
    // of a page's column, beside which other windows lie over the box.
    int32_t m_textsRight = std::numeric_limits<int32_t>::max();
    COLORREF m_backgroundColor = 0;
    COLORREF m_lightFrameColor = 0;
    COLORREF m_darkFrameColor = 0;
    CFont* m_headingFont = nullptr;
    CFont* m_textFont = nullptr;
    CFont* m_furtherTextFont = nullptr;
    COLORREF m_headingColor = 0;
    COLORREF m_textColor = 0;
    COLORREF m_furtherTextColor = 0;
    // Computed by the layout, in the target's coordinates.
    RECT m_headingBand{};
    RECT m_headingRect{};
    RECT m_textRect{};
    RECT m_furtherTextRect{};
    RECT m_secondFurtherTextRect{};
    // Whether the further texts take the text's lines, the text not drawn: in the help box a second
    // further text too long for its line, in the title band any further text.
    bool m_textGivesWay = false;
    // Whether they take the heading's line too, the heading not drawn: in the title band a help too long
    // for the text's line, which then wraps over the whole band.
    bool m_headingGivesWay = false;
    // Each text the last drawing painted, with the place its glyphs take whole, in the target's coordinates.
    QList<QPair<QString, QRect>> m_painted;

private:
    void Layout();
    void LayoutTitleBand();
    POINT Corner() const;
    // Into a context whose origin is the box's top-left corner.
    void DrawInto(CDC& dc);
    RECT Replace(CString& field, const CString& text, const RECT& own);
};
