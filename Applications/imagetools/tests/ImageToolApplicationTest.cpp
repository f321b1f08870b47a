/*
 * Runs the image calculation and bit conversion tools end to end against small in-memory images. A
 * test builds an experiment, opens a tool by its leaf name and a source image path, writes values
 * into the tool's data, clicks its real buttons, and then reads the data, the experiment's images
 * and the drawn view. Applied results are looked up as the output name plus "_00", while the image
 * on view is reached through the handle in "ViewerTempImageDescription". The image manager,
 * command dispatcher and macro recorder are process-wide, so what a test registers there it must
 * also take back.
 */
#include "Applications/imagetools/App_Application_ImageTool_BitConverter.h"
#include "Applications/imagetools/App_Application_ImageTool_Calculation.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_ManagerFaces.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Two channels: the arithmetic combines images that have a channel dimension.
const std::vector<documents_testing::SDimension> kPlane{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}};

// Adds image tool helpers to the application fixture, which supplies opening applications, reading
// and writing their data, and recording message boxes. Both Button lookups count only buttons
// visible under the application, so a null answer means "not offered to the operator" and tests
// may assert on it.
class ImageToolApplicationTest : public ApplicationManagerTest {
protected:
    // An experiment of 8 x 8 two-channel images whose window shows the first and is the active one.
    CModelExperiment& Experiment(const std::vector<std::pair<const wchar_t*, BYTE>>& images,
                                 int32_t bytes = 1) {
        // The list must not be empty, because its first entry becomes the selected image. The
        // images are added before the selection, which finds its image by name.
        CModelExperiment& experiment = AddExperiment();
        // The value is copied into the lambda by an init-capture, since C++17 does not let a
        // lambda capture a structured binding by name. The lambda ignores the byte's position, so
        // the image is uniform and checking one sample is enough.
        for (const auto& [name, value] : images)
            AddImage(experiment, name, kPlane, bytes, [value = value](uint64_t) { return value; });
        Window(experiment).SelectImage(images.front().first);
        Window(experiment).Activate();
        return experiment;
    }
    // Takes the experiment's first window. The experiment must already have one and its windows
    // object must be a CModelViews, as neither step is checked here.
    static CModelImageViewer& Window(CModelExperiment& experiment) {
        return *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    }
    // Tools name their sources by a path built from experiment and image, not by the bare image
    // name. The image must exist in the experiment.
    static CString PathOf(CModelExperiment& experiment, const wchar_t* name) {
        return CSpezExperimentsAnalyser::MakeImagePath(&experiment, ImageNamed(experiment, name));
    }
    // Counts sources and applied results alike, so a test compares it with the number of sources
    // to see whether a run added anything.
    static int ImageCount(CModelExperiment& experiment) {
        return experiment.GetImageCollection()->GetCount();
    }

    void WriteManager(uint32_t id, const CString& value) {
        manager->GetSubjectFullAccess()->SetValue(id, value);
    }
    // Visibility is asked relative to the application, so a button on a shown form counts even
    // while the application window itself is not on screen, and one on a hidden form does not.
    static QAbstractButton* Button(QWidget& app, UINT id) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (GetDlgCtrlID(*button) == id && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }
    // Matches the whole caption exactly, including case. Command buttons such as "Preview" and
    // "Apply" are found this way, the operation buttons by id.
    static QAbstractButton* Button(QWidget& app, const QString& text) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }
    // Stands for the whole picture only where the inputs are uniform. An image without samples
    // makes at() throw, which fails the test instead of reading past the end.
    static BYTE FirstSample(const CNDMultiDimImage& image) { return Samples(image).at(0); }
    // The image-with-image calculation opened on "First" with "Second" as its other image, the operation
    // chosen and its preview made; null when it does not open.
    CApp_Application_ImageTool_Calculation* PreviewTwoImages(CModelExperiment& experiment,
                                                             EITCalculationOperationTyp operation) {
        auto* app = Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageImageGray",
                                                                 PathOf(experiment, L"First"));
        if (app == nullptr)
            return nullptr;
        // The second image and the operation are written before the click, because the preview
        // works on the values present at that moment.
        Write(*app, L"Source_Image2", PathOf(experiment, L"Second"));
        Write(*app, L"Operation", operation);
        // click() calls the connected handlers directly, so callers read the preview straight
        // after this returns.
        Button(*app, QStringLiteral("Preview"))->click();
        return app;
    }
};

