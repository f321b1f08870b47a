#pragma once
// The pane's image and its place are the imaging pane's; the interactors include them from here.

#include "render3d/scene/PaneImage.h"
