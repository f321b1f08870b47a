#include "Applications/quantification/App_QuantiCalculation_Histogram.h"

#include "Applications/quantification/App_QuantiResults.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "store/client/VeskMemoryAccess.h"

#include <cstring>
#include <optional>

bool ComputePixelArea(const CImageAnalyser& image, CQuantity& area, CQuantity* frame) {
    uint32_t first = 0, second = 0;
    CNDDimensionSingle x, y;
    if (!image.GetDimensionDOF(0, first) || !image.GetDimensionDOF(1, second) ||
        !image.FindDimension(first, x) || !image.FindDimension(second, y))
        return false;
    const CQuantity whole = GetAbsoluteSpan(x.GetRange()) * GetAbsoluteSpan(y.GetRange());
    area = whole.Divide(double(x.GetSize()) * double(y.GetSize()));
    if (frame)
        *frame = whole;
    return true;
}

bool CApp_QuantiCalculation_Histogram::GetExtraElements(std::vector<SElementDescription>& extra) {
    extra.push_back(WholeFrameElement());
    return true;
}

bool CApp_QuantiCalculation_Histogram::CalculateImage(const CImageAnalyser& input, uint32_t element,
                                                      uint32_t channel, CResultImageAnalyser& resultImage,
                                                      CNDLUTDescription& lut, CLSubject& values,
                                                      SQuantCalcSettings& settings) {
    if (!input.IsImageValid())
        return false;
    CROI* mask = GetElementROI(element);
    const std::unique_ptr<CNDMultiDimImage> plane = CreateInputPlane(input, channel, GetParameters(), &lut);
    if (plane) {
        const int32_t bits = plane->GetBitsPerSample();
        // The previous result is counted afresh when it has the bins of this plane.
        std::unique_ptr<CNDMultiDimImage> previous = resultImage.TakeReusable(
            [&](const CNDMultiDimImage& image) { return IsHistogramOf(image, plane.get(), bits); });
        const bool reused = bool(previous);
        resultImage.Attach(reused ? std::move(previous) : CreateHistogram(plane.get(), bits));
        // Its samples stay mapped with it, so that filling and evaluating it, here and in the next
        // calculation that takes it up again, share the mapping instead of asking the store each time.
        if (resultImage.IsImageValid())
            resultImage.GetResultImage()->KeepSamplesMapped();
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> counts(
            resultImage.IsImageValid()
                ? resultImage.GetResultImage()->GetDataPointer(KetraVessamo::VeskFlushSync)
                : nullptr);
        if (counts && reused)
            std::memset(counts->GetMemoryPtr(), 0, counts->GetSize());
        if (counts && FillHistogram(resultImage.GetResultImage(), plane.get(), mask))
            EvaluateResults(input, channel, element, resultImage, values, settings);
    }
    return resultImage.IsImageValid();
}

bool CApp_QuantiCalculation_Histogram::EvaluateResults(const CImageAnalyser& input, uint32_t /*channel*/,
                                                       uint32_t /*element*/,
                                                       const CImageAnalyser& resultImage, CLSubject& values,
                                                       SQuantCalcSettings& /*settings*/) {
    SStatisticValues statistics;
    ComputeHistogramStatistics(resultImage.GetImage(), statistics);
    CQuantity pixelArea, frameArea;
    if (!ComputePixelArea(input, pixelArea, &frameArea))
        return false;
    const CQuantity& count = statistics[0];
    struct SEntry {
        const wchar_t* name;
        CQuantity value;
        std::optional<CString> noValue;
    };
    // A region with no pixel in the field (one drawn beyond a smaller image) has a count, an area and a
    // sum of 0, but no intensity.
    const auto statistic = [&statistics](const wchar_t* name, size_t index) {
        return SEntry{name, statistics[index], NoValueText(statistics, index)};
    };
    const SEntry entries[] = {
        {L"Area", pixelArea.Multiply(count.GetValue()), std::nullopt},
        statistic(L"Pixel Num.", 0),
        statistic(L"Mean", 1),
        {L"Sum(I)", statistics[1].Multiply(count.GetValue()), std::nullopt},
        statistic(L"Maximum", 8),
        statistic(L"Minimum", 9),
        statistic(L"Variance", 2),
        statistic(L"Standard Deviation", 3),
        statistic(L"Average Deviation", 4),
        statistic(L"Mean Energy", 5),
        statistic(L"RMS", 6),
        statistic(L"Skewness", 7),
    };
    // Every region's area reads in the unit of the frame's.
    for (const SEntry& entry : entries) {
        if (entry.noValue)
            values.AddParamTyped<CString>(entry.name, *entry.noValue);
        else
            AddResultValue(values, entry.name, entry.value, frameArea);
    }
    return true;
}
