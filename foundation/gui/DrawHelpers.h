#pragma once
// Stateless drawing helpers of the custom controls: bevelled 3-D frames, a dithered pattern, arrow
// triangles, 24-bit pixel buffers with an area-averaging resampler, and a rectangle squarer.

#include "platform/dc/DC.h"

#include <QImage>
#include <cstdint>

// A colour argument that asks for the helper's default.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

// System colours, taken from the application's palette.
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNFACE = COLOR_3DFACE;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_BTNSHADOW = COLOR_3DSHADOW;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_BTNHIGHLIGHT = COLOR_3DHILIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_MENUBAR = 30;
COLORREF GetSysColor(int index);

// A frame |depth| pixels wide inside the rectangle: raised (light top-left, shadow bottom-right) for
// a depth of 0 or more, sunken otherwise; the rim is a light-grey line along the outer top-left edges
// of a raised frame, or along the inner bottom-right edges of a sunken one. Defaults: white, black.
void DrawBevel(CDC& dc, const RECT& rect, int32_t depth, bool rim, COLORREF light = CLR_NONE,
               COLORREF shadow = CLR_NONE);
// The rectangle filled (default light grey), then its bevel.
void FillBevel(CDC& dc, const RECT& rect, int32_t depth, bool rim, COLORREF fill = CLR_NONE,
               COLORREF light = CLR_NONE, COLORREF shadow = CLR_NONE);

// An 8 × 8 checkerboard of the two colours (defaults: the 3-D face and highlight colours), colour 1
// at the top-left pixel; one bit per pixel.
QImage CreateDitherBitmap(COLORREF color1 = CLR_NONE, COLORREF color2 = CLR_NONE);
LogBrush CreateDitherBrush(COLORREF color1 = CLR_NONE, COLORREF color2 = CLR_NONE);

// A filled triangle in the button-text colour pointing the named way, inside the rectangle less 2
// pixels on each side, made square and rounded down to multiples of 4.
void DrawArrowRight(CDC& dc, const RECT& rect);
void DrawArrowLeft(CDC& dc, const RECT& rect);
void DrawArrowUp(CDC& dc, const RECT& rect);
void DrawArrowDown(CDC& dc, const RECT& rect);

// A black image of 24-bit pixels (blue, green, red bytes; rows padded to 4 bytes, top row first) and
// its writable bits; a null image and null bits for an empty size. The bits stay valid while the image
// lives uncopied.
QImage CreateDIB24(uint8_t** bits, int32_t width, int32_t height);
// Resamples 24-bit pixels (rows padded to 4 bytes) by area averaging; returns the target bits.
uint8_t* ResampleRGB24(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight,
                       const uint8_t* source, uint8_t* target);

// A line between the points in XOR with a solid grey pen of width 1, with a tick 5 pixels to either side
// across each end; drawing it again restores the pixels.
void DrawXORLine(CDC& dc, POINT from, POINT to);

// Shrinks the longer side, by one pixel on each end while it is more than 2 longer, until the
// rectangle is square.
void MakeSquare(RECT& rect);
