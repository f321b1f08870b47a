/*
 * Checks the projection tools from both ends: which settings their validation accepts or rewrites,
 * and what they hand to the processing tool that does the projecting. For the second part a
 * recorder class is registered in place of the processing tool; its Run copies the settings it
 * received into a static record and finishes through RecordedRun, so that CheckAndRun still gets
 * an image. The tests then compare the record with the parameters they set, or with defaults they
 * left alone. SetUp supplies the two images the cases share: a stack with two channels and one
 * without a channel axis.
 */
#include "imagetools/framework/ImageToolProjections.h"

#include "Applications/core/ImageToolControls.h"
#include "imagetools/framework/tests/DescriptorTesting.h"
#include "numerics/imagecore/HCCDOFProjectionTool.h"
#include "numerics/imagecore/ProjectionTools.h"

namespace {

using descriptor_testing::CRecorderRegistration;
using descriptor_testing::Messages;
using descriptor_testing::RecordedRun;

// What a volume projection was handed.
struct SVolumeRecord {
    CNDILToolCPParallelProjection::SOutputOptions output;
    CNDILToolCPParallelProjection::SStereoSettings stereo;
    CNDILToolCPParallelProjection::SViewSettings view;
    // Starts at -1, which is none of the projection methods used here, so a method that was never
    // recorded can't pass for a real one.
    int32_t method = -1;
    CNDILToolCPParallelProjection::SShading lighting;
    CString lut;
    // Grows by one entry with each run while the other members are overwritten, which lets a test
    // compare successive runs. The exact lists expected below need the record to be empty when a
    // test begins.
    std::vector<double> depths;
};

// A template, so that recorders derived from different processing tools can share it; it needs
// only the three getters used here. What is special to one tool is recorded by that recorder's own
// Run.
template <class Tool> void RecordVolume(const Tool& tool, SVolumeRecord& record) {
    record.output = tool.GetOutputOptions();
    record.stereo = tool.GetStereoSettings();
    record.view = tool.GetProjectionSettings();
    record.depths.push_back(tool.GetProjectionSettings().depthFactor);
}

// Serves both the parallel and the stereo projection, whose tests register this same class.
class CParallelRecorder : public CNDILToolCPParallelProjection {
public:
    // The test never holds the recorder that runs, so its findings have to outlive it in a static
    // member.
    static inline SVolumeRecord s_record;
    bool Run(int32_t) override {
        RecordVolume(*this, s_record);
        s_record.method = GetEvaluation().method;
        return RecordedRun(*this);
    }
};

// Its target keeps the source's channels, as the projection's does.
class CSFPRecorder : public CNDILToolCP_SFP_Projection {
public:
    static inline SVolumeRecord s_record;
    bool Run(int32_t) override {
        RecordVolume(*this, s_record);
        s_record.lighting = GetShading();
        // A shadow of full light over the whole plane.
        auto shadow = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}}, 1, 8);
        WriteSamples<uint8_t>(*shadow, [](size_t) { return 255; });
        // Ownership of the shadow passes to the tool here, so the local pointer must not be used
        // afterwards.
        AddShadowImage(std::move(shadow));
        return RecordedRun(*this);
    }
};

class CHCCDOFRecorder : public CNDILToolCPHCCDOF {
public:
    static inline SVolumeRecord s_record;
    bool Run(int32_t) override {
        RecordVolume(*this, s_record);
        // Only the name of the table is kept, which is enough to tell which LUT was chosen.
        s_record.lut = GetColorCoding().lut.GetName();
        return RecordedRun(*this);
    }
};

// The values in COrthoRecorder::Run are assigned by position, so the order of these members and
// the order of that list have to change together.
struct SOrthoRecord {
    int32_t method = -1;
    int32_t threshold = 0;
    int32_t direction = 0;
    bool invert = false;
    bool rescale = false;
    double transparency = 0.0;
};

