#pragma once
// Images in the real store for the tests of the code that walks and exports them: dense images of the
// given dimensions whose samples a test writes.

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "imagemodel/tests/TestValues.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct TestAxis {
    uint32_t kind;
    uint32_t size;
    CQuantity origin = Q(0, L"");
    CQuantity length = Q(256, L"");
};

// Dense strides in the order of the axes; the first axis is the fastest.
inline std::unique_ptr<CNDMultiDimImage> StoredImage(const std::vector<TestAxis>& axes,
                                                     int32_t bytesPerSample, int32_t bitsPerSample,
                                                     int32_t sampleKind = NDSampleKind::Single) {
    auto image = std::make_unique<CNDMultiDimImage>();
    for (const TestAxis& axis : axes)
        image->AddDimension(Dimension(axis.kind, axis.size, axis.origin, axis.length), 0);
    image->GetDescription()->SetBytesPerSample(bytesPerSample);
    image->GetDescription()->SetBitsPerSample(bitsPerSample);
    image->GetDescription()->GetSampleDescription().SetKind(sampleKind);
    EXPECT_TRUE(image->CreateData());
    return image;
}

// Writes every byte of the image's samples through the function of the byte's offset.
template <typename Sample, typename Value> void WriteSamples(const CNDMultiDimImage& image, Value value) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
    ASSERT_NE(access, nullptr);
    auto* samples = reinterpret_cast<Sample*>(access->GetMemoryPtr());
    for (size_t i = 0; i < access->GetSize() / sizeof(Sample); ++i)
        samples[i] = Sample(value(i));
}

// Writes every sample as an integer of the image's width in bytes (1, 2 or 4) through the function of
// the sample's index.
template <typename Value>
void WriteIntegerSamples(const CNDMultiDimImage& image, int32_t bytes, Value value) {
    if (bytes == 1)
        WriteSamples<uint8_t>(image, value);
    else if (bytes == 2)
        WriteSamples<uint16_t>(image, value);
    else
        WriteSamples<uint32_t>(image, value);
}
