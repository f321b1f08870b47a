/*
 * Selects a range of positions along one dimension as a view, and copies samples between images
 * plane by plane. CreateSelection copies no samples: it shortens a copy of the description and
 * attaches it to the source's memory at an offset. CopyImageData moves two plane iterators in step
 * and hands each pair of planes to CopyPlane; CloneImageWithData runs it on a newly created image.
 */
#include "imagetools/processing/core/ImageSelection.h"

#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"

#include <algorithm>
#include <cstring>

namespace {

void SetUnitlessRange(CNDDimensionSingle& dimension, double origin, double length) {
    CQuantity start, span;
    start.SetFromUnitText(origin, L"");
    span.SetFromUnitText(length, L"");
    dimension.SetOriginAndLength(start, span);
}

} // namespace

std::unique_ptr<CNDMultiDimImage>
CNDILAlgorithmIPSelect::CreateSelection(CNDMultiDimImage* image, const CNDDegreeOfFreedom& degreeOfFreedom,
                                        int32_t from, int32_t to) {
    const CNDImageDescription* source = image ? image->GetDescription() : nullptr;
    if (!source)
        return nullptr;
    const int32_t index = source->FindDimensionIndex(degreeOfFreedom);
    if (index < 0)
        return nullptr;
    const CNDDimensionSingle& selected = *source->GetDimension(index);
    // The first two tests leave to at 0 or above, so the conversion to unsigned in the third
    // cannot wrap.
    if (from < 0 || from > to || uint32_t(to) >= selected.GetSize())
        return nullptr;
    CString comment;
    comment.Format(L"Selection %s from %d to %d of %s", degreeOfFreedom.GetCode().GetString(), from, to,
                   source->GetName().GetString());

    std::unique_ptr<CNDImageDescription> description;
    {
        // A scan stamps the frames of an image being scanned into its description as this copies it.
        const KetraVessamo::CThreadLock lock(image->GetImageLock());
        description = source->Copy(false, CNDImageDescription::kCopySettings | CNDImageDescription::kCopyXML |
                                              CNDImageDescription::kCopyTimeInfo |
                                              CNDImageDescription::kCopyChannelAttachment);
    }
    if (!description)
        return nullptr;
    CNDDimensionSingle& dimension = *description->GetDimension(index);
    const int32_t count = to - from + 1;
    dimension.SetSize(uint32_t(count));
    // The new axis counts positions from one: selecting 2 to 4 gives 3 elements with origin 3 and
    // length 3.
    SetUnitlessRange(dimension, from + 1, count);

    // Bytes from the source's first sample to the first one selected. With a stride of 262144
    // samples of 2 bytes, position 3 starts at byte 1572864. The factors are widened first,
    // because the product can exceed 32 bits.
    const uint64_t offset =
        uint64_t(selected.GetStride()) * uint64_t(source->GetBytesPerSample()) * uint64_t(from);
    auto selection = std::make_unique<CNDMultiDimImage>();
    // The limit is tested before the offset is narrowed to ULONG, and the view gets its shape
    // before it is attached to the source's memory.
    if (offset > CNDMultiDimImage::kMaxStoredBytes || !selection->SetDescription(*description) ||
        !selection->AttachAsSubImage(image, ULONG(offset)))
        return nullptr;
    selection->SetNameAndComment(L"", comment);
    return selection;
}

namespace {

// Copies the bytes of the source plane into the target plane, never more than the target holds.
void CopyPlane(CNDILSubSpaceIterator& targetPlanes, CNDILSubSpaceIterator& sourcePlanes) {
    std::unique_ptr<CNDMultiDimImage> target = targetPlanes.CreateSubImage();
    std::unique_ptr<CNDMultiDimImage> source = sourcePlanes.CreateSubImage();
    if (target && source) {
        // Both accesses end with this block, before the planes they belong to go back to their
        // iterators.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> read(source->GetDataPointer(KetraVessamo::VeskFlushNone));
        VeskHeld<KetraVessamo::CVeskMemoryAccess> write(target->GetDataPointer(KetraVessamo::VeskFlushSync));
        if (read && write) {
            // The smallest of the two described sizes and the two mapped sizes, so neither reading
            // nor writing leaves its memory.
            const uint64_t size = std::min({source->GetDataSize(), target->GetDataSize(),
                                            uint64_t(read->GetSize()), uint64_t(write->GetSize())});
            std::memcpy(write->GetMemoryPtr(), read->GetMemoryPtr(), size_t(size));
        }
    }
    // Reached on every path, so a plane that was created goes back even when the other one is
    // missing or its memory could not be opened.
    sourcePlanes.ReleaseSubImage(std::move(source));
    targetPlanes.ReleaseSubImage(std::move(target));
}

bool AttachPlanes(CNDILSubSpaceIterator& planes, CNDMultiDimImage* image) {
    // A plane has two dimensions, or one when the image has no more.
    return planes.Attach(image) && planes.AttachWithDescription(std::min(2, image->GetDimensionCount()));
}

} // namespace

bool CopyImageData(CNDMultiDimImage* target, CNDMultiDimImage* source) {
    if (!target || !source)
        return false;
    CNDILSubSpaceIterator targetPlanes, sourcePlanes;
    const bool attached = AttachPlanes(targetPlanes, target) && AttachPlanes(sourcePlanes, source);
    target->SetNameAndComment(source->GetName(), source->GetComment());
    // Only the number of planes is compared; planes that differ in size are cut to the smaller one
    // in CopyPlane.
    if (!attached || targetPlanes.GetCount() != sourcePlanes.GetCount())
        return false;
    for (int32_t i = 0; i < sourcePlanes.GetCount(); ++i)
        if (targetPlanes.SetPosition(i) && sourcePlanes.SetPosition(i))
            CopyPlane(targetPlanes, sourcePlanes);
    // Added only after the copy, so that the planes were counted and walked in the target's own
    // shape. A single element leaves the number of samples as it was.
    if (!target->GetDescription()->FindChannelDimension()) {
        CNDDimensionSingle channel;
        channel.GetDegreeOfFreedom().SetKind(NDKind::Channel);
        channel.SetSize(1);
        SetUnitlessRange(channel, 0, 1);
        target->AddDimension(channel, 0);
    }
    source->SyncAccess(0);
    return true;
}

std::unique_ptr<CNDMultiDimImage> CloneImageWithData(CNDMultiDimImage* source) {
    if (!source)
        return nullptr;
    std::unique_ptr<CNDMultiDimImage> copy = source->CreateCompatible(0);
    if (!copy)
        return nullptr;
    if (!CopyImageData(copy.get(), source)) {
        // release() hands the object over to Destroy, so the smart pointer does not delete it as
        // well.
        copy.release()->Destroy();
        return nullptr;
    }
    return copy;
}
