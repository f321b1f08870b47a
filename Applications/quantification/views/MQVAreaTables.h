#pragma once
// What the area-based tables of the quantification views share: the physical area of one pixel, the
// cell styles of their rows, the ROI list of one of the image window's ROI sets, and the histogram
// statistics of a channel image inside a ROI.

#include "Applications/core/GXGridWnd.h"
#include "foundation/Quantity.h"
#include "imagetools/processing/core/HistogramTools.h"

#include <optional>
#include <vector>

class CMIVContext;
class CModel;
class CNDAImage;
class CNDMultiDimImage;
class CROI;
class CROIs;

// |span of dimension 0| x |span of dimension 1| over the product of their element counts (taken as an
// unsigned 32-bit number); 0 without a unit for an image of fewer than two dimensions or no elements.
CQuantity GetPixelArea(const CNDMultiDimImage& image);

// Borders drawn solid on all four sides in black; nothing else changes.
SGXStyle GridHeaderStyle();
// In the row's tint, borders and background; the label 10 points bold, the value 10 points italic.
SGXStyle GridLabelStyle(COLORREF tint);
SGXStyle GridValueStyle(COLORREF tint);
// In the row's tint, centred.
SGXStyle GridEqualsStyle(COLORREF tint);
// A ROI's heading: borders and background in its colour, the font unchanged.
SGXStyle GridHeadingStyle(COLORREF colour);
SGXStyle GridReadOnlyStyle(bool readOnly);
// A ROI's colour as a heading shows it: white as light grey RGB(220, 220, 220).
COLORREF HeadingColour(COLORREF colour);

// The image window's context, null for a model that is no image window.
CMIVContext* ContextOf(CModel* imageViewer);
// The number the image window gives its n-th shown channel; n + 1 without a window.
int32_t ShownChannelNumber(CModel* imageViewer, int32_t n);
// The ROIs of the context's set of that index; null for a missing set or container.
CROIs* ROIsOfSet(CMIVContext& context, int32_t set);
// The element as a multi-dimensional image, null beyond the collection or for another kind.
CNDMultiDimImage* ImageElement(CNDAImage* collection, int32_t index);

// The statistics of one image's samples inside ROIs, counted in every plane into the bins of a
// histogram of the image's depth, kept in memory and serving every ROI in turn.
class CROIStatistics {
public:
    explicit CROIStatistics(CNDMultiDimImage& image);
    // In the image's value unit; none for an image of a depth no histogram has.
    std::optional<SStatisticValues> In(CROI& roi);
    // Only the counted pixels and the mean of each ROI, which need no histogram; none as In.
    struct SMean {
        double pixels = 0;
        double mean = 0;
    };
    std::optional<std::vector<SMean>> MeansIn(const std::vector<CROI*>& rois);

private:
    CNDMultiDimImage& m_image;
    std::vector<uint32_t> m_counts;
};

// The value and unit of the quantity as the tables show them.
CString FormatQuantity(const CQuantity& quantity);