class COrthoRecorder : public CNDILToolCPOrthoProjection {
public:
    static inline SOrthoRecord s_record;
    bool Run(int32_t) override {
        s_record = {m_method,
                    GetProjectionThreshold(),
                    GetProjectionDirection(),
                    GetInvertDirection(),
                    GetReScaleToMaximum(),
                    m_transparencyFactor};
        return RecordedRun(*this);
    }
};

// Takes the place of the viewer on screen and notes each image it is told to show. A null pointer
// is noted too, because that is how the shadow test recognises that the viewer was cleared.
class CRecordingViewer : public CIToolCtrl_ViewerCtrl {
public:
    void BeginRun(const CNDGenericRange*) override {}
    void ShowImage(CNDMultiDimImage* image) override { shown.push_back(image); }
    void Clear() override {}
    std::vector<CNDMultiDimImage*> shown;
};

class ImageToolProjectionsTest : public descriptor_testing::DescriptorTest {
protected:
    void SetUp() override {
        // The base class has to set up first, since AddImage below relies on what it prepares.
        DescriptorTest::SetUp();
        // 8 x 8 x 4 x 2 makes 512 samples; the remainder keeps the values at 199 or less.
        AddImage(L"Stack", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 4}, {NDKind::Channel, 2}},
                 [](size_t i) { return uint8_t(i % 200); });
        AddImage(L"NoChannels", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 4}});
    }
};

TEST_F(ImageToolProjectionsTest, TheRotationOptionForcesTheAngleAndSetsTheSweep) {
    struct Case {
        EITRotationOptionTyp option;
        double angle;
        bool valid;
        // The angle the tool holds after the check, followed by the two ends of the sweep.
        double checkedAngle, start, end;
    };
    // The fixed options ignore the 10 degrees given and put in 360, 180 or 90. A free angle loses
    // its sign, so -30 becomes 30. The sweep then lies evenly about zero, half the angle to each
    // side: 30 gives -15 to 15. A free angle of 0 is refused and leaves an empty sweep.
    const Case cases[] = {
        {eITCRotateFullTurn, 10.0, true, 360.0, -180.0, 180.0},
        {eITCRotateHalfTurn, 10.0, true, 180.0, -90.0, 90.0},
        {eITCRotateQuaterTurn, 10.0, true, 90.0, -45.0, 45.0},
        {eITCRotateFreeAngle, -30.0, true, 30.0, -15.0, 15.0},
        {eITCRotateFreeAngle, 0.0, false, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CImageTool_ParallelProjection tool;
        Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"Rotation_Option", c.option},
            std::pair{L"FreeRotationDegree", c.angle});
        const auto [valid, errors] = Check(tool);
        EXPECT_EQ(valid, c.valid);
        // The check writes the forced angle back into the tool, so this getter no longer returns
        // the value that was set.
        EXPECT_DOUBLE_EQ(tool.GetFreeRotationDegree(), c.checkedAngle);
        EXPECT_DOUBLE_EQ(tool.GetRotationBlock().startAngle, c.start);
        EXPECT_DOUBLE_EQ(tool.GetRotationBlock().endAngle, c.end);
        if (!c.valid) {
            EXPECT_EQ(errors, (Messages{{L"FreeRotationDegree", L"Paramter must be greater than 0"}}));
        }
    }
    CImageTool_ParallelProjection unknown;
    // The cast brings in a number beyond the four options, which the check has to refuse.
    Set(unknown, std::pair{L"Source_Image", CString(L"Stack")},
        std::pair{L"Rotation_Option", EITRotationOptionTyp(4)});
    EXPECT_EQ(Check(unknown).second, (Messages{{L"Rotation_Option", L"No Valid Rotation Option"}}));
}

