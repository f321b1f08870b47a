#pragma once
// The pictures of the ROI tool buttons (shapes, selection, range, deletion and the ROI wizard), drawn
// here on white, the colour the button faces leave transparent.

#include "platform/wintypes.h"

#include <QImage>

// 30 x 30 pixels; null for an id that is not a ROI tool picture.
QImage ROIToolPicture(WORD id);
