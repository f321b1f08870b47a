#pragma once
// What the imaging pane and the interactors of the main image window read of a pane: the image it
// shows and where.

#include "platform/wintypes.h"

#include <vector>

class CMIVContext;
class CMIVPane;
class CNDMultiDimImage;

// The image at the pane's index in the current stage's input, the first of a collection; null
// without a stage or past its end.
CNDMultiDimImage* PaneImage(CMIVContext& context, const CMIVPane& pane);
// Where the image lies in the pane rectangle: all of it while the context stretches, else centred with
// its proportions.
RECT PaneImagePlace(const CMIVContext& context, const RECT& paneRect, const CNDMultiDimImage& image);
// Where each plane of the image lies in the pane rectangle: the image's place for a plane; for more
// dimensions the planes' places in the gallery's cells, split as the gallery tool splits them, one
// level for each dimension beyond the second.
std::vector<RECT> PanePlanePlaces(const CMIVContext& context, const RECT& paneRect,
                                  const CNDMultiDimImage& image);
