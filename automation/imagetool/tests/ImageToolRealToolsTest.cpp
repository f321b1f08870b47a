// The tool objects running the real tools, as the program has them: the result goes into the active
// image window.
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

class ImageToolRealToolsTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override {
        // The base sets up first, and the queue becomes the main one only after the widgets
        // application exists.
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
    }
    void TearDown() override {
        // The documents are torn down while the queue is still the main one; only then is it
        // withdrawn, the reverse of SetUp.
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }

    // Application.ImageTool.<name>, as clients reach it.
    CComPtr<IDispatch> ToolObject(const char16_t* name) {
        // Two property reads follow one another: the application gives its image-tool object, and
        // that object gives the tool of the wanted name. Both use EXPECT because a fatal assertion
        // cannot stand in a function that returns a value.
        const Outcome imageTool = GetProperty(RootDispatch(), u"ImageTool");
        EXPECT_EQ(imageTool.hr, S_OK);
        const Outcome tool = GetProperty(imageTool.result.pdispVal, name);
        EXPECT_EQ(tool.hr, S_OK);
        return CComPtr<IDispatch>(tool.result.pdispVal);
    }
    // The experiment needs at least one window, and its windows object must be a CModelViews: the
    // cast result is dereferenced without a test.
    static CModelImageViewer& Window(CModelExperiment& experiment) {
        return *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    }

private:
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

TEST_F(ImageToolRealToolsTest, TheSeparationObjectPutsTheSelectedPlanesIntoTheActiveWindow) {
    CModelExperiment& experiment = AddExperiment();
    // Samples in one XY plane: 4 * 3 = 12, so plane p, counted from zero, starts at sample 12 * p.
    constexpr uint32_t kPlane = 4 * 3;
    // The image has 60 samples and sample i holds i * 3. The largest value is 59 * 3 = 177, which
    // fits a byte, so no two samples are equal and a wrong plane cannot pass for the right one.
    CNDMultiDimImage& cells =
        AddImage(experiment, L"Cells", {{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}, {NDKind::Channel, 1}},
                 1, [](uint64_t i) { return BYTE(i * 3); });
    Window(experiment).SelectImage(L"Cells");
    Window(experiment).Activate();

    CComPtr<IDispatch> separation = ToolObject(u"Separation");
    // The source is given as a path built from experiment and image. The setters are asserted
    // because the run below depends on them.
    ASSERT_EQ(PutProperty(separation.Get(), u"Source_Image",
                          COleVariant(CSpezExperimentsAnalyser::MakeImagePath(&experiment, &cells)))
                  .hr,
              S_OK);
    // Planes 2 and 4.
    ASSERT_EQ(CallByName(separation.Get(), u"SelectDim", DISPATCH_METHOD,
                         {COleVariant(LONG(eITCZ)), COleVariant(LONG(2)), COleVariant(LONG(5)),
                          COleVariant(LONG(2))})
                  .hr,
              S_OK);
    const Outcome run = CallByName(separation.Get(), u"Do", DISPATCH_METHOD, {});
    ASSERT_EQ(run.hr, S_OK) << run.description;

    // The result is looked for in the window that showed the source. A window without an image
    // gives null here, and the assertion stops the test before the pointer is used.
    CNDAImage* window = Window(experiment).GetImage();
    CNDMultiDimImage* shown = window ? window->AsMultiDimImage() : nullptr;
    ASSERT_NE(shown, nullptr);
    // The name is the tool's name with a two-digit number, which starts at 00 as no other image
    // has that name.
    EXPECT_EQ(shown->GetName(), CString(L"Separation_00"));
    CNDDimensionSingle z;
    ASSERT_TRUE(shown->GetDimensionByKind(NDKind::Z, z));
    EXPECT_EQ(z.GetSize(), 2u);
    std::vector<BYTE> expected;
    // Plane 1 covers samples 12 to 23 with values 36 to 69, plane 3 covers samples 36 to 47 with
    // values 108 to 141. They follow each other directly in the result.
    for (const uint32_t plane : {1u, 3u})
        for (uint32_t i = 0; i < kPlane; ++i)
            expected.push_back(BYTE((plane * kPlane + i) * 3));
    EXPECT_EQ(Samples(*shown), expected);
}

