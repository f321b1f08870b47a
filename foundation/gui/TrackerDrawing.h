#pragma once
// The inverting outlines of the image trackers and the rulers around a shown image. Everything but
// the rulers is drawn with XOR, so that drawing it a second time with the same arguments erases it.

#include "foundation/CSize.h"
#include "platform/dc/DC.h"

// What DrawTrackerShape draws in the rectangle.
enum ETrackerShape : int {
    kShapeRectangle = 0,
    kShapeOutline = 1,      // the rectangle with the strips it spans
    kShapeFrame = 2,        // a frame 5 pixels wide with the strips
    kShapeEllipse = 3,      // an ellipse with the strips
    kShapeVerticalLines = 5 // lines at the left and right edges from the outer top to the outer bottom
};

// The strips that the rectangle spans in the outer rectangle (kinds 1 to 4), then the shape.
void DrawTrackerShape(CDC& dc, const RECT& outer, const RECT& rect, int kind);
// A line with vertical end marks 5 pixels up and down.
void DrawMeasuringLine(CDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A line through the rectangle's centre at the angle that its bottom-left corner gives.
void DrawAngleLine(CDC& dc, const RECT& rect);
// Rulers of image pixels along the top and the left edge of the window rectangle.
void DrawImageRulers(CDC& dc, const RECT& window, const RECT& image);
void DrawClippedRulers(CDC& dc, const RECT& window, const CSize& imageSize);

// The frame of a selected rectangle, kept inside the limits, in the tracker's style (solid outline for
// 1), or of a selected line: the line with a handle at each end.
void DrawSelectionTracker(CDC& dc, const RECT& rect, const RECT& limits, UINT style);
void DrawSelectionTracker(CDC& dc, POINT from, POINT to);