TEST_F(ImageToolProjectionsTest, TheDepthFactorLiesAboveZeroAndAtMostFifty) {
    // The upper limit belongs to the range and the lower one doesn't: 50.0 passes and 50.0001
    // fails, while 0.0 fails and 0.5 passes.
    const std::pair<double, Messages> cases[] = {
        {50.0, {}},
        {50.0001, {{L"DepthFactor", L"Paramter must be lower than 50"}}},
        {0.0, {{L"DepthFactor", L"Paramter must be greater than 0"}}},
        {0.5, {}},
    };
    for (const auto& [depth, expected] : cases) {
        CImageTool_SFP_Projection tool;
        Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"DepthFactor", depth});
        const auto [valid, errors] = Check(tool);
        EXPECT_EQ(valid, expected.empty()) << depth;
        EXPECT_EQ(errors, expected) << depth;
    }
    CImageTool_ParallelProjection animated;
    // With the animation switched on, a frame count of 0 is an error.
    Set(animated, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"AnimationOn", true},
        std::pair{L"AnimationNumber", 0});
    EXPECT_EQ(Check(animated).second, (Messages{{L"AnimationNumber", L"Paramter must be greater than 0"}}));
}

TEST_F(ImageToolProjectionsTest, TheVolumeProjectionsTakeMethodFiveAndTheOrthogonalOneOnlyZeroToTwo) {
    // The range takes in the gap at 3 and 4 and the first number past 5, so a plain upper limit in
    // the check would be noticed.
    for (const int32_t method : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(method);
        const bool volumeValid = method <= 2 || method == 5;
        CImageTool_ParallelProjection parallel;
        CImageTool_StereoProjection stereo;
        CImageTool_Projection ortho;
        // The three tools are handled through their common base class, so they get the same
        // settings and the same checks. The address tells which of them is the orthogonal one.
        for (CImageToolOperation* tool :
             {static_cast<CImageToolOperation*>(&parallel), static_cast<CImageToolOperation*>(&stereo),
              static_cast<CImageToolOperation*>(&ortho)}) {
            Set(*tool, std::pair{L"Source_Image", CString(L"Stack")},
                std::pair{L"Projection_Option", EITProjectionTyp(method)});
            // Method 5 parts the tools: the parallel and the stereo projection accept it and the
            // orthogonal one refuses it.
            const bool expected = tool == &ortho ? method <= 2 : volumeValid;
            const auto [valid, errors] = Check(*tool);
            EXPECT_EQ(valid, expected) << tool->GetName().ToUtf8();
            EXPECT_EQ(errors,
                      (expected ? Messages{} : Messages{{L"Projection_Option", L"No Valid Projection"}}));
        }
    }
}

TEST_F(ImageToolProjectionsTest, TheChannelIsCheckedWhetherStereoIsOnOrNot) {
    // StereoOn is left alone here, and the missing channel axis is an error all the same.
    CImageTool_ParallelProjection unstereo;
    Set(unstereo, std::pair{L"Source_Image", CString(L"NoChannels")});
    EXPECT_EQ(Check(unstereo),
              (std::pair{false, Messages{{L"Source_Image", L"Image has no Channel Information"}}}));

    CImageTool_StereoProjection stereo;
    // Stack has two channels, so the valid indices are 0 and 1, and 2 is the first one beyond. The
    // eye angle of 0 is reported before it, and neither fault hides the other.
    Set(stereo, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"StereoProjectionChannel", 2},
        std::pair{L"StereoEyeAngle", 0.0});
    EXPECT_EQ(Check(stereo).second,
              (Messages{{L"StereoEyeAngle", L"Paramter must be greater than 0"},
                        {L"StereoProjectionChannel", L"Parameter must be between 0 and 1"}}));

    CImageTool_HCCDOF_Projection hccdof;
    Set(hccdof, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"HCCDOFProjectionChannel", -1});
    // The label is ProjectionChannel, shorter than the name of the parameter that was set.
    EXPECT_EQ(Check(hccdof).second, (Messages{{L"ProjectionChannel", L"Parameter must be between 0 and 1"}}));

    // One channel is enough for the channel check, so the missing depth is the only fault left.
    AddImage(L"Plane", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}});
    CImageTool_HCCDOF_Projection flat;
    Set(flat, std::pair{L"Source_Image", CString(L"Plane")});
    EXPECT_EQ(Check(flat).second, (Messages{{L"Source_Image", L"Image has no z-Direction"}}));
}

