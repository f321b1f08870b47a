/*
 * Checks the morphology, local threshold and deconvolution tools: which sizes and images they
 * accept, and which parameter block they derive for the processing tool underneath. The first two
 * are judged by the block that GetToolParameters returns after a check. For the deconvolution a
 * recorder takes the place of the processing tool, and its Run copies what it was handed into a
 * static record that the test reads afterwards.
 */
#include "imagetools/framework/ImageToolMorphology.h"

#include "imagetools/framework/tests/DescriptorTesting.h"

namespace {

using descriptor_testing::CRecorderRegistration;
using descriptor_testing::Messages;
using descriptor_testing::RecordedRun;

struct SDeConvolutionRecord {
    SDeConvolutionParameters parameters;
    int32_t sources = 0;
    // Does not own the image; it serves only for comparing addresses with the PSF that was added.
    const CNDAImage* psf = nullptr;
};

class CDeConvolutionRecorder : public CNDILToolCPDeConvolutionBase {
public:
    // The test never holds the recorder that runs, so the record is static and can be read through
    // the class. Each run overwrites it.
    static inline SDeConvolutionRecord s_record;
    bool Run(int32_t) override {
        // Source 0 is the image and source 1 the PSF, so swapping them would show up in the
        // address check.
        s_record = {m_parameters, GetSource()->GetCount(), GetSource()->GetAt(1)};
        return RecordedRun(*this);
    }
};

class ImageToolMorphologyTest : public descriptor_testing::DescriptorTest {};

TEST_F(ImageToolMorphologyTest, TheMaskCentreIsItsHalfSizeAndEverySizeMustFitTheImage) {
    AddImage(L"Plane", {{NDKind::X, 8}, {NDKind::Y, 6}, {NDKind::Channel, 1}},
             [](size_t i) { return uint8_t(i); });
    CImageTool_Morphology tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Plane")}, std::pair{L"xMaskSize", 5},
        std::pair{L"yMaskSize", 4}, std::pair{L"OperationTyp", 1}, std::pair{L"Count", 2},
        std::pair{L"MaskTyp", 2});
    EXPECT_TRUE(Check(tool).first);
    const CNDILToolCPMorphology::SParameters block = tool.GetToolParameters();
    EXPECT_EQ(std::tuple(block.maskSizeX, block.maskSizeY, block.maskSizeZ), std::tuple(5, 4, 1));
    // The centre is the size halved in whole numbers: 5 / 2 = 2, 4 / 2 = 2 and 1 / 2 = 0. The mask
    // depth was not set and stays at 1.
    EXPECT_EQ(std::tuple(block.centreX, block.centreY, block.centreZ), std::tuple(2, 2, 0));
    EXPECT_EQ(std::tuple(block.maskType, block.operation, block.iterations), std::tuple(2, 1, 2));
    CImageToolResult result;
    EXPECT_NE(CheckAndRun(tool, result), nullptr);

    // The upper limit is the length of the image's own axis. Width 0 lies below 1, height 7
    // exceeds 6, and depth 2 exceeds 1 because an image without Z counts as one plane deep. All
    // three faults are reported in one check.
    CImageTool_Morphology oversized;
    Set(oversized, std::pair{L"Source_Image", CString(L"Plane")}, std::pair{L"xMaskSize", 0},
        std::pair{L"yMaskSize", 7}, std::pair{L"zMaskSize", 2});
    EXPECT_EQ(Check(oversized),
              (std::pair{false, Messages{{L"xMaskSize", L"Parameter must be between 1 and 8"},
                                         {L"yMaskSize", L"Parameter must be between 1 and 6"},
                                         {L"zMaskSize", L"Parameter must be between 1 and 1"}}}));
}

