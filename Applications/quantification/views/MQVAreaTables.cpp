#include "Applications/quantification/views/MQVAreaTables.h"

#include "automation/core/Model.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/ROIs.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <cstring>

namespace {

constexpr int32_t kCellFontSize = 10;

SGXStyle Tinted(COLORREF tint) {
    SGXStyle style;
    style.borderColour = tint;
    style.background = tint;
    return style;
}

} // namespace

CQuantity GetPixelArea(const CNDMultiDimImage& image) {
    CNDDimensionSingle first, second;
    if (!image.GetDimension(0, first) || !image.GetDimension(1, second))
        return CQuantity();
    const double elements = double(uint32_t(first.GetSize() * second.GetSize()));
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
    return (colour & 0xFFFFFF) == 0xFFFFFF ? RGB(220, 220, 220) : colour;
}

CMIVContext* ContextOf(CModel* imageViewer) {
    auto* window = dynamic_cast<CMIVInteractionModel*>(imageViewer);
    return window ? &window->GetContext() : nullptr;
}

CROIs* ROIsOfSet(CMIVContext& context, int32_t set) {
    CMIVROISet* rois = context.GetROISet(set);
    CROIContainer* container = rois ? rois->GetContainer() : nullptr;
    return container ? container->GetROIs() : nullptr;
}

CNDMultiDimImage* ImageElement(CNDAImage* collection, int32_t index) {
    CNDImageCollection* images = collection ? collection->AsImageCollection() : nullptr;
    CNDAImage* element = images && index >= 0 && index < images->GetCount() ? images->GetAt(index) : nullptr;
    return element ? element->AsMultiDimImage() : nullptr;
}

CROIStatistics::CROIStatistics(CNDMultiDimImage& image)
    : m_image(image), m_histogram(CreateHistogram(&image, image.GetBitsPerSample())) {}

std::optional<SStatisticValues> CROIStatistics::In(CROI& roi) {
    if (!m_histogram)
        return std::nullopt;
    {
        // The counts of a region add to what the bins hold.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> counts(
            m_histogram->GetDataPointer(KetraVessamo::VeskFlushSync));
        if (!counts)
            return std::nullopt;
        std::memset(counts->GetMemoryPtr(), 0, counts->GetSize());
    }
    // Samples of other widths leave the counts 0.
    FillHistogram(m_histogram.get(), &m_image, &roi);
    SStatisticValues values;
    if (!ComputeHistogramStatistics(m_histogram.get(), values))
        return std::nullopt;
    return values;
}

CString FormatQuantity(const CQuantity& quantity) {
    return quantity.Format(0, 0, 5, 2);
}
