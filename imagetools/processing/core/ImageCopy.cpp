/*
 * Duplicates an image in the store, samples included. CopyImage creates a compatible image, opens
 * the memory of both and leaves the bytes to CopySamples, which reads the source through its
 * strides and writes the target without gaps. If that fails, the new image's data is released and
 * null returned.
 */
#include "imagetools/processing/core/ImageCopy.h"

#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "store/client/VeskMemoryAccess.h"

#include <cstring>
#include <vector>

namespace {

// A memory access is given back with Release, not deleted, so the smart pointer needs this
// deleter.
struct SAccessReleaser {
    void operator()(KetraVessamo::CVeskMemoryAccess* access) const { access->Release(); }
};
using AccessPtr = std::unique_ptr<KetraVessamo::CVeskMemoryAccess, SAccessReleaser>;

// Copies the source's samples, whatever its strides, into the dense target in the order of the
// dimensions.
bool CopySamples(const CNDImageDescription& description, const BYTE* source, uint64_t sourceSize,
                 BYTE* target, uint64_t targetSize) {
    const CNDDimensionArray& dimensions = *description.GetDimensionArray();
    const uint64_t bytes = uint64_t(description.GetBytesPerSample());
    // Without gaps the samples are one block and a single copy does, once both memories are known
    // to hold it.
    if (description.IsDensePacked()) {
        const uint64_t size = description.GetDataSize();
        if (size > sourceSize || size > targetSize)
            return false;
        std::memcpy(target, source, size);
        return true;
    }
    const int32_t count = dimensions.GetCount();
    std::vector<uint32_t> position(size_t(count), 0);
    uint64_t written = 0;
    for (;;) {
        uint64_t offset = 0;
        // Strides count samples, not bytes: with strides 1 and 4, position (2, 1) is sample 6.
        for (int32_t i = 0; i < count; ++i)
            offset += uint64_t(position[size_t(i)]) * dimensions.GetDimension(i)->GetStride();
        if ((offset + 1) * bytes > sourceSize || written + bytes > targetSize)
            return false;
        std::memcpy(target + written, source + offset * bytes, bytes);
        written += bytes;
        // Steps the position like an odometer, dimension 0 fastest: with sizes 3 and 2, (2, 0) is
        // followed by (0, 1). When every dimension has wrapped to 0, all samples are copied.
        int32_t i = 0;
        for (; i < count; ++i) {
            if (++position[size_t(i)] < dimensions.GetDimension(i)->GetSize())
                break;
            position[size_t(i)] = 0;
        }
        if (i == count)
            return true;
    }
}

} // namespace

std::unique_ptr<CNDMultiDimImage> CopyImage(const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description || description->GetDimensionCount() == 0)
        return nullptr;
    std::unique_ptr<CNDMultiDimImage> copy = image.CreateCompatible(0);
    if (!copy)
        return nullptr;
    AccessPtr source(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    AccessPtr target(copy->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!source || !target ||
        !CopySamples(*description, source->GetMemoryPtr(), source->GetSize(), target->GetMemoryPtr(),
                     target->GetSize())) {
        // The access to the new samples ends before the data behind it is released.
        target.reset();
        copy->ReleaseData();
        return nullptr;
    }
    copy->SetNameAndComment(image.GetName(), image.GetComment());
    return copy;
}
