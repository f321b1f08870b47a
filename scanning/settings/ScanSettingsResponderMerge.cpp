// Merging the spectral channels of a lambda scan into one wavelength axis.

#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kWholeDescription = CNDImageDescription::kCopySettings | CNDImageDescription::kCopyXML |
                                       CNDImageDescription::kCopyTimeInfo |
                                       CNDImageDescription::kCopyChannelAttachment;

std::vector<BYTE> ReadSamples(const CNDMultiDimImage& image) {
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access)
        return {};
    return std::vector<BYTE>(access->GetMemoryPtr(), access->GetMemoryPtr() + access->GetSize());
}

// Unsigned samples of one to four bytes, read and written in the machine's order.
uint32_t LoadSample(const BYTE* at, size_t bytes) {
    uint32_t value = 0;
    std::memcpy(&value, at, bytes);
    return value;
}

} // namespace

bool CScanSettingsResponder::MergeSpectralChannels(CNDMultiDimImage* image) {
    const CImageAnalyser analyser(image);
    if (!image || !analyser.IsImageValid())
        return false;
    const CNDImageDescription& description = *image->GetDescription();
    const int32_t channelIndex = analyser.GetDimensionIndex(NDKind::Channel);
    const int32_t lambdaIndex = analyser.GetDimensionIndex(NDKind::Lambda);
    if (channelIndex < 0 || lambdaIndex < 0)
        return false;
    const uint32_t channels = description.GetDimension(channelIndex)->GetSize();
    const uint32_t steps = description.GetDimension(lambdaIndex)->GetSize();
    const auto bytes = size_t(description.GetBytesPerSample());
    if (channels < 2 || steps < 2 || bytes == 0 || bytes > sizeof(uint32_t))
        return false;
    const std::vector<BYTE> source = ReadSamples(*image);
    if (source.size() < image->GetDataSize())
        return false;

    // Channel i starts at i x (steps - 1) on the merged axis: neighbours share the sample at the
    // junction, which takes the mean of both. The axis keeps its range, from the first band's begin
    // to the last one's end.
    const uint32_t merged = channels * (steps - 1) + 1;
    const std::unique_ptr<CNDImageDescription> target = description.Copy(false, kWholeDescription);
    CNDDimensionArray& dimensions = *target->GetDimensionArray();
    dimensions.SetSizeAndStrides(channelIndex, 1);
    dimensions.SetSizeAndStrides(lambdaIndex, merged);
    target->GetTimeInfo()->SetDimensionArray(target->GetDimensionArray());

    const int32_t count = description.GetDimensionCount();
    std::vector<uint32_t> sizes(static_cast<size_t>(count), 0);
    for (int32_t d = 0; d < count; ++d)
        sizes[size_t(d)] = target->GetDimension(d)->GetSize();
    const auto sourceOffset = [&](const std::vector<uint32_t>& at, uint32_t channel, uint32_t step) {
        uint64_t offset = 0;
        for (int32_t d = 0; d < count; ++d) {
            const uint32_t index = d == channelIndex ? channel : d == lambdaIndex ? step : at[size_t(d)];
            offset += uint64_t(index) * description.GetDimension(d)->GetStride();
        }
        return offset * bytes;
    };
    uint64_t total = 1;
    for (uint32_t size : sizes)
        total *= size;
    std::vector<BYTE> result(total * bytes);
    std::vector<uint32_t> at(static_cast<size_t>(count), 0);
    for (uint64_t sample = 0; sample < total; ++sample) {
        uint64_t rest = sample;
        uint64_t offset = 0;
        for (int32_t d = 0; d < count; ++d) {
            at[size_t(d)] = uint32_t(rest % sizes[size_t(d)]);
            rest /= sizes[size_t(d)];
            offset += uint64_t(at[size_t(d)]) * target->GetDimension(d)->GetStride();
        }
        const uint32_t position = at[size_t(lambdaIndex)];
        const uint32_t channel = std::min(position / (steps - 1), channels - 1);
        const uint32_t step = position - channel * (steps - 1);
        uint32_t value = LoadSample(&source[sourceOffset(at, channel, step)], bytes);
        if (step == 0 && channel > 0)
            value = (value + LoadSample(&source[sourceOffset(at, channel - 1, steps - 1)], bytes) + 1) / 2;
        std::memcpy(&result[offset * bytes], &value, bytes);
    }
    if (!image->SetDescription(*target))
        return false;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
        image->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access || access->GetSize() < result.size())
        return false;
    std::memcpy(access->GetMemoryPtr(), result.data(), result.size());
    return true;
}
