// Merging the spectral channels of a lambda scan into one wavelength axis.

#include "foundation/QuantityRange.h"
#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/MergingTools.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <cstring>
#include <map>

namespace {

constexpr uint32_t kWholeDescription = CNDImageDescription::kCopySettings | CNDImageDescription::kCopyXML |
                                       CNDImageDescription::kCopyTimeInfo |
                                       CNDImageDescription::kCopyChannelAttachment;

} // namespace

// Joins the Lambda samples of all channels into a single axis, rewriting the image in place. The
// work runs on split views and on a copied description, so the image keeps its own description
// until the merge has succeeded. Null or invalid images, a missing Channel or Lambda dimension,
// and fewer than two channels or steps return false at once.
bool CScanSettingsResponder::MergeSpectralChannels(CNDMultiDimImage* image) {
    const CImageAnalyser analyser(image);
    uint32_t stride = 0;
    uint32_t channels = 0;
    uint32_t steps = 0;
    if (!image || !analyser.IsImageValid() ||
        !analyser.GetDimensionStrideAndSize(NDKind::Channel, stride, channels) ||
        !analyser.GetDimensionStrideAndSize(NDKind::Lambda, stride, steps) || channels < 2 || steps < 2)
        return false;
    const OwnedImage split = analyser.SplitAlongDimension(NDKind::Channel);
    CNDImageCollection* views = split ? split->AsImageCollection() : nullptr;
    if (!views || views->GetCount() != int32_t(channels))
        return false;

    // Each channel follows the one before on the wavelength axis, sharing the sample at the junction.
    CNDILToolCPMultiMerging merging;
    SMultiMergingParameters parameters;
    // Running start of the next channel on the merged axis. Since neighbours share one sample,
    // each channel advances it by its size less one: three channels of 10 steps start at 0, 9 and
    // 18 and end at sample 27.
    int32_t offset = 0;
    CNDDimensionSingle first;
    CNDDimensionSingle last;
    for (int32_t i = 0; i < views->GetCount(); ++i) {
        const CImageAnalyser view(dynamic_cast<const CNDMultiDimImage*>(views->GetAt(i)));
        CNDDimensionSingle lambda;
        if (!view.FindDimension(NDKind::Lambda, lambda))
            return false;
        // The first channel gets an empty map because it is not shifted. One entry is pushed per
        // view, in view order, so the maps line up with the collection handed to the tool.
        parameters.shiftMaps.push_back(offset
                                           ? std::map<CNDDegreeOfFreedom, int32_t>{{NDKind::Lambda, offset}}
                                           : std::map<CNDDegreeOfFreedom, int32_t>{});
        offset += int32_t(lambda.GetSize()) - 1;
        (i == 0 ? first : last) = lambda;
    }
    // The merged range runs from the first view's minimum to the last view's maximum, which relies
    // on the views being in wavelength order. Channels covering 400 to 500 and 500 to 600 give 400
    // to 600.
    parameters.transformMap[NDKind::Lambda] =
        CLinearTransform(first.GetRange().GetMinimum(), last.GetRange().GetMaximum());
    merging.SetParameters(parameters);
    merging.SetSource(views);
    if (!merging.Run(CNDILToolCP::kTargetCollection))
        return false;
    // The merged pointer below points into this collection, so the result has to stay alive until
    // the pixels are copied.
    const OwnedImage result = merging.TakeTarget();
    const auto* merged = result && result->AsImageCollection()->GetCount() > 0
                             ? dynamic_cast<const CNDMultiDimImage*>(result->AsImageCollection()->GetAt(0))
                             : nullptr;
    CNDDimensionSingle mergedAxis;
    if (!merged || !CImageAnalyser(merged).FindDimension(NDKind::Lambda, mergedAxis))
        return false;

    // The image keeps its channel dimension, holding one channel now, where the scan mode has it.
    const CNDImageDescription& description = *image->GetDescription();
    const std::unique_ptr<CNDImageDescription> target = description.Copy(true, kWholeDescription);
    CNDDimensionArray& dimensions = *target->GetDimensionArray();
    const int32_t lambdaIndex = analyser.GetDimensionIndex(NDKind::Lambda);
    dimensions.SetSizeAndStrides(analyser.GetDimensionIndex(NDKind::Channel), 1);
    dimensions.SetSizeAndStrides(lambdaIndex, mergedAxis.GetSize());
    target->GetDimension(lambdaIndex)->SetRange(mergedAxis.GetRange());
    // The time info refers to a dimension array too, so it is handed the resized one to keep the
    // copy consistent.
    target->GetTimeInfo()->SetDimensionArray(target->GetDimensionArray());
    if (!image->SetDescription(*target))
        return false;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> from(merged->GetDataPointer(KetraVessamo::VeskFlushNone));
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> to(image->GetDataPointer(KetraVessamo::VeskFlushSync));
    // Measured after SetDescription, so this is the size of the merged layout. Both buffers must
    // hold at least this much before the copy.
    const uint64_t bytes = image->GetDataSize();
    if (!from || !to || from->GetSize() < bytes || to->GetSize() < bytes)
        return false;
    std::memcpy(to->GetMemoryPtr(), from->GetMemoryPtr(), bytes);
    return true;
}
