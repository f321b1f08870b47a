#pragma once
// The look that the panel and dialog bases share: the light paper texture laid from the window's
// origin, the rounded content area filled with the light background and framed with the frame line,
// and the transparent light background of static controls.

#include "platform/dc/DC.h"

#include <QImage>
#include <functional>
#include <optional>

class QWidget;

// The kinds of control that ask their parent for their colours.
constexpr int CTLCOLOR_EDIT = 1;
constexpr int CTLCOLOR_LISTBOX = 2;
constexpr int CTLCOLOR_BTN = 3;
constexpr int CTLCOLOR_DLG = 4;
constexpr int CTLCOLOR_STATIC = 6;

// The kind a child widget asks as: labels, check boxes, radio buttons and group boxes as statics.
int ControlColorKind(const QWidget& control);

class CWindowBaseLook {
public:
    static constexpr WORD kTextureId = 979;

    // Loads the texture and takes the light background and frame line colours; false when the texture
    // cannot be loaded (tiling then draws nothing).
    bool Create(COLORREF lightBackground, COLORREF frameLine);
    bool HasTexture() const { return !m_texture.isNull(); }
    COLORREF GetLightBackground() const { return m_lightBackground; }
    COLORREF GetFrameLine() const { return m_frameLine; }

    // Width / w + 1 columns and height / h + 1 rows of copies at (i w, j h), counted from the
    // context's origin whatever the rectangle's corner.
    void TileBackground(CDC& dc, const RECT& rect) const;
    static void DrawBitmap(CDC& dc, const QImage& bitmap, int32_t x, int32_t y);
    // A rounded rectangle over the rectangle, light background inside, a one-pixel frame line.
    void DrawContentArea(CDC& dc, const RECT& rect, int32_t corner) const;
    // The answer to a control's colour question: the light background for statics, which draw
    // transparently on it; nothing (the default colouring) for the other kinds.
    std::optional<COLORREF> ControlColor(int kind) const;
    // Asks the window's answer for a child control and gives it to the control: with a colour the
    // control paints no background of its own over that colour. Other children are left alone.
    using ControlColorQuestion = std::function<std::optional<COLORREF>(QWidget& control, int kind)>;
    static void ColourControl(QObject* child, const ControlColorQuestion& ask);

private:
    QImage m_texture;
    COLORREF m_lightBackground = 0;
    COLORREF m_frameLine = 0;
};
