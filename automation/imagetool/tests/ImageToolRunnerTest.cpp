/*
 * Drives the image-tool object through its cycle of selecting a tool, setting parameters, Prepare
 * and Execute, with test operations that copy their source and count their runs in a log. A tool
 * must be selected before its parameters can be reached, and a successful Prepare permits one
 * Execute. Execute(false) leaves the image in the tool's result as a preview, while Execute(true)
 * hands it to the experiment of its source. The tests follow this through the log, the recorded
 * viewer calls, the error list and the image names in the experiments.
 */
#include "automation/imagetool/tests/ImageToolTestFixture.h"

#include <set>

namespace {

using imagetool_testing::ImageToolTest;

// SelectTool takes this id and makes the tool named GammaCorrection current.
constexpr int32_t kGamma = 42001;

// What the preview was told, in order.
class CRecordingViewer : public CIToolCtrl_ViewerCtrl {
public:
    void BeginRun(const CNDGenericRange* range) override {
        // A run with a range is recorded under another word, so a test that expects "begin" also
        // proves that no range was passed.
        calls.push_back(range ? L"begin range" : L"begin");
    }
    void ShowImage(CNDMultiDimImage* image) override {
        calls.push_back(L"show");
        shown = image;
    }
    // Only the call is recorded; the pointer of the last shown image stays as it was.
    void Clear() override { calls.push_back(L"clear"); }

    std::vector<std::wstring> calls;
    // Not owned, and kept only to compare it with the tool's result.
    CNDMultiDimImage* shown = nullptr;
};

// A cancel request the test switches on by hand. It starts as false, so Prepare can pass before
// the run is cancelled.
class CCancelAfterRun : public CIToolCtrl_CancelTester {
public:
    bool IsCancelRequested() override { return cancelled; }
    bool cancelled = false;
};

class ImageToolRunnerTest : public ImageToolTest {
protected:
    // The gamma tool selected, its source set to the image and, when given, its output name.
    void SelectGamma(CModelImageTool& tool, const CString& source, const wchar_t* outputName = nullptr) {
        // The selection comes first because there are no parameters without a current tool. The
        // whole set is then read, changed and written back, since SetParameters refuses a subject
        // of another layout. A fatal failure in here ends this helper, not the test that called
        // it.
        ASSERT_TRUE(tool.SelectTool(kGamma));
        CLSubject parameters(true);
        ASSERT_TRUE(tool.GetParameters(parameters));
        ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", source));
        if (outputName) {
            ASSERT_TRUE(parameters.SetValueByName(L"ImageTool_OutputFileName", CString(outputName)));
        }
        ASSERT_TRUE(tool.SetParameters(parameters));
        // Attached last, so the recorded calls begin with what happens after the set-up.
        tool.SetViewerControl(&m_viewer);
    }

