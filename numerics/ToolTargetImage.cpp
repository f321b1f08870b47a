/*
 * Makes an image from the source's description, first changed to single samples of the asked
 * depth, since CreateData must come after the description is final.
 */
#include "numerics/ToolTargetImage.h"

#include "imagemodel/FreshSamples.h"
#include "imagemodel/NDSampleDescription.h"

std::unique_ptr<CNDMultiDimImage> CreateToolTargetImage(const CNDImageDescription* description,
                                                        int32_t bits) {
    if (!description || bits < 1 || bits > 32)
        return nullptr;
    auto image = std::make_unique<CNDMultiDimImage>();
    if (!image->SetDescription(*description))
        return nullptr;
    CNDImageDescription& target = *image->GetDescription();
    target.GetSampleDescription().SetKind(NDSampleKind::Single);
    target.SetBitsPerSample(bits);
    // 8 bits take 1 byte, 12 take 2, and 17 already take 4.
    target.SetBytesPerSample(bits <= 8 ? 1 : bits <= 16 ? 2 : 4);
    if (!image->CreateData())
        return nullptr;
    FaultInFreshSamples(*image);
    return image;
}
