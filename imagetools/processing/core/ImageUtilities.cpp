/*
 * Copies images, joins a collection into one image with a channel dimension, and runs the
 * physiology and overlay tools. CloneImage and CombineAsChannels both create the new image first
 * and then fill it through CopyImageData, which walks two images of equal shape block by block.
 * The two tool functions share a pattern: create the tool by its class name, set its members,
 * check the parameters, run it and take the target out of it.
 */
#include "imagetools/processing/core/ImageUtilities.h"

#include "foundation/LMessageManager.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "imagetools/processing/core/NDILToolIP.h"

#include <cstring>

namespace ImageUtilities {

namespace {

constexpr const wchar_t* kSource = L"NDILToolIPSimple";

// Samples a step apart on both sides; one run of bytes when both are consecutive.
void CopySamples(BYTE* target, const BYTE* source, size_t count, size_t bytes, size_t targetStep,
                 size_t sourceStep) {
    if (targetStep == 1 && sourceStep == 1) {
        std::memcpy(target, source, count * bytes);
        return;
    }
    // Steps count samples. With 2-byte samples, a source step of 3 and a target step of 1, sample
    // 2 moves from byte 12 to byte 4.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(target + i * targetStep * bytes, source + i * sourceStep * bytes, bytes);
}

bool Fits(const CNDImageDescription& inner, const CNDImageDescription& outer) {
    return inner.GetDimensionArray()->IsCompatible(*outer.GetDimensionArray());
}

// The tool registered under the class name, as the declared class; null, with a log entry, for none.
template <class Tool> std::unique_ptr<Tool> CreateTool() {
    std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(Tool::kClassName);
    // Ownership moves only once the cast has succeeded. A tool registered under the name but of
    // another class stays with the first pointer, is deleted on return and is reported like a
    // missing one.
    if (auto* typed = dynamic_cast<Tool*>(tool.get())) {
        tool.release();
        return std::unique_ptr<Tool>(typed);
    }
    CLMessageManager::GetInstance()->AddGenericError(
        CString((std::string("No image tool is registered as ") + Tool::kClassName + ".").c_str()), kSource,
        0);
    return nullptr;
}

const CNDMultiDimImage* FirstImage(const CNDImageCollection* collection) {
    return collection && collection->GetCount() > 0 && collection->GetAt(0)
               ? collection->GetAt(0)->AsMultiDimImage()
               : nullptr;
}

} // namespace

// The target is const because only its samples change, and these are written through the memory
// access, not through the image object.
bool CopyImageData(const CNDMultiDimImage& source, const CNDMultiDimImage& target) {
    const CNDImageDescription* from = source.GetDescription();
    const CNDImageDescription* to = target.GetDescription();
    // Compatibility is tested in both directions, so an image that merely fits into a larger one
    // is refused.
    if (!from || !to || !Fits(*from, *to) || !Fits(*to, *from) ||
        from->GetBytesPerSample() != to->GetBytesPerSample())
        return false;
    CMultiBlockIterator walk;
    const int32_t sourceIndex = walk.AddImage(&source);
    const int32_t targetIndex = walk.AddImage(&target);
    const size_t bytes = size_t(from->GetBytesPerSample());
    uint32_t samples = 0, sourceStride = 0, targetStride = 0;
    uint64_t blocks = 0;
    // Begin has to come after both images are added and before the strides are asked for. At least
    // one side must have consecutive samples within a block; two strided sides are refused.
    if (sourceIndex < 0 || targetIndex < 0 || !walk.Begin(0, samples, blocks) ||
        !walk.GetBlockStride(sourceIndex, sourceStride) || !walk.GetBlockStride(targetIndex, targetStride) ||
        (sourceStride != 1 && targetStride != 1))
        return false;
    // Begin already stands on the first block, so the step to the next comes at the end. The
    // accesses are opened anew for each block and released before the walk moves on.
    do {
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> in(
            walk.GetChunkMemory(sourceIndex, 0, KetraVessamo::VeskFlushNone));
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> out(
            walk.GetChunkMemory(targetIndex, 0, KetraVessamo::VeskFlushSync));
        if (!in || !out || !in->GetMemoryPtr() || !out->GetMemoryPtr())
            return false;
        CopySamples(out->GetMemoryPtr(), in->GetMemoryPtr(), samples, bytes, targetStride, sourceStride);
    } while (walk.NextBlock(samples));
    return true;
}

std::unique_ptr<CNDMultiDimImage> CloneImage(const CNDMultiDimImage* image) {
    if (!image || !image->GetDescription())
        return nullptr;
    auto clone = std::make_unique<CNDMultiDimImage>();
    if (!clone->SetDescription(*image->GetDescription()) || !clone->CreateData())
        return nullptr;
    if (!CopyImageData(*image, *clone)) {
        // A clone that was filled only in part gives its data back before the object goes.
        clone->ReleaseData();
        return nullptr;
    }
    return clone;
}

std::unique_ptr<CNDMultiDimImage> CombineAsChannels(const CNDImageCollection* collection) {
    if (!collection || !collection->HaveSameDimensions())
        return nullptr;
    const int32_t count = collection->GetCount();
    CNDAImage* item = collection->GetAt(0);
    const CNDMultiDimImage* first = item ? item->AsMultiDimImage() : nullptr;
    if (!first || !first->GetDescription())
        return nullptr;
    auto combined = std::make_unique<CNDMultiDimImage>();
    CNDDimensionSingle channels;
    channels.GetDegreeOfFreedom().SetKind(NDKind::Channel);
    channels.SetSize(uint32_t(count));
    CQuantity origin, length;
    origin.SetFromUnitText(0, L"");
    length.SetFromUnitText(count, L"");
    channels.SetOriginAndLength(origin, length);
    // The channel dimension is added before CreateData, so the memory allocated has room for all
    // channels: three images of 512 x 512 make 512 x 512 x 3.
    if (!combined->SetDescription(*first->GetDescription()) || !combined->AddDimension(channels, 0) ||
        !combined->CreateData())
        return nullptr;
    CNDILSubSpaceIterator walk;
    // Each subspace has as many dimensions as the first image, which leaves the channel as the one
    // walked over: position i is channel i.
    if (!walk.Attach(combined.get()) ||
        !walk.AttachWithDescription(first->GetDescription()->GetDimensionCount()))
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        walk.SetPosition(i);
        CNDMultiDimImage* channel = collection->GetAt(i) ? collection->GetAt(i)->AsMultiDimImage() : nullptr;
        auto view = walk.CreateSubImage();
        // An element that is missing or is no multi-dimensional image counts as no failure;
        // nothing is copied into its channel. For the others a missing view or a failed copy ends
        // the whole combination.
        const bool copied = !channel || (view && CopyImageData(*channel, *view));
        // The view goes back before the outcome is tested, so it is also returned when the copy
        // failed.
        walk.ReleaseSubImage(std::move(view));
        if (!copied) {
            combined->ReleaseData();
            return nullptr;
        }
    }
    return combined;
}