    // A member and not a local of SelectGamma, because the tool is given its address and calls it
    // long after that method has returned.
    CRecordingViewer m_viewer;
};

TEST_F(ImageToolRunnerTest, TheApplicationMakesOneToolObjectAndEveryPropertyAnswersItsOwnTool) {
    CModelImageTool& tool = Tool();
    // A second request gives the same address, so the object is made once and then kept.
    EXPECT_EQ(&Tool(), &tool);
    EXPECT_EQ(tool.GetParent(), &Root());

    using Getter = HRESULT (CModelImageTool::*)(IDispatch**);
    // Each getter stands beside the interface its answer has to offer, so one loop can check them
    // all.
    const std::pair<Getter, const IID*> getters[] = {
        {&CModelImageTool::get_ParallelProjection, &IID_ParallelProjection},
        {&CModelImageTool::get_OrthoProjection, &IID_OrthoProjection},
        {&CModelImageTool::get_StereoProjection, &IID_StereoProjection},
        {&CModelImageTool::get_SFP_Projection, &IID_SFP_Projection},
        {&CModelImageTool::get_LinearFiltering, &IID_LinearFiltering},
        {&CModelImageTool::get_GammaCorrection, &IID_GammaCorrection},
        {&CModelImageTool::get_ChannelCrossTalk, &IID_ChannelCrossTalk},
        {&CModelImageTool::get_Calculation, &IID_Calculation},
        {&CModelImageTool::get_ConstCalculation, &IID_ConstCalculation},
        {&CModelImageTool::get_BitConverter, &IID_BitConverter},
        {&CModelImageTool::get_BrightnessAndContrast, &IID_BrightnessAndContrast},
        {&CModelImageTool::get_Leveling, &IID_Leveling},
        {&CModelImageTool::get_Separation, &IID_Separation},
        {&CModelImageTool::get_Merging, &IID_Merging},
        {&CModelImageTool::get_Topology, &IID_Topology},
    };
    // Collects the distinct answers. If two getters returned the same object, the set would be
    // smaller than the table.
    std::set<IDispatch*> tools;
    for (const auto& [getter, iid] : getters) {
        IDispatch* dispatch = nullptr;
        ASSERT_EQ((tool.*getter)(&dispatch), S_OK);
        // The answer is the tool's own interface.
        IUnknown* same = nullptr;
        ASSERT_EQ(dispatch->QueryInterface(*iid, reinterpret_cast<void**>(&same)), S_OK);
        EXPECT_EQ(same, dispatch);
        // Both references are given back, the one from QueryInterface here and the one from the
        // getter below. The pointer in the set then serves only as an identity.
        same->Release();
        tools.insert(dispatch);
        dispatch->Release();
    }
    EXPECT_EQ(tools.size(), std::size(getters));

    // A tool object that left the children is missing; the others stay.
    IDispatch* merging = nullptr;
    ASSERT_EQ(tool.get_Merging(&merging), S_OK);
    auto* model = dynamic_cast<CModel*>(merging);
    // The getter's reference is returned at once; the pointer stays usable because the tool object
    // still holds its child.
    merging->Release();
    ASSERT_TRUE(tool.RemoveChild(model));
    // With the getter's reference already returned, this gives up the one that the list of
    // children had held.
    model->Release();
    // Starts as a pointer that is not null, so the check below proves that the failing getter
    // clears its output.
    IDispatch* missing = reinterpret_cast<IDispatch*>(&tool);
    EXPECT_EQ(tool.get_Merging(&missing), E_FAIL);
    EXPECT_EQ(missing, nullptr);
    IDispatch* topology = nullptr;
    EXPECT_EQ(tool.get_Topology(&topology), S_OK);
    topology->Release();
}

TEST_F(ImageToolRunnerTest, OnlyKnownToolIdsBecomeCurrentAndTheRunnerNeedsOne) {
    CModelImageTool& tool = Tool();
    CLSubject parameters;
    // An unknown id is refused and leaves no tool current, so each call that needs one answers
    // false.
    EXPECT_FALSE(tool.SelectTool(42099));
    EXPECT_EQ(tool.GetCurrentTool(), nullptr);
    EXPECT_FALSE(tool.GetParameters(parameters));
    EXPECT_FALSE(tool.SetParameters(parameters));
    EXPECT_FALSE(tool.ReapplyParameters());
    EXPECT_FALSE(tool.Prepare());
    EXPECT_FALSE(tool.Execute(true));

    ASSERT_TRUE(tool.SelectTool(kGamma));
    EXPECT_EQ(tool.GetCurrentTool()->GetName(), CString(L"GammaCorrection"));
    EXPECT_TRUE(tool.ReapplyParameters());
    // A subject of another layout does not fit.
    EXPECT_FALSE(tool.SetParameters(parameters));
}

TEST_F(ImageToolRunnerTest, AResetBringsTheDefaultsBack) {
    CModelImageTool& tool = Tool();
    // Without a current tool there is nothing to reset.
    EXPECT_FALSE(tool.ResetParameters());
    // No image of this path is open. Storing parameters does not look the source up; that waits
    // until Prepare.
    SelectGamma(tool, L"Some/Cells", L"Mine");
    ASSERT_TRUE(tool.ResetParameters());
    CLSubject parameters(true);
    ASSERT_TRUE(tool.GetParameters(parameters));
    CString value;
    ASSERT_TRUE(parameters.GetValueByName(L"Source_Image", value));
    EXPECT_EQ(value, CString());
    ASSERT_TRUE(parameters.GetValueByName(L"ImageTool_OutputFileName", value));
    // The default output name is the tool's own name, whereas the source goes back to empty.
    EXPECT_EQ(value, CString(L"GammaCorrection"));
}

TEST_F(ImageToolRunnerTest, AFailedCheckKeepsItsErrorsAndAllowsNoRun) {
    // An image called Cells is open, so the check fails because of the path in front of the name
    // and not for want of images.
    ExperimentWith(L"Cells");
    CModelImageTool& tool = Tool();
    SelectGamma(tool, L"nowhere/Cells");
    EXPECT_FALSE(tool.Prepare());
    CImageToolMessageList errors;
    EXPECT_TRUE(tool.GetErrors(errors));
    ASSERT_EQ(errors.size(), 1u);
    // The label is the name of the parameter at fault, which ties the message to its input.
    EXPECT_EQ(errors[0].label, CString(L"Source_Image"));
    EXPECT_FALSE(tool.Execute(true));
    // The count shows that Execute was refused before it reached the operation.
    EXPECT_EQ(Log().runs, 0);
}

TEST_F(ImageToolRunnerTest, OnePrepareAllowsOneExecute) {
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    CModelImageTool& tool = Tool();
    SelectGamma(tool, PathOf(experiment, L"Cells"));
    ASSERT_TRUE(tool.Prepare());
    EXPECT_TRUE(tool.Execute(false));
    // The first Execute used up the permission. The second is refused without a run, so the count
    // stays at 1, and the refusal leaves no error message either.
    EXPECT_FALSE(tool.Execute(false));
    EXPECT_EQ(Log().runs, 1);
    CImageToolMessageList errors;
    EXPECT_FALSE(tool.GetErrors(errors));
}

TEST_F(ImageToolRunnerTest, ACurrentResultIsShownAgainWithoutARun) {
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    CModelImageTool& tool = Tool();
    SelectGamma(tool, PathOf(experiment, L"Cells"));
    ASSERT_TRUE(tool.Prepare());
    ASSERT_TRUE(tool.Execute(false));
    CNDAImage* preview = tool.GetResult().GetImage();
    ASSERT_NE(preview, nullptr);
    // The first run clears the preview, announces itself and then shows its image.
    EXPECT_EQ(m_viewer.calls, (std::vector<std::wstring>{L"clear", L"begin", L"show"}));

    m_viewer.calls.clear();
    // Selecting the current tool again keeps both its parameters and its result. Prepare and
    // Execute then find the result still valid and only show it: the run count stays at 1 and
    // neither "clear" nor "begin" is recorded.
    ASSERT_TRUE(tool.SelectTool(kGamma));
    ASSERT_TRUE(tool.Prepare());
    EXPECT_TRUE(tool.Execute(false));
    EXPECT_EQ(Log().runs, 1);
    EXPECT_EQ(tool.GetResult().GetImage(), preview);
    EXPECT_EQ(m_viewer.calls, std::vector<std::wstring>{L"show"});
    EXPECT_EQ(m_viewer.shown, preview);

    // Changed parameters run again.
    CLSubject parameters(true);
    ASSERT_TRUE(tool.GetParameters(parameters));
    // The test operation registers Gamma as 0.0, so 2.0 is a real change and the kept result no
    // longer matches the parameters.
    ASSERT_TRUE(parameters.SetValueByName(L"Gamma", 2.0));
    ASSERT_TRUE(tool.SetParameters(parameters));
    ASSERT_TRUE(tool.Prepare());
    EXPECT_TRUE(tool.Execute(false));
    EXPECT_EQ(Log().runs, 2);
}

TEST_F(ImageToolRunnerTest, ARealRunNamesTheImageUniquelyInTheWindowAndSelectsIt) {
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    // Takes the first name the run would choose. With the output name Result, 00 is in use, so the
    // new image becomes Result_01.
    AddImage(experiment, L"Result_00", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageTool& tool = Tool();
    SelectGamma(tool, PathOf(experiment, L"Cells"), L"Result");
    ASSERT_TRUE(tool.Prepare());
    EXPECT_TRUE(tool.Execute(true));
    EXPECT_EQ(ImageNames(experiment), (std::vector<CString>{L"Cells", L"Result_00", L"Result_01"}));
    ASSERT_NE(Window(experiment).GetImage(), nullptr);
    EXPECT_EQ(Window(experiment).GetImage()->GetName(), CString(L"Result_01"));
    // The run leaves the window that received the image as the active view.
    EXPECT_EQ(Root().GetActiveView(), &Window(experiment));
    // The window took the image over.
    EXPECT_EQ(tool.GetResult().GetImage(), nullptr);
}

// The result goes to the experiment of its source, whichever window is in front: another experiment's,
// or none (an annotation sheet in front).
TEST_F(ImageToolRunnerTest, TheResultGoesToTheSourcesExperimentWhateverWindowIsInFront) {
    for (const bool otherInFront : {false, true}) {
        SCOPED_TRACE(otherInFront);
        CModelExperiment& experiment = ExperimentWith(L"Cells");
        // ExperimentWith activates its window, so the experiment made last is in front. That is
        // the first case; the other one then takes the active view away.
        CModelExperiment& other = ExperimentWith(L"Other");
        if (!otherInFront)
            Root().SetActiveView(nullptr);
        CModelImageTool& tool = Tool();
        SelectGamma(tool, PathOf(experiment, L"Cells"), L"Result");
        ASSERT_TRUE(tool.Prepare());
        EXPECT_TRUE(tool.Execute(true));
        CImageToolMessageList errors;
        EXPECT_FALSE(tool.GetErrors(errors));
        // The second round works on newly added experiments and gets Result_00 again, so the
        // number depends on the images of the receiving experiment alone.
        EXPECT_EQ(ImageNames(experiment), (std::vector<CString>{L"Cells", L"Result_00"}));
        EXPECT_EQ(ImageNames(other), std::vector<CString>{L"Other"});
        ASSERT_NE(Window(experiment).GetImage(), nullptr);
        EXPECT_EQ(Window(experiment).GetImage()->GetName(), CString(L"Result_00"));
        EXPECT_EQ(Root().GetActiveView(), &Window(experiment));
        EXPECT_EQ(tool.GetResult().GetImage(), nullptr);
    }
}

// A preview whose source is gone by the Apply keeps its result, and the Apply says why it kept nothing.
TEST_F(ImageToolRunnerTest, AnApplyWhoseSourceIsGoneKeepsNothingAndSaysWhy) {
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    AddImage(experiment, L"Other", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageTool& tool = Tool();
    // Taken while the image is open, because PathOf gives an empty path for an image it cannot
    // find.
    const CString source = PathOf(experiment, L"Cells");
    SelectGamma(tool, source);
    ASSERT_TRUE(tool.Prepare());
    ASSERT_TRUE(tool.Execute(false));
    // Cells was added first and therefore sits at index 0.
    ASSERT_TRUE(experiment.RemoveImage(experiment.GetImageCollection()->GetAt(0), true));
    // Prepare succeeds although the source is gone, because the preview still matches the
    // unchanged parameters and no new check of the source is needed.
    ASSERT_TRUE(tool.Prepare());
    // The answer is true even though nothing was kept; the reason is found only in the error list.
    EXPECT_TRUE(tool.Execute(true));
    CImageToolMessageList errors;
    ASSERT_TRUE(tool.GetErrors(errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().text,
              L"The result was not kept: its source image \"" + source + L"\" is no longer open.");
    EXPECT_NE(tool.GetResult().GetImage(), nullptr);
    EXPECT_EQ(ImageNames(experiment), std::vector<CString>{L"Other"});
}

TEST_F(ImageToolRunnerTest, ACancelledRunClearsPreviewAndResultAndAddsNothing) {
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    CModelImageTool& tool = Tool();
    CCancelAfterRun cancel;
    tool.SetCancelTester(&cancel);
    SelectGamma(tool, PathOf(experiment, L"Cells"));
    ASSERT_TRUE(tool.Prepare());
    // Set after Prepare, so the cancel meets the run itself and not the check before it.
    cancel.cancelled = true;
    EXPECT_TRUE(tool.IsCancelRequested());
    // A cancelled run still answers true. That it was cancelled shows in the second "clear", the
    // empty result and the unchanged image list.
    EXPECT_TRUE(tool.Execute(true));
    EXPECT_EQ(m_viewer.calls, (std::vector<std::wstring>{L"clear", L"begin", L"clear"}));
    EXPECT_EQ(tool.GetResult().GetImage(), nullptr);
    EXPECT_EQ(ImageNames(experiment), std::vector<CString>{L"Cells"});
}

TEST_F(ImageToolRunnerTest, StainsAreFoundByTheFirstOfTheirName) {
    CHardwareInformationStains& stains = Tool().GetStains();
    for (const wchar_t* name : {L"DAPI", L"FITC", L"DAPI"}) {
        auto stain = std::make_unique<CBase>();
        stain->SetName(name);
        // The list takes ownership, so the stains end up at 0, 1 and 2, with DAPI at both 0 and 2.
        stains.Add(std::move(stain));
    }
    EXPECT_EQ(stains.FindStainByName(L"DAPI"), 0);
    EXPECT_EQ(stains.FindStainByName(L"FITC"), 1);
    // A name that is not in the list gives -1, which can never be an index.
    EXPECT_EQ(stains.FindStainByName(L"Cy5"), -1);
}

} // namespace
