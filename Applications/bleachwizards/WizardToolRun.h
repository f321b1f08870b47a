#pragma once
// Runs an image tool of the wizards' calculations on their images.

#include "imagemodel/OwnedImage.h"

#include <initializer_list>

class CNDILToolCP;
class CNDMultiDimImage;

// The first image the tool makes of the images, taken out of its targets; null when it makes none.
// The tool runs without progress, handlers or notifier; the images stay their caller's.
OwnedImage RunToolOnImages(CNDILToolCP& tool, std::initializer_list<CNDMultiDimImage*> images);
