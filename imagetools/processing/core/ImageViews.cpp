/*
 * Cuts views, copies and planes from images and gathers them in new collections. An image passes
 * through AddOwned into its collection, and one that cannot be made or added is left out without a
 * sign, so a result may hold fewer members than its source. The plane collection works through one
 * shared walker that is attached afresh to each image member and reset at the end.
 */
#include "imagetools/processing/core/ImageViews.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/ImageCopy.h"
#include "imagetools/processing/core/ImageSelection.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"

#include <algorithm>

namespace {

constexpr uint32_t kMaxChannelViews = 32;

OwnedCollection NewCollection() {
    return OwnedCollection(new CNDImageCollection);
}

// Hands the image over to the collection, which destroys it with itself.
template <class Image> void AddOwned(CNDImageCollection& collection, Image image) {
    // Ownership is given up only after Add has accepted the image; a refused one is destroyed on
    // return.
    if (image && collection.Add(image.get()))
        image.release();
}

// The viewers' planes are cut on the GUI thread only, so one walker serves them all.
CNDILSubSpaceIterator& PlaneWalker() {
    static CNDILSubSpaceIterator walker;
    return walker;
}

} // namespace

OwnedCollection SplitIntoChannelImages(CNDMultiDimImage* image) {
    if (!image)
        return nullptr;
    OwnedCollection views = NewCollection();
    const CNDImageDescription* description = image->GetDescription();
    const CNDDimensionSingle* channels = description ? description->FindChannelDimension() : nullptr;
    const uint32_t count = channels ? std::min(channels->GetSize(), kMaxChannelViews) : 0;
    for (uint32_t c = 0; c < count; ++c)
        AddOwned(*views,
                 CNDILAlgorithmIPSelect::CreateSelection(image, NDKind::Channel, int32_t(c), int32_t(c)));
    return views;
}

OwnedCollection SelectImagesByMask(CNDImageCollection* collection, uint32_t mask) {
    if (!collection)
        return nullptr;
    OwnedCollection selected = NewCollection();
    for (int32_t i = 0; i < collection->GetCount(); ++i) {
        CNDMultiDimImage* member = collection->GetAt(i) ? collection->GetAt(i)->AsMultiDimImage() : nullptr;
        // The index is folded so that the shift stays below the mask's 32 bits: member 33 follows
        // bit 1. Members that are skipped still use up their index.
        if (member && (mask >> (uint32_t(i) % 32)) & 1u)
            AddOwned(*selected, CopyImage(*member));
    }
    return selected;
}

OwnedCollection CreatePlaneCollection(CNDImageCollection* collection, int32_t& position,
                                      int32_t& positionCount, std::wstring* positionText) {
    if (!collection)
        return nullptr;
    OwnedCollection planes = NewCollection();
    CNDILSubSpaceIterator& walker = PlaneWalker();
    for (int32_t i = 0; i < collection->GetCount(); ++i) {
        CNDAImage* member = collection->GetAt(i);
        if (!member)
            continue;
        if (CNDImageCollection* nested = member->AsImageCollection()) {
            // The nested call uses the same walker, which does no harm because this level attaches
            // it again before its next image. Position and count carry on through the references,
            // while the text is left to the images of the outermost level.
            AddOwned(*planes, CreatePlaneCollection(nested, position, positionCount, nullptr));
            continue;
        }
        CNDMultiDimImage* image = member->AsMultiDimImage();
        if (!image || !walker.Attach(image))
            continue;
        if (image->GetDimensionCount() > 2 ? !walker.AttachBlockwise() : !walker.AttachWithDescription(1))
            continue;
        positionCount = walker.GetCount();
        // The reset lasts for the members that follow: position 7 becomes 0 at an image of 5
        // planes, and a later image of 10 planes is then cut at 0 too.
        if (position >= positionCount)
            position = 0;
        if (!walker.SetPosition(position))
            continue;
        std::unique_ptr<CNDMultiDimImage> plane = walker.CreateSubImage();
        if (plane && positionText)
            *positionText = walker.GetPositionText();
        AddOwned(*planes, std::move(plane));
    }
    // The walker is static and outlives the call, so it must not stay attached to an image the
    // caller may destroy.
    walker.Reset();
    return planes;
}