// Every property of the tool objects reads and writes back through the real operation's parameter of
// its name and type.
TEST_F(ImageToolRealToolsTest, EveryPropertyOfTheToolObjectsReachesTheOperationsParameter) {
    // Names shared by the two projections that can rotate the volume, ParallelProjection and
    // SFP_Projection.
    const std::vector<std::u16string> rotating = {u"Source_Image",       u"ProjectionThreshold",
                                                  u"doReScaleToMaximum", u"InvertVolume",
                                                  u"XRotation",          u"YRotation",
                                                  u"ZRotation",          u"DepthFactor",
                                                  u"AnimationOn",        u"AnimationNumber",
                                                  u"ZAnimationDegree",   u"Rotation_Option",
                                                  u"FreeRotationDegree", u"StereoOn",
                                                  u"StereoEyeAngle",     u"StereoProjectionChannel"};
    // The tool's own names come in by value, so the shared ones can be put before them without
    // touching the common list. ParallelProjection ends up with 16 + 2 = 18 names.
    const auto with = [&](std::vector<std::u16string> own) {
        own.insert(own.begin(), rotating.begin(), rotating.end());
        return own;
    };
    const std::vector<std::u16string> calculation = {u"Operation", u"ArithmethicTyp", u"CutAtMaximum",
                                                     u"DoRescale", u"AbsoluteValue",  u"UseHigherResolution"};
    // Names are looked up as text, so their spelling here has to match the interfaces exactly, odd
    // forms included.
    const std::pair<const char16_t*, std::vector<std::u16string>> tools[] = {
        {u"ParallelProjection", with({u"Projection_Option", u"TransparentFactor"})},
        {u"SFP_Projection", with({u"LightFactor", u"RadiationFactor", u"YLightRotation", u"XLightRotation",
                                  u"ShadowON", u"FilterBeforeRendering"})},
        {u"OrthoProjection",
         {u"Source_Image", u"ProjectionThreshold", u"doReScaleToMaximum", u"InvertDirection",
          u"Projection_Option", u"TransparentFactor", u"ProjectionDirection"}},
        {u"StereoProjection",
         {u"Source_Image", u"ProjectionThreshold", u"doReScaleToMaximum", u"InvertVolume", u"StereoOn",
          u"StereoEyeAngle", u"StereoProjectionChannel", u"Projection_Option", u"TransparentFactor"}},
        {u"GammaCorrection", {u"Source_Image", u"Gamma"}},
        {u"ChannelCrossTalk",
         {u"Source_Image", u"M11", u"M34", u"StainNumber", u"ChannelWiseRescale", u"UseRGBLUTs",
          u"TracingMethod"}},
        {u"Calculation",
         [&] {
             // The lambda is called on the spot because a braced list cannot join two vectors;
             // this gives 2 + 6 = 8 names.
             std::vector<std::u16string> names{u"Source_Image1", u"Source_Image2"};
             names.insert(names.end(), calculation.begin(), calculation.end());
             return names;
         }()},
        {u"ConstCalculation",
         [&] {
             std::vector<std::u16string> names{u"Source_Image", u"ConstValue"};
             names.insert(names.end(), calculation.begin(), calculation.end());
             return names;
         }()},
        {u"BitConverter", {u"Source_Image", u"ConverterOption"}},
        {u"Leveling", {u"Source_Image", u"InterpolationTyp", u"SampleStepWidth", u"Threshold"}},
        {u"Topology", {u"Source_Image", u"Threshold", u"InvertDirection", u"TopoMethod"}},
    };
    for (const auto& [name, properties] : tools) {
        CComPtr<IDispatch> tool = ToolObject(name);
        ASSERT_NE(tool.Get(), nullptr);
        for (const std::u16string& property : properties) {
            // Narrowing each character loses nothing, as the property names are plain ASCII. The
            // text only labels a failure.
            const std::string trace(property.begin(), property.end());
            const Outcome read = GetProperty(tool.Get(), property);
            // The read must succeed because its value is what gets written. Writing back the value
            // just read tests the type both ways without needing a valid value for each property.
            ASSERT_EQ(read.hr, S_OK) << trace;
            EXPECT_EQ(PutProperty(tool.Get(), property, read.result).hr, S_OK) << trace;
        }
    }
}

} // namespace
