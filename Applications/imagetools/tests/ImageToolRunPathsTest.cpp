// The image-tool run's side roads on a tool that warns before it runs and whose runs the macro language
// records only as plain values: the warning box's OK runs on and its Cancel ends the run untouched; an
// apply while recording reports that no macro lines could be made and records the notice line; a run
// that throws leaves nothing of its own behind.

#include "Applications/imagetools/App_Application_ImageTool.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"

#include "Applications/core/App_PreViewManager.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/imagetool_forms/ImageToolFormTemplates.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/imagetool/ModelImageTool.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/arithmetic/core/NDILToolCPConstCalculation.h"
#include "imagetools/framework/ImageToolDescriptorSupport.h"
#include "numerics/ImageTool_PSF_Generator.h"

#include <QAbstractButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks what an image tool application does around a run: warnings, macro recording, switching of
// views and exceptions. A tool made for the test is registered under the PSF generator's class
// name and id before the base fixture sets up, and the generator's own factory is put back after
// tear-down. Validation raises two warnings, so a press of Apply or Preview goes through a message
// box whose answer the test sets beforehand. Outcomes are read from the number of images, the
// recorded boxes and the list of finished runs.
constexpr int32_t kToolId = CImageTool_PSF_Generator::kToolId;

// A stand-in for the PSF generator, in its place while a test of this fixture runs: it warns twice, then
// adds 1.
class CWarningTool : public CImageToolOperation {
public:
    // InitParameters is called here because virtual calls made in the base constructor would not
    // yet reach this class's overrides. The name given to the base turns up again in the recorded
    // macro notice.
    CWarningTool() : CImageToolOperation(kToolId, L"WarningTool") { InitParameters(); }

protected:
    bool RegisterParameters() override {
        // Ties the parameter to m_source, which ValidateParameters reads to find the image.
        AddParameter(L"Source_Image", CString(), &m_source);
        return true;
    }
    // Resolves the source and keeps it for Execute, so it has to run first. The warnings are added
    // in either case; only a missing image makes the validation fail.
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) override {
        m_image = GetSourceImage(analyser, m_source, L"Source_Image", true);
        AddWarning(L"Memory", L"The result image is very large !");
        AddWarning(L"Size: large", L"check it");
        return m_image != nullptr;
    }
    bool Execute(CImageToolResult& result) override {
        CNDILToolCPConstCalculation tool;
        // A named object, so the source stays attached to the tool until the result has been taken
        // at the end of the function.
        const CSingleSource source(tool, m_image);
        SConstCalculationParameters parameters;
        parameters.constants = {1};
        tool.SetParameters(parameters);
        PrepareTool(tool);
        tool.Run();
        return TakeResultImage(result, tool);
    }

private:
    CString m_source;
    // Not owned; the image belongs to its experiment.
    CNDMultiDimImage* m_image = nullptr;
};

// A small application around the tool, with preview, reset and apply forms, that notes how each
// run ended.
class CWarningToolApplication : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        SAppDescription() : CApp_Application_ImageTool::SAppDescription(L"__WarningTool") {}
        CApp_Application* CreateApplication() const override { return new CWarningToolApplication(*this); }
        // The shared id links the application to the operation registered in the generator's
        // place.
        int GetOperationId() const override { return kToolId; }
    };

    explicit CWarningToolApplication(const SAppDescription& description)
        : CApp_Application_ImageTool(description, true) {
        // The parameter must exist before SetupToolParameters and CreateApplicationForms run, as
        // both pass its id on; the image rule and the source preview thus work on the same
        // description.
        m_sourceDescriptionId = GetOwnSubject().AddParamTyped(L"ViewerImageDescription", SImageDescription{});
    }

    using CApp_Application_ImageTool::MeasureFormSize;
    // One entry per run reported as ended, true for success. A run that stops before that point
    // leaves no entry.
    std::vector<bool> finished;

protected:
    bool SetupToolParameters() override {
        const uint32_t source = ParamId(L"Source_Image");
        GetParamValidator().AddImageRule(source, true, 0, 0, false, 0, m_sourceDescriptionId);
        BindSourceImage(source);
        // An id of 0 means the operation has no such parameter, and the setup is reported as
        // failed.
        return source != 0;
    }
    bool CreateApplicationForms() override {
        AddPreviewForms(false);
        AddResetApplyForm();
        return CreateSourcePreview(nullptr, m_sourceDescriptionId, true);
    }
    void OnOperationFinished(bool succeeded) override { finished.push_back(succeeded); }

