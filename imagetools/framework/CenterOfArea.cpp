/*
 * Weighs each sample above a fifth of the depth's largest value by its intensity and averages the
 * positions along three dimensions. ComputeCenterOfArea validates the image, picks the algorithm
 * for its sample type, gives it the strides and counts, runs Compute and reads the result through
 * GetCenter. SetRanges has to come before Compute: the default ranges have count 0, so no sample
 * would be visited and the centre would be 0, 0, 0.
 */
#include "imagetools/framework/CenterOfArea.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <memory>

void CAlgorithmCenterOfArea::GetCenter(double& c1, double& c2, double& c3) const {
    c1 = m_center[0];
    c2 = m_center[1];
    c3 = m_center[2];
}

template <typename T> bool TCAlgorithmCenterOfArea<T>::Compute(const void* data) {
    if (!data)
        return false;
    const T* samples = static_cast<const T*>(data);
    // For 8 bits the limit is 255 / 5 = 51, so samples from 52 up take part.
    const uint32_t limit = this->GetMaxValue() / 5;
    const auto [stride1, count1] = m_ranges[0];
    const auto [stride2, count2] = m_ranges[1];
    const auto [stride3, count3] = m_ranges[2];
    // 64-bit weights and double moments: 16-bit planes overflow 32-bit sums.
    uint64_t weight = 0;
    std::array<double, 3> moments{};
    for (uint32_t k = 0; k < count3; ++k)
        for (uint32_t j = 0; j < count2; ++j) {
            const T* line = samples + uint64_t(k) * stride3 + uint64_t(j) * stride2;
            for (uint32_t i = 0; i < count1; ++i) {
                const uint64_t v = line[uint64_t(i) * stride1];
                if (v <= limit)
                    continue;
                weight += v;
                moments[0] += double(v * i);
                moments[1] += double(v * j);
                moments[2] += double(v * k);
            }
        }
    // Without a sample above the limit the moments are 0 as well, so the factor 1 avoids a
    // division by zero and gives the centre 0, 0, 0.
    const double f = weight != 0 ? 1.0 / double(weight) : 1.0;
    // The cast drops the fraction: 100 at position 2 and 200 at position 3 give 800 / 300 = 2.67,
    // stored as 2.
    for (size_t a = 0; a < 3; ++a)
        m_center[a] = double(int64_t(f * moments[a]));
    return true;
}

template class TCAlgorithmCenterOfArea<uint8_t>;
template class TCAlgorithmCenterOfArea<uint16_t>;
template class TCAlgorithmCenterOfArea<uint32_t>;

bool ComputeCenterOfArea(const CNDMultiDimImage* image, double& c1, double& c2, double& c3, bool fractions) {
    const CImageAnalyser analyser(image);
    int32_t bytes = 0;
    std::array<std::pair<uint32_t, uint32_t>, 3> ranges{};
    if (!analyser.IsImageValid() || !analyser.GetPixelFormatCode(bytes) || !analyser.GetXYZRanges(ranges, 2))
        return false;
    std::unique_ptr<CAlgorithmCenterOfArea> algorithm;
    DispatchBySampleBits(image->GetBitsPerSample(), [&](auto sample) {
        algorithm =
            std::make_unique<TCAlgorithmCenterOfArea<decltype(sample)>>(uint32_t(image->GetBitsPerSample()));
    });
    // Still null when the dispatch did not call the lambda for this bit depth.
    if (!algorithm)
        return false;
    algorithm->SetRanges(ranges);
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!data || !algorithm->Compute(data->GetMemoryPtr()))
        return false;
    // The outputs are first written here, so every failure above leaves the caller's values as
    // they were.
    algorithm->GetCenter(c1, c2, c3);
    if (fractions) {
        double* centre[3] = {&c1, &c2, &c3};
        for (size_t a = 0; a < 3; ++a)
            if (ranges[a].second != 0)
                *centre[a] /= double(ranges[a].second);
    }
    return true;
}
