#include "Applications/quantification/App_QuantificationCalc.h"

#include "Applications/core/ROIManager.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/Quantity.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "roi/analyses/FRETROIAnalyse.h"

#include <array>
#include <cmath>

namespace {

const CNDDimensionSingle* FindDimension(const CNDImageDescription& description, uint32_t kind) {
    for (int32_t d = 0; d < description.GetDimensionCount(); ++d)
        if (description.GetDimension(d)->GetDegreeOfFreedom().GetKind() == kind)
            return description.GetDimension(d);
    return nullptr;
}

// Positions are unsigned indices; the image drawing writes them as signed ones, which are taken too.
std::optional<uint32_t> IndexAt(const CLSubject& position, const CString& name) {
    uint32_t index = 0;
    if (position.GetValueByName(name, index))
        return index;
    int32_t signedIndex = 0;
    if (position.GetValueByName(name, signedIndex) && signedIndex >= 0)
        return uint32_t(signedIndex);
    return std::nullopt;
}

CNDMultiDimImage* FindImage(LONG handle) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    return images ? images->GetImage(handle) : nullptr;
}

} // namespace

std::optional<uint64_t> CApp_QuantificationCalc::GetPositionOffset(const CNDMultiDimImage& image,
                                                                   int32_t channel,
                                                                   const CLSubject& position) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description || channel < 0)
        return std::nullopt;
    uint64_t offset = 0;
    for (int i = 0; i < position.GetParamCount(); ++i) {
        const CString name = position.GetNameAt(i);
        const uint32_t kind = CNDDegreeOfFreedom::FromCode(name);
        const std::optional<uint32_t> index = IndexAt(position, name);
        if (kind == NDKind::Undefined || !index)
            return std::nullopt;
        if (kind == NDKind::Channel)
            continue;
        const CNDDimensionSingle* dimension = FindDimension(*description, kind);
        if (!dimension || *index >= dimension->GetSize())
            return std::nullopt;
        offset += uint64_t(*index) * dimension->GetStride();
    }
    if (channel == 0)
        return offset;
    const CNDDimensionSingle* channels = FindDimension(*description, NDKind::Channel);
    if (!channels || uint32_t(channel) >= channels->GetSize())
        return std::nullopt;
    return offset + uint64_t(channel) * channels->GetStride();
}

std::unique_ptr<CNDMultiDimImage> CApp_QuantificationCalc::ExtractPlane(LONG imageHandle, int32_t channel,
                                                                        const CLSubject& position) {
    const CNDMultiDimImage* image = FindImage(imageHandle);
    const CImageAnalyser analyser(image);
    uint32_t first = 0, second = 0;
    if (!analyser.IsImageValid() || !analyser.GetDimensionDOF(0, first) ||
        !analyser.GetDimensionDOF(1, second))
        return nullptr;
    const std::optional<uint64_t> offset = GetPositionOffset(*image, channel, position);
    int32_t bytesPerSample = 0;
    if (!offset || !analyser.GetPixelFormatCode(bytesPerSample) ||
        *offset * uint64_t(bytesPerSample) > uint64_t(INT32_MAX))
        return nullptr;
    return analyser.CreatePlaneImage(int32_t(*offset * uint64_t(bytesPerSample)), first, second);
}

bool CApp_QuantificationCalc_FRET_ROI_Analyse::Calculate(LONG /*imageHandle*/, int32_t roiHandle,
                                                         int32_t channel, const CLSubject& position,
                                                         std::unique_ptr<CNDMultiDimImage>& /*resultImage*/,
                                                         CLSubject& results) {
    CROI* roi = roiHandle != 0 ? GetROIManager().GetObject(roiHandle) : nullptr;
    if (!roi || channel != 0)
        return false;
    const std::array<std::unique_ptr<CNDMultiDimImage>, 4> planes = {
        ExtractPlane(m_images.donorPre, 0, position), ExtractPlane(m_images.donorPost, 0, position),
        ExtractPlane(m_images.acceptorPre, 0, position), ExtractPlane(m_images.acceptorPost, 0, position)};
    for (const auto& plane : planes)
        if (!plane)
            return false;
    CNDILAlgorithmFRET_ROI_Analyse fret;
    if (fret.Calculate(planes[0].get(), planes[1].get(), planes[2].get(), planes[3].get(), roi)) {
        const CUnit none;
        results.AddParamTyped(CString(L"D pre"), CQuantity(fret.donorPre, none));
        results.AddParamTyped(CString(L"D post"), CQuantity(fret.donorPost, none));
        results.AddParamTyped(CString(L"A pre"), CQuantity(fret.acceptorPre, none));
        results.AddParamTyped(CString(L"A post"), CQuantity(fret.acceptorPost, none));
        results.AddParamTyped(CString(L"FRETeff (%)"),
                              CQuantity(std::floor(fret.efficiency * 10000 + 0.5) * 0.01, none));
    }
    return true;
}
