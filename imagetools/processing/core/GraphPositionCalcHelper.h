#pragma once
// The points of a graph stored as a one-dimensional image: dimension 0 runs along the graph, the samples
// are the values in the sample description's range, and a channel dimension of two or more channels
// carries explicit x positions in its second channel.

#include <cstdint>
#include <vector>

class CNDMultiDimImage;

struct SGraphPoint {
    double x = 0.0;
    double y = 0.0;
};

class CGraphPositionCalcHelper {
public:
    virtual ~CGraphPositionCalcHelper() = default;
    // The points in physical units, one per element of dimension 0; always true. Images of a bit depth
    // other than 8, 12, 16 or 32 leave the points untouched.
    static bool CalculateForImage(const CNDMultiDimImage& image, std::vector<SGraphPoint>& points);
    // Nothing for an image that is not valid.
    virtual void Calculate(const CNDMultiDimImage& image, std::vector<SGraphPoint>& points) const = 0;
};

template <typename T> class TCGraphPositionCalcHelper : public CGraphPositionCalcHelper {
public:
    void Calculate(const CNDMultiDimImage& image, std::vector<SGraphPoint>& points) const override;
};
