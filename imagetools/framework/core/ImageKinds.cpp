#include "imagetools/framework/core/ImageKinds.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"

namespace {

// True when every member answers true; an empty collection answers empty.
template <class Question>
bool ForEveryMember(const CNDImageCollection& collection, bool empty, Question question) {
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

bool HasKind(const CNDMultiDimImage* image, uint32_t kind) {
    CNDDimensionSingle dimension;
    return image && image->GetDimensionByKind(kind, dimension);
}

bool IsThreeDimensionalSingle(const CNDMultiDimImage* image) {
    return image && ExtendedDimensionCount(*image) == 3;
}

} // namespace

bool IsXTImage(const CNDMultiDimImage* image) {
    return image && image->GetDimensionCount() >= 2 && KindOf(*image, 0) == NDKind::X &&
           KindOf(*image, 1) == NDKind::T;
}

bool IsXTImageOrCollection(CNDAImage* image) {
    if (!image)
        return false;
    if (CNDImageCollection* collection = image->AsImageCollection())
        return AreAllXTImages(collection);
    return IsXTImage(image->AsMultiDimImage());
}

bool AreAllXTImages(CNDImageCollection* collection) {
    return collection && ForEveryMember(*collection, true, IsXTImageOrCollection);
}

bool IsThreeDimensionalImage(CNDAImage* image) {
    if (!image)
        return false;
    if (CNDImageCollection* collection = image->AsImageCollection())
        return ForEveryMember(*collection, false, IsThreeDimensionalImage);
    return IsThreeDimensionalSingle(image->AsMultiDimImage());
}

bool IsXYZStackImage(CNDAImage* image) {
    if (!image)
        return false;
    if (CNDImageCollection* collection = image->AsImageCollection())
        return ForEveryMember(*collection, false, IsThreeDimensionalImage);
    const CNDMultiDimImage* single = image->AsMultiDimImage();
    return IsThreeDimensionalSingle(single) && HasKind(single, NDKind::X) && HasKind(single, NDKind::Y) &&
           HasKind(single, NDKind::Z);
}

bool HasLambdaDimension(const CNDMultiDimImage* image) {
    return HasKind(image, NDKind::Lambda);
}

bool HasTimeDimension(const CNDMultiDimImage* image) {
    return HasKind(image, NDKind::T);
}

int GetLambdaDimensionIndex(const CNDMultiDimImage* image) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    return description ? description->FindDimensionIndex(NDKind::Lambda) : -1;
}

bool HasSingleUnitSamples(const CNDMultiDimImage* image) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description)
        return false;
    const CNDSampleDescription& samples = description->GetSampleDescription();
    const CString unit = samples.GetMinimum().GetUnitText();
    return !unit.IsEmpty() && unit == samples.GetMaximum().GetUnitText();
}

bool HasLengthSampleUnit(const CNDMultiDimImage* image) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description)
        return false;
    const CUnit unit = description->GetSampleDescription().GetMinimum().GetUnit();
    return unit.GetBaseUnitCount() == 1 && unit.GetNumerator().GetSize() == 1 &&
           unit.GetNumerator().GetAt(0).GetId() == UnitId::Meter;
}
