/*
 * Divides one result curve by another, sample by sample, on unsigned 32-bit data. The two curves
 * are looked up as the first result images of channels 0 and 1, then opened as strided sample
 * arrays beside a fresh image that copies the dividend's description. The quotient reaches the
 * caller through a handle of the result list, which must exist before the image manager can take
 * the image.
 */
#include "Applications/quantification/App_QuantiMathTool_Test.h"

#include "Applications/core/QuantificationManager.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <algorithm>

namespace {

bool HasTwoChannels(const CApp_Quantification& quantification) {
    return quantification.GetROICount() > 0 && quantification.GetChannelCount() >= 2;
}

// The first result curve of channel's element 0, its LUT into lut; null when there is none.
CNDMultiDimImage* ChannelCurve(const CApp_Quantification& quantification, int channel,
                               CNDLUTDescription& lut) {
    LONG handle = 0;
    COLORREF colour = 0;
    if (!quantification.GetFirstResultImage(quantification.FindElementInfo(channel, 0), handle, lut, colour))
        return nullptr;
    CNDMultiDimImage* image = SImageHandle(handle).GetImage();
    // Samples are read through uint32_t pointers below, so a curve of another sample width is
    // turned away here.
    return CImageAnalyser(image).IsImageValid() && image->GetDescription()->GetBytesPerSample() == 4
               ? image
               : nullptr;
}

struct SCurveSamples {
    uint32_t stride = 0;
    uint32_t count = 0;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> memory;

    explicit SCurveSamples(const CNDMultiDimImage& image)
        : memory(image.GetDataPointer(KetraVessamo::VeskFlushSync)) {
        std::pair<uint32_t, uint32_t> axis;
        if (!memory || !CImageAnalyser(&image).GetDimensionRangeAt(0, axis) || axis.second == 0)
            return;
        // Only the samples the memory holds.
        stride = axis.first;
        // Rounding up counts a last sample that has no full stride behind it: 40 bytes hold 10
        // samples, and with stride 4 that gives (10 + 3) / 4 = 3, at offsets 0, 4 and 8.
        count = uint32_t(std::min<uint64_t>(axis.second, (memory->GetSize() / 4 + stride - 1) / stride));
    }
    uint32_t* At(uint32_t i) const {
        return reinterpret_cast<uint32_t*>(memory->GetMemoryPtr()) + uint64_t(i) * stride;
    }
};

} // namespace

std::vector<uint32_t> CApp_QuantiMathTool_Test::GetInputIds() const {
    if (!HasTwoChannels(m_quantification))
        return {};
    return {m_quantification.FindElementInfo(0, 0), m_quantification.FindElementInfo(1, 0)};
}

bool CApp_QuantiMathTool_Test::Compute(const CApp_Quantification& quantification, SImageHandleList& results,
                                       CNDLUTDescription& lut, CLSubject& /*values*/) {
    // Earlier results go first, so a failed call leaves no old curve behind.
    results.Clear(SImageHandleList::kReleaseDestroy);
    if (!HasTwoChannels(quantification))
        return false;
    CNDMultiDimImage* dividend = ChannelCurve(quantification, 0, lut);
    CNDMultiDimImage* divisor = ChannelCurve(quantification, 1, lut);
    if (!dividend || !divisor)
        return false;
    auto quotient = std::make_unique<CNDMultiDimImage>();
    if (!quotient->SetDescription(*dividend->GetDescription()) || !quotient->CreateData())
        return false;
    const SCurveSamples first(*dividend), second(*divisor), target(*quotient);
    const uint32_t count = std::min({first.count, second.count, target.count});
    for (uint32_t i = 0; i < count; ++i) {
        // Whole-number division drops the fraction: 7 / 2 stores 3.
        const uint32_t d = *second.At(i);
        *target.At(i) = d == 0 ? 0 : *first.At(i) / d;
    }
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    const LONG handle = results.GetHandle(0);
    if (!manager || handle == 0)
        return false;
    // The image is handed over only after the last check; on the earlier returns the unique_ptr
    // still deletes it.
    manager->SetImage(handle, quotient.release());
    return true;
}
