/*
 * Turns the samples of a graph image into points with scaled x and y values. CalculateForImage
 * picks the sample type from the bits per sample; Calculate then checks the memory, works out the
 * scales and fills one point per position of the first dimension. x comes from the axis, or from
 * the second channel where there is one.
 */
#include "imagetools/processing/core/GraphPositionCalcHelper.h"

#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <cmath>
#include <memory>

bool CGraphPositionCalcHelper::CalculateForImage(const CNDMultiDimImage& image,
                                                 std::vector<SGraphPoint>& points) {
    std::unique_ptr<CGraphPositionCalcHelper> helper;
    // A missing description counts as 0 bits and ends in the default branch, as does an unlisted
    // width: the points stay as they were and the answer is true.
    switch (image.GetDescription() ? image.GetDescription()->GetBitsPerSample() : 0) {
    case 8:
        helper = std::make_unique<TCGraphPositionCalcHelper<uint8_t>>();
        break;
    case 12:
    case 16:
        helper = std::make_unique<TCGraphPositionCalcHelper<uint16_t>>();
        break;
    case 32:
        helper = std::make_unique<TCGraphPositionCalcHelper<uint32_t>>();
        break;
    default:
        return true;
    }
    helper->Calculate(image, points);
    return true;
}

template <typename T>
void TCGraphPositionCalcHelper<T>::Calculate(const CNDMultiDimImage& image,
                                             std::vector<SGraphPoint>& points) const {
    const CImageAnalyser analyser(&image);
    std::pair<uint32_t, uint32_t> graph;
    if (!analyser.IsImageValid() || !analyser.GetDimensionRangeAt(0, graph))
        return;
    std::pair<uint32_t, uint32_t> channels;
    const bool twoChannels = analyser.GetDimensionRange(NDKind::Channel, channels) && channels.second >= 2;
    const uint32_t n = graph.second;
    const uint32_t step = graph.first;
    // Index of the last sample the loop will read, with the product taken in 64 bits. 100
    // positions with step 2 and channel step 1 give 199, so 16-bit samples need 400 bytes.
    const uint64_t lastSample = uint64_t(n == 0 ? 0 : n - 1) * step + (twoChannels ? channels.first : 0);
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (n == 0 || !access || !access->GetMemoryPtr() || (lastSample + 1) * sizeof(T) > access->GetSize())
        return;
    points.assign(n, SGraphPoint{});

    const CNDImageDescription& description = *image.GetDescription();
    CNDDimensionSingle axis;
    image.GetDimension(0, axis);
    const double x0 = axis.GetOrigin().GetValue();
    const double x1 = x0 + axis.GetLength().GetValue();
    const double vmin = description.GetSampleDescription().GetRange().GetMinimum().GetValue();
    const double vmax = description.GetSampleDescription().GetRange().GetMaximum().GetValue();
    // n points span n - 1 intervals, both ends included; the 1.0 for a single point avoids a
    // division by zero.
    const double dx = n <= 1 ? 1.0 : (x1 - x0) / double(n - 1);
    const double xScale = (x1 - x0) * std::ldexp(1.0, -30);
    // Maps 0 to vmin and 2^bits to vmax: with 8 bits and a range of 0 to 512, sample 128 becomes
    // 256.
    const double yScale = (vmax - vmin) / std::ldexp(1.0, description.GetBitsPerSample());

    const T* samples = reinterpret_cast<const T*>(access->GetMemoryPtr());
    for (uint32_t i = 0; i < n; ++i) {
        const T* sample = samples + uint64_t(i) * step;
        points[i].x = twoChannels ? double(sample[channels.first]) * xScale : x0 + i * dx;
        points[i].y = double(*sample) * yScale + vmin;
    }
}

template class TCGraphPositionCalcHelper<uint8_t>;
template class TCGraphPositionCalcHelper<uint16_t>;
template class TCGraphPositionCalcHelper<uint32_t>;