TEST_F(ImageToolProjectionsTest, LightFactorsLieBetweenZeroAndOneBothIncluded) {
    // Both limits belong to the range; the other two values lie just outside it, one on each side.
    const std::pair<double, bool> cases[] = {{1.0, true}, {0.0, true}, {-0.01, false}, {1.01, false}};
    for (const auto& [value, expected] : cases) {
        for (const wchar_t* name : {L"LightFactor", L"RadiationFactor", L"RelBackgroundDiffuseLight"}) {
            // A new tool for each pair of name and value keeps the other factors at their
            // defaults, so exactly one error can appear, labelled with the parameter that was set.
            CImageTool_SFP_Projection tool;
            Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{name, value});
            const auto [valid, errors] = Check(tool);
            EXPECT_EQ(valid, expected) << value;
            EXPECT_EQ(errors,
                      (expected ? Messages{} : Messages{{name, L"Parameter must be between 0 and 1"}}));
        }
    }
}

TEST_F(ImageToolProjectionsTest, TheShadedProjectionStartsMonoAndRunsEveryCheckAfterAFailingRotation) {
    CImageTool_SFP_Projection tool;
    // Starts as true so that the false expected below must come from the tool and not from the
    // variable's initial value.
    bool stereo = true;
    ASSERT_TRUE(tool.GetParameters().GetValueByName(L"StereoOn", stereo));
    EXPECT_FALSE(stereo);
    Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"DepthFactor", 0.0},
        std::pair{L"StereoProjectionChannel", 5}, std::pair{L"LightFactor", 2.0});
    const auto [valid, errors] = Check(tool);
    EXPECT_FALSE(valid);
    // The three faults come back in the order of the checks. A check that stopped at the first one
    // would report the depth alone.
    EXPECT_EQ(errors, (Messages{{L"DepthFactor", L"Paramter must be greater than 0"},
                                {L"StereoProjectionChannel", L"Parameter must be between 0 and 1"},
                                {L"LightFactor", L"Parameter must be between 0 and 1"}}));
}

TEST_F(ImageToolProjectionsTest, AnInvertedVolumeHandsTheSameNegatedDepthOnEveryRun) {
    const CRecorderRegistration<CParallelRecorder> registration;
    CImageTool_ParallelProjection tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"InvertVolume", true},
        std::pair{L"DepthFactor", 2.5}, std::pair{L"XRotation", 30.0}, std::pair{L"ZRotation", 10.0},
        std::pair{L"ProjectionThreshold", 77}, std::pair{L"Projection_Option", eITCAverageProjection});
    // Two runs of one tool show whether the sign is turned only in what is handed over. If the
    // stored depth were negated, the second run would turn it back and hand over 2.5.
    for (int run = 0; run < 2; ++run) {
        CImageToolResult result;
        ASSERT_NE(CheckAndRun(tool, result), nullptr) << run;
    }
    const SVolumeRecord& record = CParallelRecorder::s_record;
    EXPECT_EQ(record.depths, (std::vector<double>{-2.5, -2.5}));
    // The order is z, y, x. The y rotation was not set and arrives as 0.
    EXPECT_EQ((std::array{record.view.zRotation, record.view.yRotation, record.view.xRotation}),
              (std::array<double, 3>{10.0, 0.0, 30.0}));
    // Neither the rescaling nor the size mode further down was set by the test, so both show what
    // the tool hands over by itself.
    EXPECT_TRUE(record.output.rescaleToMaximum);
    EXPECT_EQ(record.output.threshold, 77);
    EXPECT_EQ(record.output.sizeMode, CNDILToolCPParallelProjection::kViewSize);
    EXPECT_EQ(record.method, eITCAverageProjection);
    // The parameter still holds the positive depth, so the user's setting is not changed by the
    // inversion.
    double depth = 0.0;
    ASSERT_TRUE(tool.GetParameters().GetValueByName(L"DepthFactor", depth));
    EXPECT_DOUBLE_EQ(depth, 2.5);
}

