#pragma once
// The true area of the surface whose heights are the samples of an image's first plane.

class CNDAImage;
class CQuantity;

// Two triangles a cell of four neighbouring samples, lateral spacings from the plane's dimensions,
// heights scaled by the value range's maximum over 2^bits; the result in the value range's unit
// squared. False, leaving the result, without an image, plane or samples of 1, 2 or 4 bytes.
bool ComputeSurfaceArea(CNDAImage* image, CQuantity& result);
