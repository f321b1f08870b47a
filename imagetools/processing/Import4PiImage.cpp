/*
 * Reads a stack into a buffer of 32-bit integers, describes a matching image of 8 or 12 bits and
 * scales the samples into its memory. The spread of the samples selects the converter's type,
 * while their maximum sets its scale. The converters are stateless apart from their steps, depth
 * and scale, so SetParameters has to come before Convert.
 */
#include "imagetools/processing/Import4PiImage.h"

#include "foundation/Quantity.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/Read4PiFile.h"

#include <cstdlib>

void CBitConverter4PI::SetParameters(uint32_t sourceStep, uint32_t targetStep, int32_t fullScaleInput) {
    m_sourceStep = sourceStep;
    m_targetStep = targetStep;
    m_fullScaleInput = fullScaleInput;
}

// The index counts elements, not samples: with a source step of 3, index 2 starts reading at
// source[6].
template <typename T>
void TCBitConverter4PI<T>::Convert(const int32_t* source, void* target, uint64_t index,
                                   uint64_t count) const {
    ConvertLine(source + index * m_sourceStep, static_cast<T*>(target) + index * m_targetStep, count);
}

// With 12 bits and an input maximum of 1000, sample 500 becomes 500 x 4095 / 1000 + 0.5 = 2048.
// Calculating in double keeps the product from overflowing 32 bits.
template <typename T>
bool TCBitConverter4PI<T>::ConvertLine(const int32_t* source, void* target, uint64_t count) const {
    T* to = static_cast<T*>(target);
    const double fullScale = m_depth.GetMaxValue();
    for (uint64_t i = 0; i < count; ++i)
        to[i * m_targetStep] =
            m_fullScaleInput == 0
                ? T(0)
                : T(int64_t(double(source[i * m_sourceStep]) * fullScale / m_fullScaleInput + 0.5));
    return true;
}

template class TCBitConverter4PI<uint8_t>;
template class TCBitConverter4PI<uint16_t>;
template class TCBitConverter4PI<uint32_t>;

namespace {

CQuantity Metres(double value) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, L"m");
    return quantity;
}

// The length in metres equals the number passed, so an axis whose length is its size has a spacing
// of 1 m.
CNDDimensionSingle Axis(uint32_t kind, int32_t size, double length) {
    CNDDimensionSingle dimension;
    dimension.GetDegreeOfFreedom().SetKind(kind);
    dimension.SetSize(uint32_t(size));
    dimension.SetOriginAndLength(Metres(0), Metres(length));
    return dimension;
}

} // namespace

std::unique_ptr<CNDMultiDimImage> Import4PiImage(const CString& path) {
    int32_t* read = nullptr;
    int32_t a = 0, b = 0, c = 0, minimum = 0, maximum = 0;
    if (!Read4PiFile(path.ToUtf8().c_str(), &read, 65535, &a, &b, &c, &minimum, &maximum))
        return nullptr;
    // Owns the reader's buffer from here on and frees it with std::free on every return, including
    // the early ones below.
    const std::unique_ptr<int32_t, decltype(&std::free)> samples(read, &std::free);
    // The spread decides, not the maximum: samples from 1000 to 1200 span 200 and give 8 bits.
    const bool wide = maximum - minimum > 255;

    // Convert later writes sample i to position i, so the order of the dimensions has to match the
    // order of the samples in the buffer.
    CNDImageDescription description;
    description.AddDimension(Axis(NDKind::X, a, a), 0);
    description.AddDimension(Axis(NDKind::Z, b, b), 0);
    // The channel keeps the range set for z.
    description.AddDimension(Axis(NDKind::Channel, 1, b), 0);
    description.AddDimension(Axis(NDKind::Y, c, c), 0);
    description.GetSampleDescription().SetKind(NDSampleKind::Single);
    description.SetBitsPerSample(wide ? 12 : 8);
    description.SetBytesPerSample(wide ? 2 : 1);

    auto image = std::make_unique<CNDMultiDimImage>();
    if (!image->SetDescription(description) || !image->CreateData())
        return nullptr;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
        image->GetDataPointer(KetraVessamo::VeskFlushSync));
    // Widening the first factor makes the whole product 64-bit.
    const uint64_t count = uint64_t(a) * b * c;
    if (access && access->GetMemoryPtr() && access->GetSize() >= count * (wide ? 2 : 1)) {
        std::unique_ptr<CBitConverter4PI> converter;
        if (wide)
            converter = std::make_unique<TCBitConverter4PI<uint16_t>>(12);
        else
            converter = std::make_unique<TCBitConverter4PI<uint8_t>>(8);
        // Both steps are 1 because source and target are dense; the file's maximum maps to 255 or
        // 4095.
        converter->SetParameters(1, 1, maximum);
        converter->Convert(samples.get(), access->GetMemoryPtr(), 0, count);
    }
    return image;
}
