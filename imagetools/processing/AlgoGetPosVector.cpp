/*
 * Sums the samples of a region on each x-y plane along one chosen dimension and adds the sums to a
 * one-dimensional 32-bit image. SetDegreeOfFreedom has to choose the dimension first, as both
 * CreateResultImage and Calculate look it up. Calculate picks an accumulator for the sample width,
 * runs it over the masked runs of each plane and writes the result only after all planes have
 * succeeded.
 */
#include "imagetools/processing/AlgoGetPosVector.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/NDILMaskedRunIterator.h"
#include "roi/core/ROI.h"

#include <algorithm>
#include <cstring>
#include <vector>

template <typename T>
bool TCAlgoGetPosVector<T>::Accumulate(CNDILMaskedRunIterator& runs, uint64_t* sum) const {
    uint32_t length = 0;
    // Starts at 1 only to enter the loop; NextRun then updates it, and 0 ends the loop after the
    // last run.
    int32_t left = 1;
    while (left > 0 && runs.NextRun(length, left)) {
        const BYTE* first = runs.GetSample(0);
        for (uint32_t i = 0; i < length; ++i) {
            T value;
            // Copying the bytes avoids reading a T through a pointer that may not be aligned for
            // it.
            std::memcpy(&value, first + size_t(i) * sizeof(T), sizeof(T));
            *sum += value;
        }
    }
    return true;
}

// The template's body is in this source file, so each sample type in use has to be instantiated
// here.
template class TCAlgoGetPosVector<uint8_t>;
template class TCAlgoGetPosVector<uint16_t>;
template class TCAlgoGetPosVector<uint32_t>;

std::unique_ptr<CNDMultiDimImage> CAlgoGetPosVector::CreateResultImage(const CNDMultiDimImage* source) const {
    const CImageAnalyser analyser(source);
    CNDDimensionSingle dimension;
    if (!analyser.IsImageValid() || !analyser.FindDimension(m_kind, dimension))
        return nullptr;
    auto result = std::make_unique<CNDMultiDimImage>();
    // The copy has to come first, since it would overwrite the 4 bytes per sample set next.
    result->GetDescription()->GetSampleDescription() = source->GetDescription()->GetSampleDescription();
    result->GetDescription()->SetBytesPerSample(4);
    if (!result->AddDimension(dimension, 0) || !result->CreateData())
        return nullptr;
    return result;
}

bool CAlgoGetPosVector::Calculate(const CNDMultiDimImage* image, uint32_t start, CROI* roi,
                                  CNDMultiDimImage* result) const {
    const CImageAnalyser analyser(image);
    if (!analyser.IsImageValid() || !roi || !roi->GetPointSet() || !result || !result->GetDescription() ||
        result->GetDescription()->GetBytesPerSample() != 4)
        return false;
    std::pair<uint32_t, uint32_t> stepped;
    std::array<std::pair<uint32_t, uint32_t>, 3> ranges;
    std::array<uint32_t, 3> kinds;
    if (!analyser.GetDimensionRange(m_kind, stepped) || !analyser.GetXYZRanges(ranges, 2) ||
        !analyser.GetSpatialDOFOrder(kinds, 2))
        return false;
    // The region's reference position: the centre of its bounding box.
    double minimum[2] = {}, maximum[2] = {};
    roi->GetPointSet()->GetBoundingBox(minimum, maximum);
    const double x = (minimum[0] + maximum[0]) / 2, y = (minimum[1] + maximum[1]) / 2;
    // Only the centre is tested: a box from -4 to 10 in x has its centre at 3 and passes, although
    // part of it lies off the plane.
    if (x < 0 || y < 0 || x >= double(ranges[0].second) || y >= double(ranges[1].second))
        return false;
    const int32_t bits = image->GetBitsPerSample();
    const int64_t bytes = image->GetDescription()->GetBytesPerSample();
    const uint32_t count = stepped.second;
    // Collecting the sums here first keeps the result unchanged if a later plane fails.
    std::vector<uint64_t> sums(count, 0);
    bool summed = true;
    const bool known = DispatchBySampleBits(bits, [&](auto sample) {
        const TCAlgoGetPosVector<decltype(sample)> accumulator;
        for (uint32_t i = 0; i < count && summed; ++i) {
            // The offset is counted in samples and then turned into bytes. With a stride of 3072
            // and 2 bytes per sample, position 3 starts at 9216 * 2 = 18432 when start is 0.
            const int64_t offset = (int64_t(start) + int64_t(i) * stepped.first) * bytes;
            std::unique_ptr<CNDMultiDimImage> plane =
                analyser.CreatePlaneImage(int32_t(offset), kinds[0], kinds[1]);
            CNDImageCollection planes;
            planes.Add(plane.get());
            CNDILMaskedRunIterator runs;
            runs.SetPointSet(roi->GetPointSet());
            summed = plane && runs.SetImages(&planes);
            // A plane on which the region has no runs is no error; its sum stays 0.
            if (summed && runs.Start() > 0)
                accumulator.Accumulate(runs, &sums[i]);
        }
    });
    if (!known || !summed)
        return false;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(result->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access || !access->GetMemoryPtr() || access->GetSize() < size_t(count) * 4)
        return false;
    // Existing samples are added to, not replaced, so repeated calls accumulate. The addition is
    // done in 64 bits before the limit applies: 4294967290 + 10 is stored as 4294967295.
    auto* samples = reinterpret_cast<uint32_t*>(access->GetMemoryPtr());
    for (uint32_t i = 0; i < count; ++i)
        samples[i] = uint32_t(std::min(kLargestSum, uint64_t(samples[i]) + sums[i]));
    return true;
}
