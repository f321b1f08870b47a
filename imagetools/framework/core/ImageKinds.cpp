#include "imagetools/framework/core/ImageKinds.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"

namespace {

// True when every element answers true; an empty collection answers empty.
template <class Question>
bool ForEveryElement(CNDImageCollection& collection, bool empty, Question question) {
    if (collection.GetCount() == 0)
        return empty;
    for (int32_t i = 0; i < collection.GetCount(); ++i)
        if (!question(collection.GetAt(i)))
            return false;
    return true;
}

uint32_t KindOf(const CNDMultiDimImage& image, int32_t index) {
    CNDDimensionSingle dimension;
    return image.GetDimension(index, dimension) ? dimension.GetDegreeOfFreedom().GetKind()
                                                : NDKind::Undefined;
}

int32_t ExtendedDimensionCount(const CNDMultiDimImage& image) {
    int32_t extended = 0;
    CNDDimensionSingle dimension;
    for (int32_t i = 0; i < image.GetDimensionCount() && image.GetDimension(i, dimension); ++i)
        if (dimension.GetDegreeOfFreedom().GetKind() != NDKind::Channel && dimension.GetSize() > 1)
            ++extended;
    return extended;
}

bool HasKind(const CNDMultiDimImage& image, uint32_t kind) {
    CNDDimensionSingle dimension;
    return image.GetDimensionByKind(kind, dimension);
}

} // namespace

bool IsXTImage(CNDAImage* image) {
    if (!image)
        return false;
    if (CNDImageCollection* collection = image->AsImageCollection())
        return ForEveryElement(*collection, true, IsXTImage);
    const CNDMultiDimImage* single = image->AsMultiDimImage();
    return single && KindOf(*single, 0) == NDKind::X && KindOf(*single, 1) == NDKind::T;
}

bool HasThreeExtendedDimensions(CNDAImage* image) {
    if (!image)
        return false;
    if (CNDImageCollection* collection = image->AsImageCollection())
        return ForEveryElement(*collection, false, HasThreeExtendedDimensions);
    const CNDMultiDimImage* single = image->AsMultiDimImage();
    return single && ExtendedDimensionCount(*single) == 3;
}

bool IsXYZStack(CNDAImage* image) {
    if (!image)
        return false;
    if (CNDImageCollection* collection = image->AsImageCollection())
        return ForEveryElement(*collection, true, HasThreeExtendedDimensions);
    const CNDMultiDimImage* single = image->AsMultiDimImage();
    return single && ExtendedDimensionCount(*single) == 3 && HasKind(*single, NDKind::X) &&
           HasKind(*single, NDKind::Y) && HasKind(*single, NDKind::Z);
}

bool HasSingleUnitSamples(const CNDMultiDimImage* image) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description)
        return false;
    const CNDSampleDescription& samples = description->GetSampleDescription();
    const CString unit = samples.GetMinimum().GetUnitText();
    return !unit.IsEmpty() && unit == samples.GetMaximum().GetUnitText();
}

bool HasHeightValues(const CNDMultiDimImage* image) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    return description && description->GetSampleDescription().GetMinimum().GetUnitText() == L"m";
}
