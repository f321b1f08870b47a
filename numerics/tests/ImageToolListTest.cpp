// The operation list of a program that has the numerics library's operations besides the image-tool
// library's: all thirty tools, by id and name.
#include "imagetools/framework/core/ImageToolOperationList.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageToolListTest, EveryToolIdFindsItsOperationByName) {
    // The position in this array is the tool's id minus kFirstToolId, so the order is as binding
    // as the names: an entry put in the middle would pair the later ids with the wrong names.
    const wchar_t* const names[] = {L"OrthoProjection",
                                    L"GammaCorrection",
                                    L"LinearFiltering",
                                    L"ParallelProjection",
                                    L"StereoProjection",
                                    L"SFP_Projection",
                                    L"Calculation",
                                    L"Separation",
                                    L"Seeding",
                                    L"ChannelCrossTalk",
                                    L"BitConverter",
                                    L"Leveling",
                                    L"BrightnessAndContrast",
                                    L"ConstCalculation",
                                    L"Merging",
                                    L"Merging_Time",
                                    L"Threshold",
                                    L"DeConvolution",
                                    L"LocalThreshold",
                                    L"Morphology",
                                    L"PSF_Generator",
                                    L"Wavelet_Denoising",
                                    L"BaseLineCor",
                                    L"Topology",
                                    L"SpectralUnmixing",
                                    L"PrincipleComponentAnalysis",
                                    L"MultiMerging",
                                    L"PhaseCorrection",
                                    L"HCCDOF_Projection",
                                    L"4PIDeconvFilter"};
    const CImageToolOperationList operations(nullptr, L"");
    // The loop below reads names up to kToolCount, so the count is asserted first, and a tool
    // added to the list needs its entry in the array as well.
    ASSERT_EQ(operations.GetCount(), CImageToolOperationList::kToolCount);
    for (int32_t i = 0; i < CImageToolOperationList::kToolCount; ++i) {
        const CImageToolOperation* tool = operations.FindById(CImageToolOperationList::kFirstToolId + i);
        // A missing tool ends the test here, before the pointer is used; the index in the message
        // tells which id had no operation.
        ASSERT_NE(tool, nullptr) << i;
        EXPECT_EQ(tool->GetName(), CString(names[i])) << i;
        // The output file name is expected to equal the tool's name, so renaming a tool also
        // changes what its output is called.
        EXPECT_EQ(tool->GetOutputFileName(), CString(names[i])) << i;
    }
    // An id that belongs to no tool is answered with null, not with a neighbouring operation.
    EXPECT_EQ(operations.FindById(42030), nullptr);
}

} // namespace
