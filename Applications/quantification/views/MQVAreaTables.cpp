/*
 * Provides what the area-based tables have in common: pixel areas, cell styles, null-tolerant
 * lookups from the image window down to its regions and channel images, and statistics of samples
 * inside regions. The lookups return null as soon as one link is missing, so callers test just the
 * final pointer. CROIStatistics fixes its bin count from the image's depth when constructed. In
 * then fills a full histogram for one region, while MeansIn sums the samples of many regions
 * directly and scales the result in the same way.
 */
#include "Applications/quantification/views/MQVAreaTables.h"

#include "automation/core/Model.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/MappedPlanes.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/ROIs.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <algorithm>

namespace {

constexpr int32_t kCellFontSize = 10;

// Border and background share one colour, so no lines show between neighbouring cells of a row.
SGXStyle Tinted(COLORREF tint) {
    SGXStyle style;
    style.borderColour = tint;
    style.background = tint;
    return style;
}

} // namespace

// An image of 500 x 400 elements spanning 100 µm x 80 µm gives 8000 µm² / 200000 = 0.04 µm² per
// pixel.
CQuantity GetPixelArea(const CNDMultiDimImage& image) {
    CNDDimensionSingle first, second;
    if (!image.GetDimension(0, first) || !image.GetDimension(1, second))
        return CQuantity();
    const double elements = double(uint32_t(first.GetSize() * second.GetSize()));
    // Without this test an image with an empty dimension would lead to a division by zero.
    if (elements == 0)
        return CQuantity();
    return (GetAbsoluteSpan(first.GetRange()) * GetAbsoluteSpan(second.GetRange())).Divide(elements);
}

SGXStyle GridHeaderStyle() {
    SGXStyle style;
    style.borderColour = RGB(0, 0, 0);
    return style;
}

SGXStyle GridLabelStyle(COLORREF tint) {
    SGXStyle style = Tinted(tint);
    style.fontSize = kCellFontSize;
    style.bold = true;
    return style;
}

SGXStyle GridValueStyle(COLORREF tint) {
    SGXStyle style = Tinted(tint);
    style.fontSize = kCellFontSize;
    style.italic = true;
    return style;
}

SGXStyle GridEqualsStyle(COLORREF tint) {
    SGXStyle style = Tinted(tint);
    style.alignment = EGXHorizontalAlignment::kCentre;
    return style;
}

SGXStyle GridHeadingStyle(COLORREF colour) {
    return Tinted(colour);
}

SGXStyle GridReadOnlyStyle(bool readOnly) {
    SGXStyle style;
    style.readOnly = readOnly;
    return style;
}

COLORREF HeadingColour(COLORREF colour) {
    // Only the three colour bytes are compared; the top byte of the COLORREF is ignored.
    return (colour & 0xFFFFFF) == 0xFFFFFF ? RGB(220, 220, 220) : colour;
}

CMIVContext* ContextOf(CModel* imageViewer) {
    // A null model is fine here, as dynamic_cast turns it into a null window.
    auto* window = dynamic_cast<CMIVInteractionModel*>(imageViewer);
    return window ? &window->GetContext() : nullptr;
}

int32_t ShownChannelNumber(CModel* imageViewer, int32_t n) {
    auto* window = dynamic_cast<CMIVInteractionModel*>(imageViewer);
    return window ? window->GetEnabledChannelNumber(n) : n + 1;
}

CROIs* ROIsOfSet(CMIVContext& context, int32_t set) {
    CMIVROISet* rois = context.GetROISet(set);
    CROIContainer* container = rois ? rois->GetContainer() : nullptr;
    return container ? container->GetROIs() : nullptr;
}

CNDMultiDimImage* ImageElement(CNDAImage* collection, int32_t index) {
    CNDImageCollection* images = collection ? collection->AsImageCollection() : nullptr;
    // The index is checked at both ends, so callers may pass a channel number the collection does
    // not have.
    CNDAImage* element = images && index >= 0 && index < images->GetCount() ? images->GetAt(index) : nullptr;
    return element ? element->AsMultiDimImage() : nullptr;
}

// Keeps a reference to the image, which must outlive this object.
CROIStatistics::CROIStatistics(CNDMultiDimImage& image) : m_image(image) {
    // The bins CreateHistogram gives an image of that depth.
    const int32_t bits = image.GetBitsPerSample();
    // An 8-bit image gets 256 bins, a 12-bit image 4096 and a 24-bit image 3 x 256 = 768. At any
    // other depth outside 1 to 24 the bins stay empty, which is how In and MeansIn recognise an
    // unsupported image.
    if (bits >= 1 && bits <= 24)
        m_counts.resize(bits == 24 ? 768u : size_t(1) << bits);
}

std::optional<SStatisticValues> CROIStatistics::In(CROI& roi) {
    if (m_counts.empty() || !m_image.GetDescription())
        return std::nullopt;
    // The bins are shared by successive calls, so the counts of the previous region have to go
    // first.
    std::fill(m_counts.begin(), m_counts.end(), 0u);
    // Samples of other widths leave the counts 0.
    AccumulateRegionCounts(m_image, roi, m_counts.data(), m_counts.size());
    SStatisticValues values;
    ComputeCountStatistics(m_image.GetDescription()->GetSampleDescription().GetRange(),
                           uint32_t(m_counts.size()), m_counts.data(), values);
    return values;
}

// Returns one entry per element of the list, in its order. A null region or one without a point
// set yields 0 pixels instead of being dropped, so callers can index both lists alike. The bins
// serve only for their number.
std::optional<std::vector<CROIStatistics::SMean>> CROIStatistics::MeansIn(const std::vector<CROI*>& rois) {
    if (m_counts.empty() || !m_image.GetDescription())
        return std::nullopt;
    // Every plane is read through one mapping for all ROIs; samples of other widths leave the sums 0.
    const CMappedPlanes planes(m_image);
    const std::optional<SSampleBinning> binning = SSampleBinning::OfHistogram(m_image.GetBitsPerSample());
    // Direct summing covers samples of one or two bytes; otherwise the sums below stay 0.
    const bool summable = planes.IsValid() && planes.GetBytesPerSample() <= 2 && binning;
    // As the histogram's statistics interpolate the mean bin over the sample range.
    const CQuantityRange& range = m_image.GetDescription()->GetSampleDescription().GetRange();
    const double lastBin = m_counts.size() > 1 ? double(m_counts.size() - 1) : 1.0;
    std::vector<SMean> means;
    for (CROI* roi : rois) {
        SMaskedSum sum;
        if (CPointSet* mask = summable && roi ? roi->GetPointSet() : nullptr)
            planes.SumEveryPlane(CPlaneMaskRuns(*mask, planes.GetWidth(), planes.GetHeight()), sum, *binning);
        // Gives the mean as a fraction of the last bin: in 8 bits, a sum of 5100 over 40 pixels is
        // 127.5, and 127.5 / 255 = 0.5 is the middle of the sample range. An empty region divides
        // by 1 and so interpolates at 0.
        const double meanBin = double(sum.sum) / double(sum.count > 0 ? sum.count : 1) / lastBin;
        means.push_back({double(sum.count), range.Interpolate(meanBin).GetValue()});
    }
    return means;
}

CString FormatQuantity(const CQuantity& quantity) {
    return quantity.Format(0, 0, 5, 2);
}
