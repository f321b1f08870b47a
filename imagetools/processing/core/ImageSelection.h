#pragma once
// Views of a range along one dimension of an image, and plane-by-plane copies of samples between
// images of the same shape.

#include "imagemodel/NDDegreeOfFreedom.h"

#include <cstdint>
#include <memory>

class CNDMultiDimImage;

class CNDILAlgorithmIPSelect {
public:
    virtual ~CNDILAlgorithmIPSelect() = default;

    // Positions from to to (both included) along the dimension, as an image over the source's samples
    // that the caller deletes before the source. Its name is empty, its comment tells what was
    // selected; the selected dimension runs from from + 1 over count elements, without unit. Null for
    // a null image, a dimension the image does not have, or positions outside 0 <= from <= to < count.
    static std::unique_ptr<CNDMultiDimImage> CreateSelection(CNDMultiDimImage* image,
                                                             const CNDDegreeOfFreedom& degreeOfFreedom,
                                                             int32_t from, int32_t to);
};

// Copies the source's name, comment and samples, plane by plane, into the target; false for a missing
// image or when the two count different planes (name and comment are copied already then). A target
// without channel dimension gets one of a single element as its last dimension.
bool CopyImageData(CNDMultiDimImage* target, CNDMultiDimImage* source);
// A copy of the source with samples of its own; null when it cannot be made.
std::unique_ptr<CNDMultiDimImage> CloneImageWithData(CNDMultiDimImage* source);
