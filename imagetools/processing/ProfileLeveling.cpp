/*
 * Runs a single image through one processing tool and passes ownership along with the outcome.
 * Both public functions set up a tool on the stack and share one helper, which frees the input
 * only once a result is in hand.
 */
#include "imagetools/processing/ProfileLeveling.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/NDILToolCPAmplitudeFitting.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"

namespace {

// The tool run on the image alone: its first target, the image consumed; null, the image kept, when
// the run fails.
std::unique_ptr<CNDMultiDimImage> RunOnImage(std::unique_ptr<CNDMultiDimImage>& image, CNDILToolCP& tool) {
    CNDImageCollection source;
    source.Add(image.get());
    tool.SetSource(&source);
    if (!tool.Run(CNDILToolCP::kTargetCollection))
        return nullptr;
    CNDImageCollection* targets = tool.GetTarget();
    CNDAImage* first = targets->GetCount() > 0 ? targets->GetAt(0) : nullptr;
    // An empty target list or a target of another image kind ends in null here, with the input
    // still untouched.
    std::unique_ptr<CNDMultiDimImage> result(first ? first->AsMultiDimImage() : nullptr);
    if (!result)
        return nullptr;
    // Emptying the list first leaves the tool no entry for an image the caller now owns.
    targets->RemoveAll();
    image.reset();
    return result;
}

} // namespace

std::unique_ptr<CNDMultiDimImage> LevelProfile(std::unique_ptr<CNDMultiDimImage>& profile) {
    if (!profile)
        return nullptr;
    CAmplitudeFittingTool leveling;
    leveling.SetParameters({0, 1, 0.0, nullptr});
    return RunOnImage(profile, leveling);
}

std::unique_ptr<CNDMultiDimImage> SmoothProfile(std::unique_ptr<CNDMultiDimImage>& image, bool highPass,
                                                int32_t kernelSize) {
    CNDDimensionSingle first;
    // The null test must come first, since the dimension is read through the pointer.
    if (!image || !image->GetDimension(0, first))
        return nullptr;
    CNDILToolCPLinearFiltering filter;
    filter.SetFilterType(highPass ? 1 : 0);
    filter.SetKernelSize(kernelSize);
    filter.SetSharpFactor(0.0);
    filter.SetFilterDOFs({first.GetDegreeOfFreedom().GetKind()});
    return RunOnImage(image, filter);
}