private:
    uint32_t m_sourceDescriptionId = 0;
};

class ImageToolRunPathsTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        // Before the image-tool model lists its operations.
        CImageToolOperationRegistry::Register(
            CImageTool_PSF_Generator::kClassName,
            [](const SImageToolContext&) { return std::make_unique<CWarningTool>(); });
        ApplicationManagerTest::SetUp();
        experiment = &AddExperiment();
        CNDMultiDimImage& image = AddImage(*experiment, L"Scan", {{NDKind::X, 8}, {NDKind::Y, 8}}, 1,
                                           [](uint64_t) { return BYTE(5); });
        // The source is selected before the application opens, so the tool starts with valid data.
        WriteManager(manager->GetParamIds().documentTreeSel,
                     CSpezExperimentsAnalyser::MakeImagePath(experiment, &image));
        manager->SelectApplication(&description);
        // The application is fetched only after the queued messages have been delivered.
        Deliver();
        app = dynamic_cast<CWarningToolApplication*>(manager->GetCurrentApplication());
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override {
        // The base closes the application while the test's tool is still registered. Only then
        // does the generator's factory return, as the registry is shared and later tests would
        // otherwise get the warning tool.
        ApplicationManagerTest::TearDown();
        CImageToolOperationRegistry::Register(
            CImageTool_PSF_Generator::kClassName, [](const SImageToolContext& context) {
                return std::make_unique<CImageTool_PSF_Generator>(context.cacheFolder);
            });
    }
    // Clicks the first visible button with the text and leaves. click() runs the handlers before
    // it returns, so the tests can check results right after it.
    void Press(const QString& text) {
        for (QAbstractButton* button : app->findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(app))
                return button->click();
        ADD_FAILURE() << text.toStdString();
    }
    // Starts at 1, the source image added in SetUp.
    int ImageCount() const { return experiment->GetImageCollection()->GetCount(); }

    // The manager gets the address of this description, so it is a member and lives on through
    // TearDown.
    CWarningToolApplication::SAppDescription description;
    CModelExperiment* experiment = nullptr;
    CWarningToolApplication* app = nullptr;
};

TEST_F(ImageToolRunPathsTest, TheWarningsCancelEndsTheRunUntouchedItsOKRunsOn) {
    // Set before the press, because the box is answered while the click is still being handled.
    boxes.Answer(IDCANCEL);
    Press(QStringLiteral("Apply"));
    // Both warnings are gathered in one box. "Memory" has no colon and gets one, while "Size:
    // large" already has its own and is joined by a blank alone.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Warning !");
    // A colon after the label's first character joins it to its text with a blank.
    EXPECT_EQ(boxes.Shown()[0].text, L"Memory: The result image is very large !\r\nSize: large check it\r\n");
    EXPECT_EQ(ImageCount(), 1);
    // A cancelled run is not reported as a failed one; that would have left a false entry.
    EXPECT_TRUE(app->finished.empty());
    EXPECT_FALSE(app->IsRunning());
    bool editable = false;
    app->GetOwnSubject().GetValueByName(L"ApplicationDataIsValidAndEditAllowedID", editable);
    EXPECT_TRUE(editable);

    boxes.Answer(IDOK);
    Press(QStringLiteral("Apply"));
    EXPECT_EQ(ImageCount(), 2);
    EXPECT_EQ(app->finished, std::vector<bool>{true});
}

