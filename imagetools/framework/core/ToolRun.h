#pragma once
// Runs an image tool on images for its first result.

#include "imagemodel/OwnedImage.h"

#include <initializer_list>

class CNDILToolCP;
class CNDMultiDimImage;
class CPreviewContext;

// The first image the tool makes of the images, taken out of its targets; null when it makes none.
// The tool runs without progress, handlers or notifier, taking its targets from the preview context
// when one is given; the images stay their caller's.
OwnedImage RunToolOnImages(CNDILToolCP& tool, std::initializer_list<CNDMultiDimImage*> images,
                           CPreviewContext* preview = nullptr);
