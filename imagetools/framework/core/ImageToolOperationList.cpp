/*
 * Creates tool operations from a fixed table of class names through the registry and looks them up
 * by the id each one reports. The constructor keeps just those the registry could make, so
 * positions in m_operations need not match the table. FindById therefore searches the operations,
 * while ClassNameOf indexes the table and also names tools that have no instance.
 */
#include "imagetools/framework/core/ImageToolOperationList.h"

#include <array>

namespace {

// By tool id from 42000 on.
constexpr std::array<const wchar_t*, CImageToolOperationList::kToolCount> kClassNames = {
    L"CImageTool_Projection",
    L"CImageTool_GammaCorrection",
    L"CImageTool_LinearFiltering",
    L"CImageTool_ParallelProjection",
    L"CImageTool_StereoProjection",
    L"CImageTool_SFP_Projection",
    L"CImageTool_Calculation",
    L"CImageTool_Separation",
    L"CImageTool_OrthoSlicing",
    L"CImageTool_ChannelCrossTalkManipulation",
    L"CImageTool_BitConverter",
    L"CImageTool_AmplitudeFitting",
    L"CImageTool_BrightnessAndContrast",
    L"CImageTool_ConstCalculation",
    L"CImageTool_Merging",
    L"CImageTool_Merging_Time",
    L"CImageTool_Threshold",
    L"CImageTool_DeConvolution",
    L"CImageTool_LocalThreshold",
    L"CImageTool_Morphology",
    L"CImageTool_PSF_Generator",
    L"CImageTool_Wavelet_Denoising",
    L"CImageTool_BaseLineCor",
    L"CImageTool_Topo",
    L"CImageTool_SpectralUnmixing",
    L"CImageTool_PCA",
    L"CImageTool_MultiMerging",
    L"CImageTool_PhaseCorrection",
    L"CImageTool_HCCDOF_Projection",
    L"CImageTool_4PIDeconvFilter",
};

} // namespace

CImageToolOperationList::CImageToolOperationList(CHardwareInformationStains* stains,
                                                 const CString& cacheFolder) {
    const SImageToolContext context{stains, cacheFolder};
    for (const wchar_t* className : kClassNames) {
        // A null result is left out, so FindById can call every stored operation without a check.
        if (auto operation = CImageToolOperationRegistry::Create(className, context))
            m_operations.push_back(std::move(operation));
    }
}

// The list keeps ownership; the pointer lasts no longer than the list.
CImageToolOperation* CImageToolOperationList::FindById(int32_t toolId) const {
    for (const auto& operation : m_operations) {
        if (operation->GetToolId() == toolId)
            return operation.get();
    }
    return nullptr;
}

CString CImageToolOperationList::ClassNameOf(int32_t toolId) {
    // Id 42003 gives index 3, the parallel projection; 41999 gives -1 and 42030 gives 30, both
    // outside the table.
    const int32_t index = toolId - kFirstToolId;
    return index >= 0 && index < kToolCount ? CString(kClassNames[size_t(index)]) : CString();
}