OwnedImage CreatePhysiologyImage(CNDImageCollection* source, const CNDGenericRange* range,
                                 const SRatioCalibration& calibration) {
    auto tool = CreateTool<CNDILToolCPPhysiology>();
    if (!tool)
        return nullptr;
    // The source and all settings have to be in place before CheckParameters, and that call comes
    // before Run.
    tool->SetSource(source);
    tool->m_range = range;
    tool->m_resultBits = 8;
    tool->m_calibration = calibration;
    CDBLookUpTables* luts = CDBLookUpTables::GetInstance();
    tool->m_lut = luts->AddLUTReference(calibration.lut, 256, false);
    // The reference goes back whatever the run does.
    struct SLUTRelease {
        CDBLookUpTables* luts;
        CNDLookUpTable* lut;
        ~SLUTRelease() {
            if (lut)
                luts->ReleaseLUTReference(lut);
        }
    } release{luts, tool->m_lut};
    if (!tool->CheckParameters())
        RaiseToolAssertion(kSource, 445);
    tool->Run(CNDILToolCP::kTargetCollection);
    return tool->TakeTarget();
}

// The target is passed by value, so the caller gives it up whatever happens: it moves into the
// tool, is destroyed below, or ends with an early return. The image returned belongs to the
// caller.
OwnedImage CreateOverlayImage(OwnedImage target, CNDImageCollection* source,
                              CNDImageCollection* overlayImages, CPreviewContext* preview,
                              const CNDGenericRange* range, bool useSourceLUT, bool keepTargetLUT,
                              BYTE option, uint32_t colourMask, CIToolCtrl_Progress* progress) {
    auto tool = CreateTool<CNDILToolCPOverlay>();
    if (!tool)
        return nullptr;
    tool->SetSource(source);
    if (preview)
        tool->SetPreviewContext(preview);
    tool->m_range = range;
    // Tells the tool whether a range was given, as the range may be null.
    tool->m_rangeFlag = range != nullptr;
    tool->m_bitsPerComponent = 8;
    tool->m_keepTargetLUT = keepTargetLUT;
    tool->m_option = option;
    tool->m_channelMask = colourMask;
    tool->m_useSourceLUT = useSourceLUT;
    // Unlike the preview, the overlay images are required: without them nothing is run.
    if (!overlayImages)
        return nullptr;
    tool->m_channelColours = overlayImages;
    if (!tool->CheckParameters())
        return nullptr;
    if (target) {
        const CNDMultiDimImage* targetFirst = FirstImage(target->AsImageCollection());
        const CNDMultiDimImage* sourceFirst = FirstImage(source);
        const bool reuse = range || (targetFirst && sourceFirst &&
                                     targetFirst->GetDescription() == sourceFirst->GetDescription());
        if (reuse)
            tool->SetTarget(std::move(target));
        else
            target.reset(); // destroyed with its images; the tool makes a new one
    }
    tool->SetProgressContext(progress);
    tool->Run(2);
    // Taken out before the tool is destroyed, so the result outlives it.
    return tool->TakeTarget();
}

} // namespace ImageUtilities
