#pragma once
// Drawing shared by the owner-drawn controls: the rounded, bevelled face of buttons and pane zones, and
// bitmaps with white as their transparent colour.

#include "platform/dc/DC.h"

#include <QImage>

// A rectangle with rounded corners of the corner size, filled and outlined, with a highlight line along
// its left edge, round its top-left corner and along its top edge.
void DrawRoundedFace(CDC& dc, const RECT& rect, int32_t corner, COLORREF fill, COLORREF outline,
                     COLORREF highlight);

// The top-left w × h pixels of the bitmap, on white where the bitmap is smaller.
QImage BitmapBlock(const QImage& bitmap, int32_t w, int32_t h);

// The w × h pixels of the bitmap at (x, y), leaving the target where the bitmap is white.
void DrawTransparentImage(CDC& dc, int32_t x, int32_t y, int32_t w, int32_t h, const QImage& bitmap);