TEST_F(ImageToolProjectionsTest, TheAnimationReachesTheToolWithItsSweepTiltAndFrames) {
    const CRecorderRegistration<CParallelRecorder> registration;
    CImageTool_ParallelProjection tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"AnimationOn", true},
        std::pair{L"AnimationNumber", 12}, std::pair{L"ZAnimationDegree", 15.0},
        std::pair{L"Rotation_Option", eITCRotateQuaterTurn});
    CImageToolResult result;
    ASSERT_NE(CheckAndRun(tool, result), nullptr);
    // Refers to the static record, which is still valid after the recorder has done its run.
    const CNDILToolCPParallelProjection::SViewSettings& view = CParallelRecorder::s_record.view;
    EXPECT_TRUE(view.animationOn);
    EXPECT_EQ(view.frameCount, 12);
    EXPECT_DOUBLE_EQ(view.animationTilt, 15.0);
    // The quarter turn reaches the processing tool as the two ends of its sweep, 90 / 2 = 45
    // degrees to each side.
    EXPECT_DOUBLE_EQ(view.startAngle, -45.0);
    EXPECT_DOUBLE_EQ(view.endAngle, 45.0);
}

TEST_F(ImageToolProjectionsTest, TheStereoPairIsSeenStraightOnWithItsEyeAngle) {
    const CRecorderRegistration<CParallelRecorder> registration;
    CImageTool_StereoProjection tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"InvertVolume", true},
        std::pair{L"StereoEyeAngle", 4.0}, std::pair{L"StereoProjectionChannel", 1});
    CImageToolResult result;
    ASSERT_NE(CheckAndRun(tool, result), nullptr);
    const SVolumeRecord& record = CParallelRecorder::s_record;
    // No depth factor was set, so the default of 1.0 is what the inversion turns into -1.0.
    EXPECT_EQ(record.depths, (std::vector<double>{-1.0}));
    EXPECT_EQ((std::array{record.view.zRotation, record.view.yRotation, record.view.xRotation}),
              (std::array<double, 3>{0.0, 0.0, 0.0}));
    // The test never switches stereo on; the stereo tool does that by itself.
    EXPECT_TRUE(record.stereo.stereoOn);
    EXPECT_DOUBLE_EQ(record.stereo.eyeAngle, 4.0);
    EXPECT_EQ(record.stereo.channel, 1);
}

TEST_F(ImageToolProjectionsTest, TheOrthogonalProjectionHandsItsSettingsToTheTool) {
    const CRecorderRegistration<COrthoRecorder> registration;
    CImageTool_Projection tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"ProjectionDirection", eITDoFY},
        std::pair{L"Projection_Option", eITCTransparentProjection}, std::pair{L"InvertDirection", true},
        std::pair{L"TransparentFactor", 0.4});
    CImageToolResult result;
    ASSERT_NE(CheckAndRun(tool, result), nullptr);
    const SOrthoRecord& record = COrthoRecorder::s_record;
    EXPECT_EQ(record.method, eITCTransparentProjection);
    // The threshold was not set, so 123 is the tool's default. The same goes for the rescaling
    // below.
    EXPECT_EQ(record.threshold, 123);
    EXPECT_EQ(record.direction, eITDoFY);
    EXPECT_TRUE(record.invert);
    EXPECT_TRUE(record.rescale);
    EXPECT_DOUBLE_EQ(record.transparency, 0.4);
}

