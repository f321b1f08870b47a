#pragma once
// Questions on the kind of an image-tree node that tools and windows ask before they offer an
// operation. A collection answers for its elements.

class CNDAImage;
class CNDMultiDimImage;

// Dimension 0 runs along x and dimension 1 along t; an empty collection answers true.
bool IsXTImage(CNDAImage* image);
// Exactly three dimensions besides the channels have more than one element; a collection must not be
// empty.
bool HasThreeExtendedDimensions(CNDAImage* image);
// Three extended dimensions among which x, y and z; a collection's elements need only the three
// extended dimensions.
bool IsXYZStack(CNDAImage* image);
// The sample values carry one physical unit: both ends of their range have the same, non-empty unit.
// False for null.
bool HasSingleUnitSamples(const CNDMultiDimImage* image);
// The samples are heights: their unit is a length. False for null.
bool HasHeightValues(const CNDMultiDimImage* image);
