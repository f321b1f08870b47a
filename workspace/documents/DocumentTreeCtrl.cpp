#include "workspace/documents/DocumentTreeCtrl.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <array>

namespace {

constexpr uint32_t kMegabyte = 1024 * 1024;

bool SpansMore(const CImageAnalyser& analyser, uint32_t kind) {
    std::pair<uint32_t, uint32_t> strideAndSize;
    return analyser.GetDimensionRange(kind, strideAndSize) && strideAndSize.second > 1;
}

} // namespace

CString CDocumentTreeCtrl::FormatSize(uint32_t bytes) {
    if (bytes == 0)
        return CString();
    const bool megabytes = bytes >= kMegabyte;
    CString number;
    number.Format(L"%0.2f", megabytes ? bytes / double(kMegabyte) : bytes / 1024.0);
    if (number.Right(2) == L"00")
        number = number.Left(number.GetLength() - 3);
    else if (number.Right(1) == L"0")
        number = number.Left(number.GetLength() - 1);
    CString text;
    text.Format(megabytes ? L" (%s MB)" : L" (%s KB)", number.GetString());
    return text;
}

int CDocumentTreeCtrl::GetImageIconKind(CNDAImage* element) {
    CNDMultiDimImage* image = CLValidObject<0>::IsValid(element) ? element->AsMultiDimImage() : nullptr;
    if (!image)
        return -1;
    const CImageAnalyser analyser(image);
    if (!analyser.IsValidObject())
        return -1;
    if (const CNDImageDescription* description = image->GetDescription()) {
        const int32_t kind = description->GetSampleDescription().GetKind();
        if (kind == NDSampleKind::Rgb || kind == NDSampleKind::Rgba)
            return kIconColour;
    }
    // The spatial axes in the order the image stores them.
    std::array<uint32_t, 3> spatialSizes{};
    int spatialCount = 0;
    for (int32_t index = 0; index < analyser.GetDimensionCount() && spatialCount < 3; ++index) {
        uint32_t kind = 0;
        std::pair<uint32_t, uint32_t> strideAndSize;
        if (analyser.GetDimensionDOF(index, kind) &&
            (kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Z) &&
            analyser.GetDimensionRangeAt(index, strideAndSize))
            spatialSizes[size_t(spatialCount++)] = strideAndSize.second;
    }
    const bool time = SpansMore(analyser, NDKind::T);
    const bool wavelength = SpansMore(analyser, NDKind::Lambda);
    const bool angle = SpansMore(analyser, NDKind::Angle);
    const int facts =
        std::min(spatialCount, 2) + (spatialCount == 3 && spatialSizes[2] > 1) + time + wavelength + angle;
    switch (facts) {
    case 0:
        return -1;
    case 1:
        return kIconOther;
    case 2:
        return kIconPlane;
    case 3:
        return angle ? kIconAngle : (time || wavelength) ? kIconPlaneSeries : kIconStack;
    default:
        return angle ? kIconAngle : kIconOther;
    }
}