TEST_F(ImageToolApplicationTest, TheGreyArithmeticAddsTwoImagesInPreviewAndApplyAndRecordsItsMacro) {
    // 200 + 100 = 300 does not fit an eight-bit sample, so both preview and result must hold the
    // clipped 255. A sum that wrapped round would give 300 - 256 = 44.
    CModelExperiment& experiment = Experiment({{L"First", 200}, {L"Second", 100}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageImageGray", PathOf(experiment, L"First"));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<EITCalculationOperationTyp>(*app, L"Operation"), eITCAddition);
    // The button is looked up before it is used, so a missing one ends the test here instead of
    // dereferencing null on the next line.
    ASSERT_NE(Button(*app, 1456), nullptr);
    EXPECT_TRUE(Button(*app, 1456)->isChecked());
    EXPECT_EQ(Read<CString>(*app, L"Source_Image1"), PathOf(experiment, L"First"));
    Write(*app, L"Source_Image2", PathOf(experiment, L"Second"));

    // Preview: the result goes under the temporary handle, the experiment stays as it was.
    Button(*app, QStringLiteral("Preview"))->click();
    // The description holds the handle, not the image. The image manager turns the handle into the
    // image that is checked below.
    const SImageDescription preview = Read<SImageDescription>(*app, L"ViewerTempImageDescription");
    EXPECT_EQ(std::wstring(preview.name.GetString()).rfind(L"Temp_", 0), 0u);
    EXPECT_NE(preview.name, CString(L"Temp_0"));
    CNDMultiDimImage* shown = CApp_ImageManager::GetInstance()->GetImage(preview.firstReference);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(FirstSample(*shown), 255);
    // Still the two sources: the preview must not have joined the experiment.
    EXPECT_EQ(ImageCount(experiment), 2);
    EXPECT_TRUE(boxes.Shown().empty());
    // The "Result" view shows the preview's image.
    CApp_PreViewManager* views = app->GetPreviewManager();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->GetSelectedId(), CApp_PreViewManager::kResultId);
    ASSERT_NE(app->GetResultPreview(), nullptr);
    // Two slice dimensions are expected for an 8 x 8 image with two channels.
    EXPECT_EQ(app->GetResultPreview()->GetSliceDimensions().GetParamCount(), 2);
    views->GetViewerWindow()->RedrawNow();
    // Grabs the view anew on each call, so the same lambda serves before and after Apply. It
    // samples the centre, where the image is drawn.
    const auto centreOfResultView = [views] {
        const QImage picture = views->GetViewerWindow()->grab().toImage();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    };
    // Kept for the comparison after Apply: both runs make the same sums, so the view must end in
    // the same colour.
    const QColor previewed = centreOfResultView();
    const QImage previewPicture = views->GetViewerWindow()->grab().toImage();
    // The pixel near the corner stands for the background. If the centre had the same colour, the
    // later comparison would also pass on an empty view.
    EXPECT_NE(previewed, previewPicture.pixelColor(1, 1)) << "the view shows its blank background";
    QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
    EXPECT_TRUE(app->grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/imagetool-calculation-preview.png"));

    // Apply while recording: the clipped sums join the experiment and the run is recorded.
    CCommandDispatcher dispatcher;
    // The dispatcher lives on this test's stack. It is registered before recording starts and
    // replaced by null below, so that no pointer to it outlives the test.
    CCommandDispatcher::Register(&dispatcher);
    std::vector<CString> recorded;
    // The recorder holds a reference to the local vector and must be cleared before the test
    // returns. Returning true tells the caller the line was taken.
    CCommandLogic::SetMacroRecorder([&recorded](const CString& line) {
        recorded.push_back(line);
        return true;
    });
    GetCommandLogic()->StartRecording();
    // Read before the click, so the result is looked up under the name that stood when the run
    // began.
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    GetCommandLogic()->StopRecording();
    CCommandLogic::SetMacroRecorder({});
    CCommandDispatcher::Register(nullptr);
    CNDMultiDimImage* result = ImageNamed(experiment, output + L"_00");
    ASSERT_NE(result, nullptr) << output.GetString();
    EXPECT_EQ(FirstSample(*result), 255);
    // Checked first, because the loop below would pass without a single comparison on an empty
    // recording.
    ASSERT_FALSE(recorded.empty());
    // The command name is expected at index 1, so exactly one character stands before it in each
    // line.
    for (const CString& line : recorded)
        EXPECT_EQ(std::wstring(line.GetString()).find(L"ImageTool.Calculation."), 1u) << line.GetString();
    EXPECT_TRUE(app->isVisible());
    // Lets pending events, repaints among them, run before the view is grabbed.
    QApplication::processEvents();
    // The "Result" view shows the applied result (the same sums), not the blank of the run's start.
    EXPECT_EQ(centreOfResultView(), previewed);
    QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
    EXPECT_TRUE(app->grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/imagetool-calculation.png"));
}

TEST_F(ImageToolApplicationTest, TheSubtractionPreviewOfEightBitImagesRunsOverTheirRange) {
    // 200 - 50 = 150 stays within eight bits, so the difference appears unchanged and no clipping
    // hides a wrong operand order; 50 - 200 could not give 150 in an unsigned byte without an
    // absolute value.
    CModelExperiment& experiment = Experiment({{L"First", 200}, {L"Second", 50}});
    auto* app = PreviewTwoImages(experiment, eITCSubtraction);
    ASSERT_NE(app, nullptr);
    const SImageDescription preview = Read<SImageDescription>(*app, L"ViewerTempImageDescription");
    CNDMultiDimImage* shown = CApp_ImageManager::GetInstance()->GetImage(preview.firstReference);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(FirstSample(*shown), 150);
    // The preview's colour axis spans the value range of the image it shows.
    const CNDSampleDescription& samples = shown->GetDescription()->GetSampleDescription();
    // The range is that of the eight-bit type, 0 to 255, and not the one value 150 that the
    // uniform preview contains.
    EXPECT_EQ(samples.GetMinimum().GetValue(), 0.0);
    EXPECT_EQ(samples.GetMaximum().GetValue(), 255.0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ImageToolApplicationTest, AShownResultThatLeavesTheExperimentLeavesTheResultView) {
    // "Other" takes no part in the calculation. It is there to be removed first, as the control
    // case.
    CModelExperiment& experiment = Experiment({{L"First", 200}, {L"Second", 100}, {L"Other", 7}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageImageGray", PathOf(experiment, L"First"));
    ASSERT_NE(app, nullptr);
    Write(*app, L"Source_Image2", PathOf(experiment, L"Second"));
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    CNDMultiDimImage* result = ImageNamed(experiment, output + L"_00");
    ASSERT_NE(result, nullptr);
    // The handle is kept as a number because it can still be looked up after the image is gone,
    // when the result pointer may no longer be used.
    const LONG handle = Read<SImageDescription>(*app, L"ViewerTempImageDescription").firstReference;
    // After Apply the view refers to the very image in the experiment, not to a copy, which is why
    // removing that image matters to the view.
    ASSERT_EQ(CApp_ImageManager::GetInstance()->GetImage(handle), result);
    CApp_PreViewManager* views = app->GetPreviewManager();
    ASSERT_NE(views, nullptr);
    // Redraws before grabbing so the answer reflects the current state. The view counts as blank
    // when its centre has the colour of the pixel near its corner.
    const auto centreIsBackground = [views] {
        views->GetViewerWindow()->RedrawNow();
        const QImage picture = views->GetViewerWindow()->grab().toImage();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2) == picture.pixelColor(1, 1);
    };
    ASSERT_FALSE(centreIsBackground());

    // Another image leaving changes nothing shown.
    ASSERT_TRUE(experiment.RemoveImage(ImageNamed(experiment, L"Other"), true));
    EXPECT_EQ(Read<SImageDescription>(*app, L"ViewerTempImageDescription").firstReference, handle);
    EXPECT_FALSE(centreIsBackground());

    // From here on only the handle is used. The view's description must fall back to 0, the
    // manager must no longer know the handle, and the picture must be blank.
    ASSERT_TRUE(experiment.RemoveImage(result, true));
    EXPECT_EQ(Read<SImageDescription>(*app, L"ViewerTempImageDescription").firstReference, 0);
    EXPECT_EQ(CApp_ImageManager::GetInstance()->GetImage(handle), nullptr);
    EXPECT_TRUE(centreIsBackground());
    // The next run shows its own result again.
    Button(*app, QStringLiteral("Apply"))->click();
    // A new run must set a handle again, which shows that clearing the view did not cut it off
    // from later results.
    EXPECT_NE(Read<SImageDescription>(*app, L"ViewerTempImageDescription").firstReference, 0);
    EXPECT_FALSE(centreIsBackground());
}

TEST_F(ImageToolApplicationTest, AFailedCheckShowsTheErrorsAndLeavesTheFormsEnabled) {
    CModelExperiment& experiment = Experiment({{L"First", 1}});
    // The second image differs from the first in width, 16 against 8, and in channels, 1 against
    // 2, so the two cannot be combined sample by sample.
    AddImage(experiment, L"Wide", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 1}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageImageGray", PathOf(experiment, L"First"));
    ASSERT_NE(app, nullptr);
    Write(*app, L"Source_Image2", PathOf(experiment, L"Wide"));
    Button(*app, QStringLiteral("Apply"))->click();
    // Exactly one box is expected, and the size is asserted because the next lines index its first
    // entry.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Image Tool");
    EXPECT_NE(boxes.Shown()[0].text.find(L"Source Images Are Not Compatible"), std::wstring::npos);
    // The two sources and nothing else: the refused run left no partial result.
    EXPECT_EQ(ImageCount(experiment), 2);
    // A refused run must also end properly. Were the running state or the edit lock left set, the
    // operator could not correct the input and try again.
    EXPECT_FALSE(app->IsRunning());
    EXPECT_TRUE(Read<bool>(*app, L"ApplicationEditAllowed"));
    EXPECT_TRUE(Button(*app, QStringLiteral("Apply"))->isEnabled());
}

TEST_F(ImageToolApplicationTest, TheCancelButtonsReleaseDiscardsTheResultItsPressDoesNot) {
    CModelExperiment& experiment = Experiment({{L"Byte", 10}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageConstGray", PathOf(experiment, L"Byte"));
    ASSERT_NE(app, nullptr);
    QWidget* cancel = app->GetCancelForm()->GetButtonWindow();
    ASSERT_NE(cancel, nullptr);
    // With no run under way the cancel form stays hidden, though its button window already exists.
    EXPECT_FALSE(app->GetCancelForm()->isVisible());
    // Without a help entry of its own the button shows its command name.
    EXPECT_EQ(static_cast<QAbstractButton*>(cancel)->text(), QStringLiteral("Cancel"));
    // The events are posted, not sent, so they wait in the queue until the run handles events;
    // sending them would deliver them before Apply starts. The queue takes ownership of the event
    // made with new, so it is not deleted here.
    const auto post = [cancel](QEvent::Type type) {
        QCoreApplication::postEvent(cancel, new QMouseEvent(type, QPointF(2, 2), QPointF(2, 2),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    post(QEvent::MouseButtonPress);
    post(QEvent::MouseButtonRelease);
    Button(*app, QStringLiteral("Apply"))->click();
    // Only the source remains, so the run that met the queued release discarded its result. No
    // message box appears and editing is allowed again.
    EXPECT_EQ(ImageCount(experiment), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(Read<bool>(*app, L"ApplicationEditAllowed"));
    EXPECT_TRUE(app->GetPreviewForm()->isVisible());

    // This time only a press is queued. The result must exist afterwards, which shows that it is
    // the release that cancels.
    post(QEvent::MouseButtonPress);
    Button(*app, QStringLiteral("Apply"))->click();
    EXPECT_NE(ImageNamed(experiment, output + L"_00"), nullptr);
}

TEST_F(ImageToolApplicationTest, InvalidDataDisableTheCommandsAndEachResetPressCounts) {
    CModelExperiment& experiment = Experiment({{L"Byte", 10}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageConstGray", PathOf(experiment, L"Byte"));
    ASSERT_NE(app, nullptr);
    // Two rounds tell a counter from a flag: the value must read 1 and then 2.
    for (int presses = 1; presses <= 2; ++presses) {
        Button(*app, QStringLiteral("Reset"))->click();
        EXPECT_EQ(Read<int32_t>(*app, L"GlobalResetCount"), presses);
    }
    // The kind is changed directly on the image, past the application. The write that follows goes
    // through the application's own data, and the buttons are read only after it.
    ImageNamed(experiment, L"Byte")->GetDescription()->GetSampleDescription().SetKind(30);
    Write(*app, L"ConstValue", 3.0);
    for (const QString& text : {QStringLiteral("Preview"), QStringLiteral("Reset"), QStringLiteral("Apply")})
        EXPECT_FALSE(Button(*app, text)->isEnabled()) << text.toStdString();
}

// A longer name keeps the whole words that fit: the result's name shows no word cut.
TEST_F(ImageToolApplicationTest, OutputNamesAreFileNamesOfAtMost17CharactersOfWholeWords) {
    // Spaces become underscores, "&" becomes "And", and characters such as brackets, slashes and
    // quotes drop out. "Seventeen_letters" has exactly 17 characters and is kept.
    // "Maximum_Projection" would have 18, so it loses its last word. Only a single word too long
    // by itself is cut inside, at 17.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Gamma (1/x) & Co", L"Gamma_1x_And_Co"},
        {L"[x]:*|?\"\\", L"x"},
        {L"Maximum Projection", L"Maximum"},
        {L"Rotating Average Projection", L"Rotating_Average"},
        {L"A very long tool name indeed", L"A_very_long_tool"},
        {L"Seventeen letters word", L"Seventeen_letters"},
        {L"Unbrokenwordlongerthanseventeen", L"Unbrokenwordlonge"},
    };
    for (const auto& [shortName, expected] : cases)
        EXPECT_EQ(CApp_Application_ImageTool::MakeOutputFileName(shortName).Str(), expected);
}

TEST_F(ImageToolApplicationTest, TheLogicalConstantIsHeldWithinTheDepthOfItsSource) {
    CModelExperiment& experiment = Experiment({{L"Byte", 1}});
    AddImage(experiment, L"Word", kPlane, 2);
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__LogicalImageConst", PathOf(experiment, L"Byte"));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<EITCalculationOperationTyp>(*app, L"Operation"), eITCAND);
    // The limit is the largest value of the source's depth: 2^8 - 1 = 255 for one byte.
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"MaxConstValue"), 255.0);
    // One value above the range, one below it and one inside: 300 is held at 255, -5 at 0, and 17
    // passes unchanged.
    const std::vector<std::pair<double, double>> cases{{300, 255}, {-5, 0}, {17, 17}};
    for (const auto& [entered, kept] : cases) {
        Write(*app, L"ConstValue", entered);
        EXPECT_DOUBLE_EQ(Read<double>(*app, L"ConstValue"), kept) << entered;
    }
    Write(*app, L"Source_Image", PathOf(experiment, L"Word"));
    // The limit follows a change of source. For the two-byte image it is 4095 = 2^12 - 1, the top
    // of twelve bits, and not the 65535 that two bytes could hold.
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"MaxConstValue"), 4095.0);
}

TEST_F(ImageToolApplicationTest, AnArithmeticConstantIsNotClamped) {
    CModelExperiment& experiment = Experiment({{L"Byte", 1}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageConstGray", PathOf(experiment, L"Byte"));
    ASSERT_NE(app, nullptr);
    // 10000 lies far above the 255 of the one-byte source, so a clamp like that of the logical
    // tool would show here.
    Write(*app, L"ConstValue", 10000.0);
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"ConstValue"), 10000.0);
    EXPECT_EQ(Read<EITCalculationOperationTyp>(*app, L"Operation"), eITCAddition);
}

TEST_F(ImageToolApplicationTest, TheLogicalLeafOffersOnlyTheBitwiseOperations) {
    CModelExperiment& experiment = Experiment({{L"First", 1}, {L"Second", 2}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__LogicalImageImage", PathOf(experiment, L"First"));
    ASSERT_NE(app, nullptr);
    // In the grey arithmetic tool this button is the checked one for addition. Null here means it
    // is not visible, whether or not it exists on the form.
    EXPECT_EQ(Button(*app, 1456), nullptr);
    EXPECT_EQ(Button(*app, 1211), nullptr);
    ASSERT_NE(Button(*app, 1464), nullptr);
    EXPECT_TRUE(Button(*app, 1463)->isChecked());
    // Clicking the button must change the tool's data, so this covers the path from form to data,
    // where other tests write the operation directly.
    Button(*app, 1464)->click();
    EXPECT_EQ(Read<EITCalculationOperationTyp>(*app, L"Operation"), eITCOR);
}

TEST_F(ImageToolApplicationTest, TheWorldLeafShowsOnlyTheAbsoluteValueBoxAndScaledArithmetic) {
    CModelExperiment& experiment = Experiment({{L"First", 1}, {L"Second", 2}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageImageWorld", PathOf(experiment, L"First"));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<EITCalculationArithmeticTyp>(*app, L"ArithmethicTyp"), EITCalculationArithmeticTyp(1));
    // As with the logical tool, these ids need only be invisible; the lookup does not tell a
    // hidden button from an absent one.
    EXPECT_EQ(Button(*app, 1211), nullptr);
    EXPECT_EQ(Button(*app, 1212), nullptr);
}

TEST_F(ImageToolApplicationTest, AnEditStartsOnePreviewAfterNineStableTicks) {
    CModelExperiment& experiment = Experiment({{L"Byte", 10}});
    auto* app =
        Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageConstGray", PathOf(experiment, L"Byte"));
    ASSERT_NE(app, nullptr);
    // Calls the timer handler directly, so the test counts ticks and does not depend on real time.
    const auto tick = [app] { app->OnTimer(CApp_ApplicationFrameWnd::kTimerId); };
    const auto previewName = [app] {
        return Read<SImageDescription>(*app, L"ViewerTempImageDescription").name;
    };
    Write(*app, L"ApplicationAutoPrev", true);
    Write(*app, L"ConstValue", 5.0);
    for (int i = 0; i < 5; ++i)
        tick();
    // An edit among the ticks starts the count again.
    Write(*app, L"ConstValue", 6.0);
    // Five ticks came before the second edit and nine follow it. Without a restart the count would
    // have reached fourteen and a preview would already exist.
    for (int i = 0; i < 9; ++i)
        tick();
    EXPECT_EQ(previewName(), CString());
    // The tenth tick after the edit starts the preview: nine pass with the data unchanged and the
    // next one acts.
    tick();
    const CString first = previewName();
    EXPECT_FALSE(first.IsEmpty());
    // Twice the ticks a preview needs, with no edit among them. The name must stay the same, so
    // one edit leads to one preview.
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(previewName(), first);

    // Invalid data start none: the source is no longer raw grey data.
    ImageNamed(experiment, L"Byte")->GetDescription()->GetSampleDescription().SetKind(30);
    Write(*app, L"ConstValue", 7.0);
    // Confirms that the data count as invalid before the ticks run, so the unchanged name below is
    // due to the check and not to a missed edit.
    EXPECT_FALSE(Read<bool>(*app, L"ApplicationDataIsValidAndEditAllowedID"));
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(previewName(), first);
}

TEST_F(ImageToolApplicationTest, AResetRestoresTheDefaultsKeepsTheImagesAndClearsTheResult) {
    CModelExperiment& experiment = Experiment({{L"First", 200}, {L"Second", 100}});
    // Maximum differs from the default addition, so the reset has something to restore. The
    // preview gives it a result to clear.
    auto* app = PreviewTwoImages(experiment, eITCMaximum);
    ASSERT_NE(app, nullptr);
    ASSERT_FALSE(Read<SImageDescription>(*app, L"ViewerTempImageDescription").name.IsEmpty());
    Button(*app, QStringLiteral("Reset"))->click();
    EXPECT_EQ(Read<EITCalculationOperationTyp>(*app, L"Operation"), eITCAddition);
    // Both source paths survive: a reset touches the settings but not the choice of images.
    EXPECT_EQ(Read<CString>(*app, L"Source_Image1"), PathOf(experiment, L"First"));
    EXPECT_EQ(Read<CString>(*app, L"Source_Image2"), PathOf(experiment, L"Second"));
    EXPECT_EQ(Read<SImageDescription>(*app, L"ViewerTempImageDescription").name, CString());
    EXPECT_TRUE(Button(*app, 1456)->isChecked());
}

TEST_F(ImageToolApplicationTest, TheBitConverterShowsTheSourceDepthAndMakesAnEightBitImage) {
    CModelExperiment& experiment = AddExperiment();
    // Even bytes are 0xFF and odd ones 0x0F, so each two-byte sample, low byte first, is 0x0FFF =
    // 4095, the largest twelve-bit value.
    CNDMultiDimImage& source = AddImage(experiment, L"Twelve", kPlane, 2,
                                        [](uint64_t byte) { return BYTE(byte % 2 ? 0x0F : 0xFF); });
    // Set before the tool opens, because the tool is expected to show this depth and not the
    // sixteen bits of its storage.
    source.GetDescription()->SetBitsPerSample(12);
    Window(experiment).SelectImage(L"Twelve");
    Window(experiment).Activate();
    auto* app =
        Open<CApp_Application_ImageTool_BitConverter>(L"__BitConverter", PathOf(experiment, L"Twelve"));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<int32_t>(*app, L"Resolution"), 12);
    // The depth must reach the operator as well as the data, so the label is found by its control
    // id and its text compared.
    QLabel* bits = nullptr;
    for (QLabel* label : app->findChildren<QLabel*>())
        if (GetDlgCtrlID(*label) == 1759)
            bits = label;
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->text(), QStringLiteral("12"));
    // The converter has no preview at all, neither form nor button, while Apply is still offered.
    EXPECT_EQ(app->GetPreviewForm(), nullptr);
    EXPECT_EQ(Button(*app, QStringLiteral("Preview")), nullptr);
    EXPECT_NE(Button(*app, QStringLiteral("Apply")), nullptr);
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    CNDMultiDimImage* result = ImageNamed(experiment, output + L"_00");
    ASSERT_NE(result, nullptr) << output.GetString();
    EXPECT_EQ(result->GetDescription()->GetBitsPerSample(), 8);
    QApplication::processEvents();
    QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
    EXPECT_TRUE(app->grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/imagetool-bitconverter.png"));
}

// Instrument scans of one channel, and planes without a channel dimension, add like two-channel images.
TEST_F(ImageToolApplicationTest, SingleChannelImagesAndPlanesAddThroughTheApplication) {
    // These shapes differ from the fixture's two-channel plane, so the experiment is built by hand
    // here, in the same order: images, selection, activation.
    const std::vector<std::vector<documents_testing::SDimension>> shapes{
        {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}}, {{NDKind::X, 8}, {NDKind::Y, 8}}};
    for (const auto& shape : shapes) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"First", shape, 1, [](uint64_t) { return BYTE(200); });
        AddImage(experiment, L"Second", shape, 1, [](uint64_t) { return BYTE(30); });
        Window(experiment).SelectImage(L"First");
        Window(experiment).Activate();
        auto* app = Open<CApp_Application_ImageTool_Calculation>(L"__ArithImageImageGray",
                                                                 PathOf(experiment, L"First"));
        ASSERT_NE(app, nullptr);
        Write(*app, L"Source_Image2", PathOf(experiment, L"Second"));
        const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
        Button(*app, QStringLiteral("Apply"))->click();
        CNDMultiDimImage* result = ImageNamed(experiment, output + L"_00");
        ASSERT_NE(result, nullptr) << shape.size();
        // 8 x 8 x 1 and 8 x 8 both give 64 samples, so one expectation serves both shapes.
        EXPECT_EQ(Samples(*result).size(), 64u);
        // 200 + 30 = 230 stays below 255, so this checks the plain sum without clipping.
        EXPECT_EQ(FirstSample(*result), 230);
        EXPECT_TRUE(boxes.Shown().empty());
        // The applications are reset and the queued GUI work is run before the next shape opens
        // its own, so the app pointer is good for this pass only.
        manager->ResetApplications();
        queue->Drain();
    }
}

} // namespace