TEST_F(ImageToolMorphologyTest, LocalThresholdWindowsShrinkToTheImageAndCellsAreHalfAWindow) {
    AddImage(L"Tall", {{NDKind::X, 64}, {NDKind::Y, 512}, {NDKind::Channel, 1}},
             [](size_t i) { return uint8_t(i); });
    CImageTool_LocalThreshold tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Tall")});
    CImageToolResult result;
    EXPECT_NE(CheckAndRun(tool, result), nullptr);
    // Read after the check, as the window depends on the image found there.
    const SLocalThresholdParameters block = tool.GetToolParameters();
    // X is cut to the 64 pixels the image has, Y keeps 101 because 512 leaves room for it, and the
    // missing Z gives 1.
    EXPECT_EQ(block.windowSize, (std::array<uint32_t, 3>{64, 101, 1}));
    // Halving 101 in whole numbers gives 50. Halving 1 would give 0, so the cell is kept at 1.
    EXPECT_EQ(block.cellSize, (std::array<uint32_t, 3>{32, 50, 1}));
    EXPECT_EQ(block.method, 1u);

    // X and T alone form no plane, so the image is refused.
    AddImage(L"Line", {{NDKind::X, 64}, {NDKind::T, 4}});
    CImageTool_LocalThreshold line;
    Set(line, std::pair{L"Source_Image", CString(L"Line")});
    EXPECT_EQ(Check(line), (std::pair{false, Messages{{L"Source_Image", L"Image has no valid axis!"}}}));
}

TEST_F(ImageToolMorphologyTest, APSFFitsWhenItsDimensionsAndVoxelSizesAreTheImages) {
    const std::vector<TestAxis> volume = {{NDKind::X, 256}, {NDKind::Y, 256}, {NDKind::Z, 64}};
    AddImage(L"Volume", volume);
    AddImage(L"FlatPSF", {{NDKind::X, 256}, {NDKind::Y, 256}, {NDKind::Z, 1}});
    AddImage(L"PSF", volume);
    // The pixel counts equal those of the volume and only the scaling of Z differs, so comparing
    // counts alone would wrongly accept this PSF.
    AddImage(L"CoarsePSF", {{NDKind::X, 256}, {NDKind::Y, 256}, {NDKind::Z, 64, Q(0, L""), Q(512, L"")}});
    AddImage(L"TimedPSF", {{NDKind::X, 256}, {NDKind::Y, 256}, {NDKind::Z, 64}, {NDKind::T, 2}});
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"FlatPSF", false}, {L"PSF", true}, {L"CoarsePSF", false}, {L"TimedPSF", false}};
    for (const auto& [psf, fits] : cases) {
        CImageTool_DeConvolution tool;
        Set(tool, std::pair{L"Source_Image", CString(L"Volume")}, std::pair{L"PSF_Image", CString(psf)});
        EXPECT_EQ(Check(tool),
                  (std::pair{fits, fits ? Messages{}
                                        : Messages{{L"PSF_Image", L"PSF does not fit current image"}}}))
            << CString(psf).ToUtf8();
    }
}

TEST_F(ImageToolMorphologyTest, TheDeconvolutionHandsImageThenPSFWithTheRegularisations) {
    const std::vector<TestAxis> volume = {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 4}};
    AddImage(L"Volume", volume);
    CNDMultiDimImage& psf = AddImage(L"PSF", volume);
    CImageTool_DeConvolution tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Volume")}, std::pair{L"PSF_Image", CString(L"PSF")},
        std::pair{L"Regularisation2", 0.3}, std::pair{L"Method", 2});
    // The check passes without a processing tool, and only Run fails. This part has to come before
    // the registration below, after which the same tool runs.
    CImageToolResult unregistered;
    ASSERT_TRUE(tool.CheckParameters(experiments, unregistered));
    EXPECT_FALSE(tool.Run(unregistered));

    const CRecorderRegistration<CDeConvolutionRecorder> registration;
    CImageToolResult result;
    ASSERT_NE(CheckAndRun(tool, result), nullptr);
    const SDeConvolutionRecord& record = CDeConvolutionRecorder::s_record;
    EXPECT_EQ(record.sources, 2);
    // Comparing addresses proves that the very image named as PSF arrives, not just one of equal
    // size.
    EXPECT_EQ(record.psf, &psf);
    EXPECT_TRUE(record.parameters.useX && record.parameters.useY && record.parameters.useZ);
    EXPECT_EQ(record.parameters.method, 2);
    // Only the second value was set; 0.01 and 0.1 are the tool's defaults and must survive next to
    // it.
    EXPECT_EQ(record.parameters.regularisation, (std::array<double, 3>{0.01, 0.3, 0.1}));
}

} // namespace
