#pragma once
// The target-finder marker over a flat picture: a cross-hair through the picture's centre, open in the
// middle so that what lies there stays visible, with a ring around the centre.

#include "platform/dc/DC.h"

// The marker's colour, bright over the dark pictures of fluorescence.
constexpr COLORREF kTargetFinderColour = RGB(255, 255, 0);

// Draws the marker into the area, clipped to it; nothing for an empty area.
void DrawTargetFinderMarker(CDC& dc, const RECT& area);
