/*
 * Reads members of an image collection as multi-dimensional images and builds zero-filled images
 * in the store. The builder that takes a model copies its dimensions and leaves creating and
 * clearing the data to the general one.
 */
#include "Applications/cytofluorogram/CytofluorogramImages.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/VeskReleasing.h"

#include <cstring>

CNDMultiDimImage* ImageAt(const CNDImageCollection* collection, int32_t index) {
    if (!collection || index < 0 || index >= collection->GetCount() || !collection->GetAt(index))
        return nullptr;
    return collection->GetAt(index)->AsMultiDimImage();
}

std::vector<CNDMultiDimImage*> Images(const CNDImageCollection& collection) {
    std::vector<CNDMultiDimImage*> images;
    // Members that give null are skipped, so a position in the result can differ from the index in
    // the collection.
    for (int32_t i = 0; i < collection.GetCount(); ++i)
        if (CNDMultiDimImage* image = ImageAt(&collection, i))
            images.push_back(image);
    return images;
}

OwnedImage NewImage(const std::vector<CNDDimensionSingle>& dimensions, int32_t bytes, int32_t bits,
                    int32_t kind) {
    OwnedImage owned(new CNDMultiDimImage);
    auto* image = owned->AsMultiDimImage();
    for (const CNDDimensionSingle& dimension : dimensions)
        image->AddDimension(dimension, 0);
    // Dimensions and sample layout must be set before CreateData, which makes the data they
    // describe.
    image->GetDescription()->SetBytesPerSample(bytes);
    image->GetDescription()->SetBitsPerSample(bits);
    image->GetDescription()->GetSampleDescription().SetKind(kind);
    if (!image->CreateData())
        return nullptr;
    // The zeroing needs the data in memory; when access fails, returning null also frees the image
    // through its owner.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access)
        return nullptr;
    std::memset(access->GetMemoryPtr(), 0, access->GetSize());
    return owned;
}

OwnedImage NewImageLike(const CNDMultiDimImage& model, int32_t bytes, int32_t bits, int32_t kind) {
    std::vector<CNDDimensionSingle> dimensions;
    for (int32_t i = 0; i < model.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        // A dimension the model does not report is left out.
        if (model.GetDimension(i, dimension))
            dimensions.push_back(dimension);
    }
    return NewImage(dimensions, bytes, bits, kind);
}
