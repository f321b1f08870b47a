#pragma once
// A device context over QPainter: the drawing calls, state stack, clipping and raster operations that
// the ported drawing code uses, with Windows colour references and GDI's rectangle conventions (right
// and bottom edges excluded). Raster operations and pixel reads need the context to draw on a QImage.

#include "platform/dc/Dib.h"
#include "platform/wintypes.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRegion>
#include <array>
#include <optional>
#include <string>
#include <vector>

// Pen styles, background modes, mix modes, raster operations and text flags as GDI numbers them.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2; // top-left to bottom-right
constexpr int HS_BDIAGONAL = 3; // bottom-left to top-right
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE_NOT = 0x00220326; // destination AND NOT source
constexpr DWORD PSDPXAX = 0x00B8074A;      // the brush where the source is black, the destination where white
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_SINGLELINE = 0x20;

// A pen of width 0 or 1 is a cosmetic one: one pixel wide, its lines leave out their end pixel and its
// styles are pixel patterns; wider pens are drawn by Qt.
struct LogPen {
    int style = PS_SOLID;
    int width = 0; // 0: one pixel whatever the scaling
    COLORREF color = 0;
};

// An 8 x 8 pattern, row by row from the top.
using BrushPattern = std::array<COLORREF, 64>;

// A solid brush of the colour; with a hatch style, lines of the colour every 8 pixels over the
// background colour (opaque background mode) or over what is there (transparent); with a pattern, the
// pattern's tiles. Hatches and patterns are aligned to the brush origin.
struct LogBrush {
    bool hollow = false;
    COLORREF color = 0xFFFFFF;
    int hatch = -1;
    std::optional<BrushPattern> pattern{};
};

LogBrush HatchBrush(int hatch, COLORREF color);
// The top-left 8 x 8 pixels of the bitmap.
LogBrush PatternBrush(const QImage& bitmap);

struct LogFont {
    std::wstring face = L"Arial";
    int32_t height = 0; // below 0: character height in pixels; above 0: cell height; 0: default
    int32_t weight = 400;
    int32_t escapement = 0; // tenths of a degree, counter-clockwise
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// The font a LOGFONTW asks for.
LogFont FromLOGFONTW(const LOGFONTW& font);
// The Qt font that draws it: the face or its stand-in, the pixel size of the character or cell height.
QFont ToQFont(const LogFont& font);

// A colour bitmap copied into a monochrome one, as black and white pixels: white where the pixel has the
// source's background colour, black elsewhere.
QImage MonochromeOf(const QImage& image, COLORREF background);
// Drawing into a monochrome bitmap: each pixel becomes the nearer of black and white.
QImage NearestMonochrome(const QImage& image);

QColor ToQColor(COLORREF color);
COLORREF FromQColor(QColor color);
QRect ToQRect(const RECT& rect); // GDI rectangle (right, bottom excluded) to QRect
RECT NormalizedRect(RECT rect);
bool IsRectEmpty(const RECT& rect);

class CDC {
public:
    // Draws on the image; pixel reads, XOR and raster operations work.
    explicit CDC(QImage& image);
    // Draws on any paint device (a widget in its paint event, a printer).
    explicit CDC(QPaintDevice& device);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Whether a device context draws on a widget now, within that widget's paint.
    static bool PaintsAWidget();

    QPainter& Painter() { return m_painter; }
    // The image drawn on, or null for another device.
    const QImage* Image() const { return m_image; }
    SIZE GetDeviceSize() const;

    bool IsPrinting() const { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }

    // Saves the selections, colours, modes and clipping; returns the level (1 for the first save).
    int SaveDC();
    // Restores level n, or the last save for a negative n; false when there is no such level.
    bool RestoreDC(int level);

    void IntersectClipRect(const RECT& rect);
    void ExcludeClipRect(const RECT& rect);
    // Null removes the clipping.
    void SelectClipRect(const RECT* rect);
    RECT GetClipBox() const;
    bool RectVisible(const RECT& rect) const;

