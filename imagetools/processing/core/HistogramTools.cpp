#include "imagetools/processing/core/HistogramTools.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDILMaskedRunIterator.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "roi/core/ROI.h"

#include <cmath>
#include <cstring>

namespace {

using KetraVessamo::CVeskMemoryAccess;

template <typename Sample>
void CountSamples(const BYTE* data, size_t count, uint32_t* bins, size_t binCount) {
    for (size_t i = 0; i < count; ++i) {
        Sample value;
        std::memcpy(&value, data + i * sizeof(Sample), sizeof(Sample));
        if (size_t(value) < binCount)
            ++bins[value];
    }
}

bool CountRun(const BYTE* data, size_t count, int32_t bytes, uint32_t* bins, size_t binCount) {
    if (bytes == 1)
        CountSamples<uint8_t>(data, count, bins, binCount);
    else if (bytes == 2)
        CountSamples<uint16_t>(data, count, bins, binCount);
    else
        return false;
    return true;
}

bool CountInsideRegion(CNDMultiDimImage& image, CPointSet& mask, uint32_t* bins, size_t binCount) {
    CNDILSubSpaceIterator planes;
    if (!planes.Attach(&image) || !planes.AttachBlockwise())
        return false;
    for (int32_t index = 0; index < planes.GetCount(); ++index) {
        planes.SetPosition(index);
        std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
        if (!plane)
            return false;
        CNDImageCollection collection;
        collection.Add(plane.get());
        CNDILMaskedRunIterator runs;
        runs.SetPointSet(&mask);
        bool counted = runs.SetImages(&collection);
        int32_t left = runs.Start();
        uint32_t length = 0;
        while (counted && left > 0 && runs.NextRun(length, left))
            counted = CountRun(runs.GetSample(0), length, runs.GetBytesPerSample(0), bins, binCount);
        runs.Reset();
        planes.ReleaseSubImage(std::move(plane));
        if (!counted)
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<CNDMultiDimImage> CreateHistogram(const CNDMultiDimImage* image, int32_t bits) {
    if (!image || !image->GetDescription() || bits < 1 || bits > 24)
        return nullptr;
    const uint32_t bins = bits == 24 ? 768u : uint32_t(1) << bits;
    const CNDSampleDescription& samples = image->GetDescription()->GetSampleDescription();
    CNDDimensionSingle axis;
    const uint32_t kind = CNDDegreeOfFreedom::FromCode(samples.GetMinimum().GetUnitText());
    axis.GetDegreeOfFreedom().SetKind(kind != NDKind::Undefined ? kind : NDKind::Intensity);
    axis.SetRange(samples.GetRange());
    axis.SetSize(bins);
    auto histogram = std::make_unique<CNDMultiDimImage>(2);
    histogram->AddDimension(axis, 0);
    CNDSampleDescription& counts = histogram->GetDescription()->GetSampleDescription();
    CQuantityRange range;
    range.Set(0, 4294967295.0, L"");
    counts.SetRange(range);
    counts.SetBitsPerSample(32);
    counts.SetBytesPerSample(4);
    counts.SetQuantityName(L"Counts");
    histogram->SetNameAndComment(L"Histogram", L"");
    if (!histogram->CreateData())
        return nullptr;
    VeskHeld<CVeskMemoryAccess> data(histogram->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!data)
        return nullptr;
    std::memset(data->GetMemoryPtr(), 0, data->GetSize());
    return histogram;
}

bool FillPlaneHistogram(CNDMultiDimImage* histogram, CNDMultiDimImage* image, CROI* roi) {
    if (!histogram || !image || !image->GetDescription() || histogram->GetDimensionCount() != 1)
        return false;
    VeskHeld<CVeskMemoryAccess> data(histogram->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!data)
        return false;
    auto* bins = reinterpret_cast<uint32_t*>(data->GetMemoryPtr());
    const size_t binCount = data->GetSize() / sizeof(uint32_t);
    if (roi) {
        CPointSet* mask = roi->GetPointSet();
        return mask && CountInsideRegion(*image, *mask, bins, binCount);
    }
    // Every pixel of every plane, whatever the planes' strides.
    std::memset(bins, 0, binCount * sizeof(uint32_t));
    CPointSet everything(MakeRepresentation<CPSRepPlane>());
    return CountInsideRegion(*image, everything, bins, binCount);
}

bool GetHistogramStatistics(const CNDMultiDimImage* histogram, SStatisticValues& values) {
    CNDDimensionSingle axisDimension;
    if (!histogram || histogram->GetDimensionCount() != 1 || !histogram->GetDimension(0, axisDimension))
        return false;
    VeskHeld<CVeskMemoryAccess> data(histogram->GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!data)
        return false;
    const auto* counts = reinterpret_cast<const uint32_t*>(data->GetMemoryPtr());
    const size_t n = std::min<size_t>(axisDimension.GetSize(), data->GetSize() / sizeof(uint32_t));
    double total = 0, first = 0, squares = 0;
    size_t highest = 0, lowest = n + 2;
    for (size_t i = 0; i < n; ++i) {
        const double c = counts[i];
        total += c;
        first += c * double(i);
        squares += c * double(i) * double(i);
        if (counts[i] != 0) {
            highest = std::max(highest, i);
            lowest = std::min(lowest, i);
        }
    }
    const double divisor = total > 0 ? total : 1;
    const double mean = first / divisor;
    double absolute = 0, second = 0, third = 0;
    for (size_t i = 0; i < n; ++i) {
        const double c = counts[i], d = double(i) - mean;
        absolute += c * std::fabs(d);
        second += c * d * d;
        third += c * d * d * d;
    }
    const CQuantityRange& range = axisDimension.GetRange();
    const CQuantity span = range.GetSpan().Abs();
    // A single bin spans nothing: its value is the origin.
    const double s = n > 1 ? double(n - 1) : 1.0;
    const double sigma = std::sqrt(total > 1 ? second / (total - 1) : 0.0);
    CQuantity pixels;
    pixels.SetFromUnitText(total, L"");
    values[0] = pixels;
    values[1] = range.Interpolate(mean / s);
    values[4] = span.Multiply(absolute / divisor / s);
    values[8] = range.Interpolate(double(highest) / s);
    values[9] = range.Interpolate(double(lowest) / s);
    values[3] = span.Multiply(sigma / s);
    values[2] = values[3] * values[3];
    values[6] = span.Multiply(std::sqrt(squares / divisor) / s);
    values[5] = values[6] * values[6];
    CQuantity skewness;
    skewness.SetFromUnitText(third != 0 && sigma != 0 ? third / (divisor * sigma * sigma * sigma) : 0.0, L"");
    values[7] = skewness;
    return true;
}
