#pragma once
// Questions on the kind of an image-tree node that tools and windows ask before they offer an
// operation. A collection answers for its members; a null image answers false.

class CNDAImage;
class CNDImageCollection;
class CNDMultiDimImage;

// Dimension 0 runs along x and dimension 1 along t.
bool IsXTImage(const CNDMultiDimImage* image);
// A collection whose members all pass, or an x-t image.
bool IsXTImageOrCollection(CNDAImage* image);
// Every member passes IsXTImageOrCollection; an empty collection passes.
bool AreAllXTImages(CNDImageCollection* collection);
// Exactly three dimensions besides the channels have more than one element; a collection must not be
// empty and every member must pass.
bool IsThreeDimensionalImage(CNDAImage* image);
// Three dimensions besides the channels of more than one element, and dimensions x, y and z; a
// collection must not be empty and its members need only pass IsThreeDimensionalImage.
bool IsXYZStackImage(CNDAImage* image);
bool HasLambdaDimension(const CNDMultiDimImage* image);
bool HasTimeDimension(const CNDMultiDimImage* image);
// The index of the wavelength dimension, -1 for none.
int GetLambdaDimensionIndex(const CNDMultiDimImage* image);
// The sample values carry one physical unit: both ends of their range have the same, non-empty unit.
bool HasSingleUnitSamples(const CNDMultiDimImage* image);
// The samples are lengths (heights): their unit is the metre to the first power, prefixes aside.
bool HasLengthSampleUnit(const CNDMultiDimImage* image);