TEST_F(ImageToolRunPathsTest, AnApplyWhileRecordingWithoutMacroLinesSaysSoAndRecordsTheNotice) {
    boxes.Answer(IDOK);
    CCommandDispatcher dispatcher;
    // The dispatcher and the recorded lines are locals, so both the registration and the recorder
    // are cleared below before they go out of scope.
    CCommandDispatcher::Register(&dispatcher);
    std::vector<CString> recorded;
    CCommandLogic::SetMacroRecorder([&recorded](const CString& line) {
        recorded.push_back(line);
        return true;
    });
    GetCommandLogic()->StartRecording();
    Press(QStringLiteral("Apply"));
    GetCommandLogic()->StopRecording();
    CCommandLogic::SetMacroRecorder({});
    CCommandDispatcher::Register(nullptr);
    EXPECT_EQ(ImageCount(), 2);
    // The warning comes first, then the report about the macro lines; the image is made all the
    // same.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].caption, L"Image Tool macro line factory");
    EXPECT_EQ(boxes.Shown()[1].text, L"Can't create macro lines");
    ASSERT_EQ(recorded.size(), 1u);
    // Searches within the line, as other text may surround the notice. The leading apostrophe
    // makes it a comment in a Basic macro.
    EXPECT_NE(std::wstring(recorded[0].GetString())
                  .find(L"' The macro interface of WarningTool is not implemented."),
              std::wstring::npos)
        << recorded[0].GetString();

    // Without recording nothing is said.
    Press(QStringLiteral("Apply"));
    // Two boxes from the recorded run plus one warning from this one.
    EXPECT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[2].caption, L"Warning !");
}

TEST_F(ImageToolRunPathsTest,
       TheSourceShowsInThePreviewViewARunInTheResultViewAndAResetBringsThePreviewBack) {
    CApp_PreViewManager* views = app->GetPreviewManager();
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->GetEntries().size(), 2u);
    EXPECT_EQ(views->GetEntries()[0].title, CString(L"Preview"));
    EXPECT_EQ(views->GetEntries()[1].title, CString(L"Result"));
    EXPECT_EQ(views->GetSelectedId(), CApp_PreViewManager::kPreviewId);
    // The form column keeps its room: the views begin right of it.
    EXPECT_GT(views->x(), 100);

    // A preview raises the warnings as well, so it needs the OK too.
    boxes.Answer(IDOK);
    Press(QStringLiteral("Preview"));
    EXPECT_EQ(views->GetSelectedId(), CApp_PreViewManager::kResultId);
    EXPECT_EQ(ImageCount(), 1);
    Press(QStringLiteral("Reset"));
    EXPECT_EQ(views->GetSelectedId(), CApp_PreViewManager::kPreviewId);
}

TEST_F(ImageToolRunPathsTest, AFormsMeasuredSizeShowsItWhole) {
    // Starts at zero, so a size that was never written fails the checks below.
    SIZE size{0, 0};
    ASSERT_TRUE(CWarningToolApplication::MeasureFormSize(ImageToolFormTemplates::kBitConverter, size));
    EXPECT_GT(size.cx, 100);
    EXPECT_GT(size.cy, 50);
    // The number 1 names no form template, so there is nothing to measure and the call must return
    // false.
    EXPECT_FALSE(CWarningToolApplication::MeasureFormSize(1, size));
}

} // namespace

TEST_F(ImageToolRunPathsTest, ARunThatThrowsWhileRecordingLeavesNoControlBehindAndTheNextApplyRuns) {
    boxes.Answer(IDOK);
    CCommandDispatcher dispatcher;
    CCommandDispatcher::Register(&dispatcher);
    // The exception is thrown where the macro line is handed over, in the middle of the apply.
    CCommandLogic::SetMacroRecorder(
        [](const CString&) -> bool { throw std::runtime_error("the macro could not be written"); });
    GetCommandLogic()->StartRecording();
    // Calls OnApply directly instead of pressing the button, since Qt does not support exceptions
    // passing through its signal delivery. EXPECT_THROW catches it, so the clean-up below still
    // runs.
    EXPECT_THROW(app->OnApply(false), std::runtime_error);
    GetCommandLogic()->StopRecording();
    CCommandLogic::SetMacroRecorder({});
    CCommandDispatcher::Register(nullptr);
    EXPECT_FALSE(app->IsRunning());

    // The next run notifies the observers of the application and reaches the model's controls: none may be
    // the thrown run's.
    Press(QStringLiteral("Apply"));
    // The source, the image the thrown run had already stored, and the one from this Apply.
    EXPECT_EQ(ImageCount(), 3);
    // Only the second run is listed; the thrown one never reported an end.
    EXPECT_EQ(app->finished, std::vector<bool>{true});
    CModelImageTool* model = CApp_Application_ImageTool::GetModel();
    ASSERT_NE(model, nullptr);
    // Runs the model itself once more, without the application's buttons; Prepare has to succeed
    // before Execute.
    ASSERT_TRUE(model->Prepare());
    EXPECT_TRUE(model->Execute(false));
}
