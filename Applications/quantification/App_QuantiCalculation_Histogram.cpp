#include "Applications/quantification/App_QuantiCalculation_Histogram.h"

#include "Applications/quantification/App_QuantiResults.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "store/client/VeskMemoryAccess.h"

#include <cstring>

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
    const std::pair<const wchar_t*, CQuantity> entries[] = {
        {L"Area", pixelArea.Multiply(count.GetValue())},
        {L"Pixel Num.", count},
        {L"Mean", statistics[1]},
        {L"Sum(I)", statistics[1].Multiply(count.GetValue())},
        {L"Maximum", statistics[8]},
        {L"Minimum", statistics[9]},
        {L"Variance", statistics[2]},
        {L"Standard Deviation", statistics[3]},
        {L"Average Deviation", statistics[4]},
        {L"Mean Energy", statistics[5]},
        {L"RMS", statistics[6]},
        {L"Skewness", statistics[7]},
    };
    // Every region's area reads in the unit of the frame's.
    for (const auto& [name, value] : entries)
        AddResultValue(values, name, value, frameArea);
    return true;
}
