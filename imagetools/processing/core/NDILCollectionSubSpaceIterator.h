#pragma once
// The sub-space walk of every image of a collection at once: one sub-space iterator per image, moved
// in step, giving a collection of views per position.

#include "imagetools/processing/core/NDILSubSpaceIterator.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNDImageCollection;

class CNDILCollectionSubSpaceIterator {
public:
    CNDILCollectionSubSpaceIterator() = default;
    CNDILCollectionSubSpaceIterator(const CNDILCollectionSubSpaceIterator&) = delete;
    CNDILCollectionSubSpaceIterator& operator=(const CNDILCollectionSubSpaceIterator&) = delete;
    ~CNDILCollectionSubSpaceIterator();

    // One iterator per image of the collection, in collection order; the images are borrowed.
    void Attach(CNDImageCollection* collection);
    // Planes (or lines for images of one dimension) on every iterator.
    void AttachBlockwise();
    // On each iterator in order, up to the first that refuses; true for a collection without images.
    bool SetSubSpaceDescription(const CNDImageDescription* description);
    // The first iterator's; null without images.
    CNDImageDescription* GetSubSpaceDescription() const;
    // All iterators have the same count; 0 without images.
    int32_t GetCount() const;
    void SetPosition(int32_t index);
    // The views of the current sub-space, one per image in order; null when one cannot be made. Hand
    // it back to ReleaseSubImages.
    std::unique_ptr<CNDImageCollection> CreateSubImages();
    void ReleaseSubImages(std::unique_ptr<CNDImageCollection> subImages);
    void Detach();

private:
    std::vector<std::unique_ptr<CNDILSubSpaceIterator>> m_iterators;
};