    // Each returns what was selected before.
    LogPen SelectPen(const LogPen& pen);
    LogBrush SelectBrush(const LogBrush& brush);
    LogFont SelectFont(const LogFont& font);
    LogFont SelectFont(const LOGFONTW& font) { return SelectFont(FromLOGFONTW(font)); }
    const LogFont& GetFont() const { return m_state.font; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    UINT SetTextAlign(UINT align);
    int SetROP2(int mode);
    // Where hatches and patterns start, in device pixels; returns the previous origin.
    POINT SetBrushOrg(int32_t x, int32_t y);

    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Polyline(const POINT* points, int count);
    void Polygon(const POINT* points, int count);
    void Rectangle(const RECT& rect);
    void Ellipse(const RECT& rect);
    void RoundRect(const RECT& rect, POINT corner);
    // The part of the ellipse in the box from the ray through start counter-clockwise to the ray through
    // end, in the pen.
    void Arc(const RECT& box, POINT start, POINT end);
    void FillSolidRect(const RECT& rect, COLORREF color);
    // Fills the rectangle (negative extents count from the other corner) with the brush, the
    // destination's inverse, black or white as the raster operation says; others do nothing.
    void PatBlt(int32_t x, int32_t y, int32_t w, int32_t h, DWORD rop);
    // The dotted frame of a focus, drawn by inverting pixels: drawing it twice removes it.
    void DrawFocusRect(const RECT& rect);

    // Text with its reference point at (x, y): its left, centre (TA_CENTER) or right (TA_RIGHT) and its
    // top or bottom (TA_BOTTOM); a baseline reference point counts as the top.
    void TextOut(int32_t x, int32_t y, const std::wstring& text);
    void DrawText(const std::wstring& text, const RECT& rect, UINT format);
    // Where DrawText puts the text's glyphs in the rectangle with the format, in the selected font, as the
    // whole text needs them: past the rectangle where it does not fit.
    QRect TextBounds(const std::wstring& text, const RECT& rect, UINT format) const;
    SIZE GetTextExtent(const std::wstring& text) const;
    int32_t GetTextHeight() const;

    COLORREF GetPixel(int32_t x, int32_t y) const; // CLR_INVALID off the image or without one
    void SetPixel(int32_t x, int32_t y, COLORREF color);
    // Copies (sx, sy, w, h) of the source to (x, y); StretchBlt scales it to w × h. PSDPXAX combines the
    // source with the selected brush and needs the context to draw on a QImage.
    void BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const QImage& source, int32_t sx, int32_t sy,
                DWORD rop);
    void StretchBlt(int32_t x, int32_t y, int32_t w, int32_t h, const QImage& source, int32_t sx, int32_t sy,
                    int32_t sw, int32_t sh, DWORD rop);
    // Sets the source rectangle (xSrc, ySrc, w, h) of a top-down DIB unscaled at (x, y); the bits hold
    // `scans` rows from row `startScan`. Returns the rows set, 0 for a DIB that cannot be drawn.
    int SetDIBitsToDevice(int32_t x, int32_t y, int32_t w, int32_t h, int32_t xSrc, int32_t ySrc,
                          UINT startScan, UINT scans, const void* bits, const BITMAPINFOHEADER* info,
                          UINT usage);
    // Stretches the source rectangle of a top-down DIB into the destination rectangle by nearest neighbour.
    int StretchDIBits(int32_t x, int32_t y, int32_t w, int32_t h, int32_t xSrc, int32_t ySrc, int32_t wSrc,
                      int32_t hSrc, const void* bits, const BITMAPINFOHEADER* info, UINT usage, DWORD rop);
    // Every stretch here samples the nearest pixel, as COLORONCOLOR does; the mode is kept for callers
    // that read it back. Returns the previous mode.
    int SetStretchBltMode(int mode);
    // A copy of the pixels of a rectangle of the image (black where it lies off the image).
    QImage Capture(const RECT& rect) const;

    static constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

private:
    void BlitWithBrush(const QRect& target, const QImage& source);
    struct State {
        LogPen pen;
        LogBrush brush;
        LogFont font;
        COLORREF textColor = 0;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        UINT textAlign = TA_LEFT;
        int rop2 = R2_COPYPEN;
        int stretchMode = 1;
        std::optional<QRegion> clip;
        POINT position{0, 0};
        POINT brushOrigin{0, 0};
    };

    void Prepare(bool withPen, bool withBrush);
    QBrush MakeQBrush() const;
    bool IsCosmeticPen() const { return m_state.pen.style != PS_NULL && m_state.pen.width <= 1; }
    // Sets the pixels of a cosmetic pen's path, skipping those its style leaves out.
    void DrawPenPixels(const std::vector<POINT>& path);
    QFont MakeQFont() const;
    // Draws the source rectangle of the image into the destination with the raster operation.
    void DrawImageRect(const QRect& target, const QImage& source, const QRect& from, DWORD rop);
    void DrawTextAt(const QRect& box, const std::wstring& text, int flags);

    QPainter m_painter;
    QImage* m_image = nullptr;
    bool m_onWidget = false;
    bool m_printing = false;
    State m_state;
    std::vector<State> m_saved;
};

// An enhanced metafile: recorded painter commands, played scaled from their bounds into a rectangle.
class CEnhMetaFile {
public:
    explicit CEnhMetaFile(QPicture picture) : m_picture(std::move(picture)) {}

    // Nothing for an empty picture or rectangle.
    void Play(CDC& dc, const RECT& rect) const;
    // How often it has been played, for callers that cache its rendering.
    int PlayCount() const { return m_plays; }

private:
    QPicture m_picture;
    mutable int m_plays = 0;
};