TEST_F(ImageToolProjectionsTest, WithoutTheProjectionToolTheRunFailsWithAnError) {
    CImageTool_HCCDOF_Projection tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Stack")});
    CImageToolResult result;
    // The check has to pass first, so that the failure below can only come from Run. CheckAndRun
    // doesn't suit here, since the run is meant to fail.
    ASSERT_TRUE(tool.CheckParameters(experiments, result));
    EXPECT_FALSE(tool.Run(result));
    CImageToolMessageList errors;
    tool.GetErrors(errors);
    // The missing processing tool is reported as an error of its own, which the user can read, and
    // not just by the false from Run.
    EXPECT_EQ(descriptor_testing::ToPairs(errors), (Messages{{L"Image Processing", L"Tool not available"}}));
}

TEST_F(ImageToolProjectionsTest, TheColourCodedProjectionColoursTheDepthWithItsLUT) {
    const CRecorderRegistration<CHCCDOFRecorder> registration;
    CImageTool_HCCDOF_Projection tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"DepthFactor", 3.0});
    CImageToolResult result;
    ASSERT_NE(CheckAndRun(tool, result), nullptr);
    // No table was chosen in the parameters, so this name is the tool's default.
    EXPECT_EQ(CHCCDOFRecorder::s_record.lut, CString(L"P.Color 4"));
    // Without InvertVolume the depth keeps its sign.
    EXPECT_EQ(CHCCDOFRecorder::s_record.depths, (std::vector<double>{3.0}));
}

TEST_F(ImageToolProjectionsTest, ShadowColoursTheChannelsAndClearsTheToolViewerOnlyWhenThereIsOne) {
    const CRecorderRegistration<CSFPRecorder> registration;
    struct Case {
        bool shadow;
        bool viewer;
    };
    // Shadow with a viewer, shadow without one, and a viewer without shadow. The second case makes
    // sure that the shadow is applied even when there is no viewer to clear.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.shadow);
        CRecordingViewer viewer;
        CImageTool_SFP_Projection tool;
        tool.SetProgressHandler(c.viewer ? &viewer : nullptr);
        Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"ShadowON", c.shadow},
            std::pair{L"LightFactor", 0.25}, std::pair{L"XLightRotation", 7.0});
        CImageToolResult result;
        CNDMultiDimImage* image = CheckAndRun(tool, result);
        ASSERT_NE(image, nullptr);
        // Colouring the channels turns the samples into RGB; without a shadow they stay single
        // values.
        EXPECT_EQ(image->GetDescription()->GetSampleDescription().GetKind(),
                  c.shadow ? NDSampleKind::Rgb : NDSampleKind::Single);
        // The shadow is laid into the dark picture: a fifth of its light in every colour byte.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image->GetDataPointer(KetraVessamo::VeskFlushNone));
        // Stops here if the memory can't be reached, because the next lines read through the
        // pointer.
        ASSERT_NE(access, nullptr);
        const auto* bytes = static_cast<const uint8_t*>(access->GetMemoryPtr());
        // Copies the whole memory block byte by byte, so each colour component of an RGB sample is
        // counted separately.
        const std::vector<uint8_t> samples(bytes, bytes + access->GetSize());
        // Full light is 255 and a fifth of it is 51. Without the shadow the picture stays at 0.
        // The cast matches the signed number that std::count returns.
        EXPECT_EQ(std::count(samples.begin(), samples.end(), c.shadow ? 51 : 0), long(samples.size()));
        // One null entry means that the viewer was cleared exactly once and given no image.
        // Without a shadow, or with no viewer attached, the list stays empty.
        EXPECT_EQ(viewer.shown, c.shadow && c.viewer ? std::vector<CNDMultiDimImage*>{nullptr}
                                                     : std::vector<CNDMultiDimImage*>{});
        // The light settings are handed over in every case, whether the shadow is on or not.
        EXPECT_DOUBLE_EQ(CSFPRecorder::s_record.lighting.lightFactor, 0.25);
        EXPECT_DOUBLE_EQ(CSFPRecorder::s_record.lighting.xLightRotation, 7.0);
    }
}

} // namespace
