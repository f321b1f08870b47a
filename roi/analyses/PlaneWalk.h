#pragma once
// Walks the planes (the first two dimensions) of several images side by side, as the colocalisation
// tools need: the channel images of a source with a mask or an output image. Each plane's samples are
// opened for the length of one step and addressed through the plane's own strides.

#include "imagemodel/OwnedImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "store/client/VeskMemoryAccess.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNDMultiDimImage;

struct SPlaneSamples {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t strideX = 0;
    uint32_t strideY = 0;
    int32_t bytes = 0;

    uint64_t GetPixelCount() const { return uint64_t(width) * height; }
    BYTE* At(uint64_t pixel) const {
        const uint64_t x = pixel % width, y = pixel / width;
        return access->GetMemoryPtr() + (x * strideX + y * strideY) * uint64_t(bytes);
    }
    // A sample of 1 or 2 bytes.
    uint32_t Value(uint64_t pixel) const {
        const BYTE* sample = At(pixel);
        return bytes == 1 ? sample[0] : uint32_t(sample[0]) | uint32_t(sample[1]) << 8;
    }
};

class CPlaneWalk {
public:
    CPlaneWalk() = default;
    CPlaneWalk(const CPlaneWalk&) = delete;
    CPlaneWalk& operator=(const CPlaneWalk&) = delete;
    ~CPlaneWalk() { Close(); }

    // The images from index written on are opened for writing, the others for reading. False for a
    // missing image or one without dimensions.
    bool Attach(const std::vector<CNDMultiDimImage*>& images, size_t written);
    // The planes that every image has.
    int32_t GetCount() const { return m_count; }
    // Opens the plane of every image, closing the previous ones (whose samples the caller must no longer
    // hold); false when one cannot be opened, the planes differ in size or their samples do not fit the
    // accesses.
    bool Open(int32_t index, std::vector<SPlaneSamples>& planes);
    // The caller lets go of the planes' samples first.
    void Close();
    // The plane images last opened, in the order of the images attached.
    const std::vector<std::unique_ptr<CNDMultiDimImage>>& GetPlaneImages() const { return m_planes; }

private:
    std::vector<std::unique_ptr<CNDILSubSpaceIterator>> m_iterators;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_planes;
    int32_t m_count = 0;
    size_t m_written = 0;
};

// The 32-bit colours of a table image's first dimension; none for a missing or empty one.
std::vector<uint32_t> ReadColourTable(const CNDMultiDimImage* table);

// The channel images of an image: views along its channel dimension, or the image itself without one.
class CChannelImages {
public:
    explicit CChannelImages(CNDMultiDimImage* image, int32_t maximum);
    const std::vector<CNDMultiDimImage*>& Get() const { return m_channels; }

private:
    OwnedImage m_split;
    std::vector<CNDMultiDimImage*> m_channels;
};
