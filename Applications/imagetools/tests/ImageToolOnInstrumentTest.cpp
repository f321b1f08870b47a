// The operator's road to an image tool in the main frame on the simulated instrument: a scan, the
// processing group chosen as the tree of operations chooses it, the chooser's thumbnails clicked down to
// the constant arithmetic, Apply, and the result in the scan's experiment.

#include "Applications/imagetool_forms/App_Application_ImageToolSelection.h"
#include "Applications/imagetools/App_Application_ImageTool_Calculation.h"
#include "Applications/imagetools/App_Application_ImageTool_FreeProjection.h"
#include "Applications/imagetools/App_Application_ImageTool_PSF.h"
#include "Applications/imagetools/App_Application_ImageTool_Seeding.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_FreeProjection.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "Applications/imagetools/tests/FormItems.h"
#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagetool/ModelImageTool.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/core/CommandLogic.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/Objective.h"
#include "foundation/LVariant.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "numerics/PSFCalculator.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "shell/views/GLPreviewWindows.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "workspace/documents/ThumbnailWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Drives the main frame over a simulated instrument and checks what image tools do with freshly
// scanned images. The fixture brings up the type library, the message queue, the image manager,
// the application model and finally the frame, and TearDown waits for running work before it takes
// them down, frame first. A test scans through the toolbar or ScanStack, turns the stored image
// into a tree path and writes that path into the manager's subject; OpenPath or Click then brings
// up the tool. Scans and application changes arrive as queued messages, so state that depends on
// them is read only after DrainUntil has seen it.
class ImageToolOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    ImageToolOnInstrumentTest() : SimulatedInstrumentTest(u"Quorvel") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        // Paired with UnregisterTypeLibrary in TearDown, so the registration does not outlast the
        // test.
        RegisterMirellTypeLibrary();
        // The axes join the device tree before Initialize, so the instrument already has them when
        // it starts up.
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        // The queue becomes the process-wide main queue before the model and the frame exist, so
        // whatever they post during start-up already lands in it. TearDown sets the main queue
        // back to null.
        platform::GuiQueue::SetMain(queue);
        // The program makes the image manager at start-up.
        CApp_ImageManager::CreateInstance();
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();
        frame = ShownMainFrame(Root());
        // A fatal failure in SetUp skips the test body, yet gtest still runs TearDown; that is why
        // TearDown checks the frame before closing it.
        ASSERT_NE(frame, nullptr);
        // A fixed size gives the forms the same room in each run and the saved pictures the same
        // dimensions.
        frame->resize(1200, 900);
    }
    void TearDown() override {
        // Scan and jobs must be idle before anything is taken down, as they still work on the
        // model. EXPECT rather than ASSERT lets the clean-up below go on even when the wait times
        // out.
        EXPECT_TRUE(
            DrainUntil([this] { return !app->GetScanner()->IsScanRunning() && !app->GetJobs()->IsBusy(); }));
        if (frame)
            frame->OnClose();
        // The frame goes while the model and the queue are still up. Left to the fixture's
        // destructor, it would die after both had been shut down.
        frame.reset();
        CCommandManager::SetTableRows({});
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        // Cleared only after the model's DeInitialize, so the main queue pointer stays set during
        // the shutdown.
        platform::GuiQueue::SetMain(nullptr);
        // The image manager and the lookup tables are process-wide instances; dropping them keeps
        // one test's state out of the next.
        CApp_ImageManager::DestroyInstance();
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // Delivers messages in up to 20 slices of one second and returns as soon as the condition
    // holds, so a wait lasts about 20 seconds at most. The condition is evaluated many times and
    // must tolerate that. False means the time ran out; the caller decides whether that ends the
    // test.
    static bool DrainUntil(const std::function<bool()>& done) {
        for (int slice = 0; slice < 20; ++slice)
            if (platform::DeliverMessagesUntil(done, 1s))
                return true;
        return false;
    }
    CApp_ApplicationManager& Manager() const { return *frame->GetApplicationManager(); }
    // Null both when no application is open and when the open one is of another type, so the call
    // can be polled while the manager switches.
    template <class App> App* Current() const {
        return dynamic_cast<App*>(Manager().GetCurrentApplication());
    }
    // Clicks the chooser's thumbnail of the tree id and waits for the manager to follow.
    template <class App> App* Click(const wchar_t* treeId) {
        CApp_Application_ImageToolSelection* chooser = Current<CApp_Application_ImageToolSelection>();
        // Click returns a value, and gtest's ASSERT macros work only in functions returning void;
        // hence EXPECT followed by an explicit return of null, which the callers assert on.
        EXPECT_NE(chooser, nullptr) << treeId;
        if (!chooser)
            return nullptr;
        CWnd_ImagePreView_ToolPreview& grid = *chooser->GetToolPreview();
        // Two lookups: the tree id gives the preview's entry id, and that gives the thumbnail
        // window to click.
        CThumbnailWnd* thumbnail = grid.FindThumbnail(grid.FindEntryId(treeId));
        EXPECT_NE(thumbnail, nullptr) << treeId;
        if (!thumbnail)
            return nullptr;
        QTest::mouseClick(thumbnail, Qt::LeftButton);
        // The thumbnail's command reaches the chooser through Qt's queue.
        QCoreApplication::sendPostedEvents();
        App* opened = nullptr;
        // The type alone is not enough. Going from one group to a subgroup keeps a chooser open,
        // so Current would succeed before the manager has moved; the selected path must end in the
        // clicked id as well.
        EXPECT_TRUE(DrainUntil([&] {
            opened = Current<App>();
            CString path;
            Manager().GetSubject().GetValue(Manager().GetParamIds().applicationTreeSel, path);
            // Compares only the tail of the path. For "__Arithmetics" these are 13 characters; a
            // path ending in "__ConstantArithmetics" yields "ntArithmetics" there and does not
            // match. A path shorter than the id is returned whole by Right and fails too.
            return opened && path.Right(CString(treeId).GetLength()) == treeId;
        })) << treeId;
        return opened;
    }

    // A z-stack of the sections through the series command; its path in the experiment tree.
    CString ScanStack(int32_t sections) {
        CModelScanner& scanner = *app->GetScanner();
        scanner.SetScanMode(L"xyz");
        scanner.SetSections(sections);
        // Called before the command starts the scan, so that even a scan that ends quickly is
        // noticed.
        scanner.PrepareWaitForScanEnd();
        // The command logic takes over the new command; nothing here deletes it.
        GetCommandLogic()->ExecuteAndRelease(new CCmdScanSeries);
        bool finished = false;
        EXPECT_TRUE(DrainUntil([&] {
            // Latches the end of the jobs. The condition runs again and again, and once
            // WaitForFinished has returned true it is not asked any more, while the scanner may
            // still need further messages to stop.
            finished = finished || app->GetJobs()->WaitForFinished();
            return finished && !scanner.IsScanRunning();
        }));
        // Looks at the first image of the first experiment, so the path belongs to the new stack
        // only if nothing was scanned before it in the same test.
        CModelExperiment* experiment = app->GetExperiments()->GetExperiment(0);
        // An empty path reports the failure; callers check it with IsEmpty before they go on.
        if (!experiment || experiment->GetImageCollection()->GetCount() < 1)
            return CString();
        return CSpezExperimentsAnalyser::MakeImagePath(
            experiment, experiment->GetImageCollection()->GetAt(0)->AsMultiDimImage());
    }
    // The application of the tree path, opened as the tree of operations opens it.
    template <class App> App* OpenPath(const CString& source, const wchar_t* path) {
        // The document is selected before the application, so the tool finds its source when it
        // opens.
        Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().documentTreeSel, source);
        Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().applicationTreeSel, CString(path));
        // Waits for the type only, not for the path. If an application of the same type were
        // already open, this would return at once with that one.
        EXPECT_TRUE(DrainUntil([&] { return Current<App>() != nullptr; })) << path;
        return Current<App>();
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    // Not owned here: GetInstance hands out the shared model, and TearDown ends it with
    // DeInitialize and Disconnect.
    CModelApplication* app = nullptr;
    std::unique_ptr<CFrameMain> frame;
};

TEST_F(ImageToolOnInstrumentTest, AScanIsRaisedByAConstantThroughTheChooserAndTheResultJoinsItsExperiment) {
    app->GetScanner()->PrepareWaitForScanEnd();
    QTest::mouseClick(ToolBarButton(*frame, CFrameMain::kCommandScanSingle), Qt::LeftButton);
    bool finished = false;
    ASSERT_TRUE(DrainUntil([&] {
        finished = finished || app->GetJobs()->WaitForFinished();
        return finished && !app->GetScanner()->IsScanRunning();
    }));
    CModelExperiment* experiment = app->GetExperiments()->GetExperiment(0);
    ASSERT_NE(experiment, nullptr);
    // The count of one is the baseline for the rest of the test: it must stay 1 after the preview
    // and become 2 after Apply.
    ASSERT_EQ(experiment->GetImageCollection()->GetCount(), 1);
    CNDMultiDimImage* scan = experiment->GetImageCollection()->GetAt(0)->AsMultiDimImage();
    const CString scanPath = CSpezExperimentsAnalyser::MakeImagePath(experiment, scan);

    // The experiment tree names the scan; the tree of operations chooses the processing group.
    Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().documentTreeSel, scanPath);
    // This path names a group and not a tool, so the manager answers with the chooser.
    Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().applicationTreeSel,
                                               Manager().GetTree().GetProcessingPath());
    ASSERT_TRUE(DrainUntil([&] { return Current<CApp_Application_ImageToolSelection>() != nullptr; }));
    // The first two clicks go down through groups and stay in the chooser; the third reaches a
    // leaf and opens the calculation tool.
    ASSERT_NE(Click<CApp_Application_ImageToolSelection>(L"__Arithmetics"), nullptr);
    ASSERT_NE(Click<CApp_Application_ImageToolSelection>(L"__ConstantArithmetics"), nullptr);
    auto* tool = Click<CApp_Application_ImageTool_Calculation>(L"__ArithImageConstGray");
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());

    CString source;
    tool->GetOwnSubject().GetValueByName(L"Source_Image", source);
    // The test never sets the source on the tool; it must have come from the document selected in
    // the tree.
    EXPECT_EQ(source, scanPath);
    ASSERT_TRUE(tool->GetOwnSubject().SetValueByName(L"ConstValue", 100.0));
    // Setting a value on the subject only marks the change; Update passes it on to the observers
    // before the button is pressed.
    tool->GetOwnChangeManager().Update();
    // Read before Apply, so the result's name is compared with the one the run was given. The
    // stored image carries that name with "_00" added.
    CString output;
    tool->GetOwnSubject().GetValueByName(L"ImageTool_OutputFileName", output);
    // Finds a button by its text among those not hidden within the tool, so a hidden twin is
    // passed over. It is looked up afresh at each use and no pointer is kept across a run.
    const auto button = [tool](const QString& text) -> QAbstractButton* {
        for (QAbstractButton* candidate : tool->findChildren<QAbstractButton*>())
            if (candidate->text() == text && candidate->isVisibleTo(tool))
                return candidate;
        return nullptr;
    };
    // The preview shows the raised scan in the "Result" view and adds nothing.
    ASSERT_NE(button(QStringLiteral("Preview")), nullptr);
    QTest::mouseClick(button(QStringLiteral("Preview")), Qt::LeftButton);
    // Checked straight after the click without delivering messages, so this and the following
    // checks need the preview run to be over when the click returns.
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), 1);
    ASSERT_NE(tool->GetPreviewManager(), nullptr);
    EXPECT_EQ(tool->GetPreviewManager()->GetSelectedId(), CApp_PreViewManager::kResultId);
    ASSERT_NE(tool->GetResultPreview(), nullptr);
    // A single scan has only x and y to show, hence two slice dimensions.
    EXPECT_EQ(tool->GetResultPreview()->GetSliceDimensions().GetParamCount(), 2);
    // Paints at once, so the saved picture holds the result and not a paint still pending.
    tool->GetPreviewManager()->GetViewerWindow()->RedrawNow();
    form_items::SaveArtifact(*frame, "imagetool-road-preview.png");

    ASSERT_NE(button(QStringLiteral("Apply")), nullptr);
    QTest::mouseClick(button(QStringLiteral("Apply")), Qt::LeftButton);
    ASSERT_TRUE(DrainUntil([&] { return experiment->GetImageCollection()->GetCount() == 2; }));

    // Results are appended: the scan stays at index 0 and the new image follows at 1.
    CNDAImage* result = experiment->GetImageCollection()->GetAt(1);
    EXPECT_EQ(result->GetName(), output + L"_00");
    CNDMultiDimImage* raised = result->AsMultiDimImage();
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetDescription()->GetDimensionCount(), scan->GetDescription()->GetDimensionCount());
    // Every sample raised by 100, clipped at the scan's maximum.
    const int32_t bytes = scan->GetDescription()->GetBytesPerSample();
    // The limit follows the significant bits, not the bytes stored. With 8 bits it is (1 << 8) - 1
    // = 255, so a sample of 200 becomes 255 and not 300; 12 bits held in two bytes would give
    // 4095.
    const uint64_t maximum = (uint64_t(1) << scan->GetDescription()->GetBitsPerSample()) - 1;
    const std::vector<BYTE> before = documents_testing::DocumentsTest::Samples(*scan);
    const std::vector<BYTE> after = documents_testing::DocumentsTest::Samples(*raised);
    // Fatal, because the loop below uses one index for both buffers.
    ASSERT_EQ(after.size(), before.size());
    // Puts a sample together from its bytes, lowest byte first in memory: the loop starts at the
    // highest, so 0x34, 0x12 gives 0x12 << 8 | 0x34 = 0x1234.
    const auto sample = [bytes](const std::vector<BYTE>& samples, size_t i) {
        uint64_t value = 0;
        for (int32_t b = bytes - 1; b >= 0; --b)
            value = value << 8 | samples[i * size_t(bytes) + size_t(b)];
        return value;
    };
    // Tests each 997th sample to keep the loop short. The odd step wanders over the columns: on
    // lines of 512 samples it would hit columns 0, 485, 458 and so on, instead of the same one
    // each time.
    for (size_t i = 0; i < before.size() / size_t(bytes); i += 997)
        EXPECT_EQ(sample(after, i), std::min(sample(before, i) + 100, maximum)) << i;
    form_items::SaveArtifact(*frame, "imagetool-road.png");
}

TEST_F(ImageToolOnInstrumentTest, TheSeedingShowsAScannedStackInItsPositionViewWithTheSeedInItsCentre) {
    const CString stack = ScanStack(3);
    ASSERT_FALSE(stack.IsEmpty());
    auto* seeding =
        OpenPath<CApp_Application_ImageTool_Seeding>(stack, L"__Processing\\__Segmentation\\__SeedingBW");
    ASSERT_NE(seeding, nullptr);
    EXPECT_TRUE(seeding->isVisible());
    // Starts at a value that is no section, so a parameter that could not be read fails the check
    // below.
    int32_t z = -1;
    seeding->GetOwnSubject().GetValueByName(L"ZPosition", z);
    // Three sections are numbered 0, 1 and 2, so the centre is 1.
    EXPECT_EQ(z, 1);
    ASSERT_NE(seeding->GetPositionForm(), nullptr);
    QWidget* zEdit =
        GetDlgItem(*seeding->GetPositionForm()->ItemWindow(), CorrectionToolFormTemplates::kPositionEdits[2]);
    ASSERT_NE(zEdit, nullptr);
    // With more than one section the z position is a real choice, so its edit field must accept
    // input.
    EXPECT_TRUE(zEdit->isEnabled());
    ASSERT_NE(seeding->GetPreviewManager(), nullptr);
    EXPECT_EQ(seeding->GetPreviewManager()->GetEntries()[0].title, CString(L"Position"));
    form_items::SaveArtifact(*frame, "seeding.png");
}

TEST_F(ImageToolOnInstrumentTest,
       ThePSFGeneratorSuggestsThePinholeInTheFocusFromAScansSettingsAndTheTreesObjective) {
    const CString stack = ScanStack(2);
    ASSERT_FALSE(stack.IsEmpty());
    // A 63x lens in the tree, outside any turret.
    CDeviceTreeContainer& tree = *GetDeviceTreeContainer();
    auto* lens = dynamic_cast<CObjective*>(tree.AddDevice(nullptr, CreateDeviceByClassName(L"CObjective")));
    ASSERT_NE(lens, nullptr);
    lens->SetMagnification(63);
    lens->SetNumericalAperture(1.4);
    std::vector<CObjective*> objectives;
    // Checks a precondition of the suggestion: the lens has to be among the microscope's
    // objectives, otherwise the name recorded below would lead to nothing.
    CModelMicroscope::GetAllObjectives(objectives);
    ASSERT_NE(std::find(objectives.begin(), objectives.end(), lens), objectives.end());
    // The scan stored under the tree's objective, with a pinhole of 100 µm behind a beam expander of 6.
    CNDImageDescription& description = *app->GetExperiments()
                                            ->GetExperiment(0)
                                            ->GetImageCollection()
                                            ->GetAt(0)
                                            ->AsMultiDimImage()
                                            ->GetDescription();
    // Settings the scan stored itself are kept and only added to; a new, empty setting is made
    // just where there is none. The description is the stored image's own, so all records must be
    // in place before the generator opens on it.
    if (!description.GetFilterSetting())
        description.SetFilterSetting(std::make_unique<CFilterSetting>());
    if (!description.GetScannerSetting())
        description.SetScannerSetting(std::make_unique<CScannerSetting>());
    // Each tuple holds object name, class name, attribute and value. The braced list needs one
    // common tuple type, hence the explicit CString around "6x". The objective is recorded by the
    // name of the lens, which ties the scan to the device in the tree.
    for (const auto& [object, className, attribute, value] :
         {std::tuple{L"Turret", L"CTurret", L"Objective", lens->GetName()},
          std::tuple{L"Beam Expander", L"CBeamExpander", L"Position", CString(L"6x")}}) {
        CFilterSettingRecord record;
        record.m_csObjectName = object;
        record.m_csClassName = className;
        record.m_csAttribute = attribute;
        record.m_Variant = CLVariant(value);
        description.GetFilterSetting()->AddRecord(record);
    }
    CScannerSettingRecord pinhole;
    pinhole.m_csIdentifier = L"dblPinhole";
    // The pinhole is stored in metres: 1.0e-4 m is 100 µm.
    pinhole.m_Variant = COleVariant(1.0e-4);
    description.GetScannerSetting()->AddRecord(pinhole);

    // Both recorders are in place before the generator opens and stay until the test ends, so a
    // dialog or message box raised in between is recorded.
    platform::testing::DialogRecorder dialogs;
    platform::testing::MessageBoxRecorder boxes;
    auto* psf =
        OpenPath<CApp_Application_ImageTool_PSF>(stack, L"__Processing\\__Deconvolution\\__GeneratePSF");
    ASSERT_NE(psf, nullptr);
    ASSERT_NE(psf->GetForm(), nullptr);
    auto* suggest = dynamic_cast<QAbstractButton*>(
        GetDlgItem(*psf->GetForm()->ItemWindow(), CorrectionToolFormTemplates::kSuggest));
    ASSERT_NE(suggest, nullptr);
    QTest::mouseClick(suggest, Qt::LeftButton);
    // Delivers what the click has queued, so the suggested values are in the subject before they
    // are read.
    queue->Drain();
    // Everything the pinhole needs is known: no dialog.
    EXPECT_TRUE(dialogs.Asked().empty());
    int32_t inFocus = 0;
    psf->GetOwnSubject().GetValueByName(L"Pinhole_Diameter", inFocus);
    // The pinhole divided by the total magnification, in whole nanometres: 100000 / (63 * 6) =
    // 264.55, cut to 264.
    EXPECT_EQ(inFocus, 264);
    double aperture = 0;
    psf->GetOwnSubject().GetValueByName(L"NA", aperture);
    // The aperture comes from the lens in the tree, which was set to 1.4 above.
    EXPECT_DOUBLE_EQ(aperture, 1.4);
    form_items::SaveArtifact(*frame, "psf-generator-on-instrument.png");
}

// The PSF generator's Preview costs no more than its Apply, by the engine's own count of its work: the
// preview computes the PSF once, the Apply that follows takes the previewed PSF as it is, and a preview
// of other wavelengths computes it once more from the integral tables kept in the cache.
TEST_F(ImageToolOnInstrumentTest, ThePSFGeneratorsPreviewComputesThePSFOnceAndApplyTakesItsResult) {
    CModelScanner& scanner = *app->GetScanner();
    scanner.SetScanFormat(128, 128);
    scanner.PrepareWaitForScanEnd();
    QTest::mouseClick(ToolBarButton(*frame, CFrameMain::kCommandScanSingle), Qt::LeftButton);
    bool finished = false;
    ASSERT_TRUE(DrainUntil([&] {
        finished = finished || app->GetJobs()->WaitForFinished();
        return finished && !scanner.IsScanRunning();
    }));
    CModelExperiment* experiment = app->GetExperiments()->GetExperiment(0);
    ASSERT_NE(experiment, nullptr);
    ASSERT_EQ(experiment->GetImageCollection()->GetCount(), 1);
    const CString scan = CSpezExperimentsAnalyser::MakeImagePath(
        experiment, experiment->GetImageCollection()->GetAt(0)->AsMultiDimImage());
    auto* psf =
        OpenPath<CApp_Application_ImageTool_PSF>(scan, L"__Processing\\__Deconvolution\\__GeneratePSF");
    ASSERT_NE(psf, nullptr);
    // A pinhole of 0.5 um in the focus; the other parameters are the generator's own.
    ASSERT_TRUE(psf->GetOwnSubject().SetValueByName(L"Pinhole_Diameter", int32_t{500}));
    psf->GetOwnChangeManager().Update();
    // Clicks the first visible button with the text and reports whether there was one; the callers
    // assert on it, so a missing button ends the test there and not in a later timeout.
    const auto press = [psf](const QString& text) {
        for (QAbstractButton* button : psf->findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(psf)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        return false;
    };
    // Until the run has ended and its form shows Preview again; the tables take long on a slow machine.
    const auto runEnded = [&] {
        // Up to 300 slices of one second, five minutes in all, against the 20 seconds of
        // DrainUntil.
        for (int slice = 0; slice < 300; ++slice)
            if (platform::DeliverMessagesUntil([&] { return !app->GetImageToolModel()->IsExecuting(); }, 1s))
                return true;
        return false;
    };
    // The counters belong to the process and keep growing, so earlier tests may have raised them;
    // only differences between snapshots mean anything.
    const CPSFCalculator::SWork before = CPSFCalculator::GetWork();
    ASSERT_TRUE(press(QStringLiteral("Preview")));
    // Waits for the count to rise before waiting for the end: right after the click the run may
    // not have begun, and IsExecuting would be false for that reason.
    ASSERT_TRUE(DrainUntil([&] { return CPSFCalculator::GetWork().psfs > before.psfs; }));
    ASSERT_TRUE(runEnded());
    const CPSFCalculator::SWork previewed = CPSFCalculator::GetWork();
    EXPECT_EQ(previewed.psfs, before.psfs + 1);
    // At most one, not exactly one: the tables may already be in the cache from an earlier run.
    EXPECT_LE(previewed.tables, before.tables + 1);
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), 1);

    ASSERT_TRUE(press(QStringLiteral("Apply")));
    ASSERT_TRUE(DrainUntil([&] { return experiment->GetImageCollection()->GetCount() == 2; }));
    EXPECT_EQ(CPSFCalculator::GetWork().psfs, previewed.psfs) << "the Apply computed the previewed PSF again";

    // A changed wavelength makes the previewed PSF unusable, so the next preview must compute.
    // Counting from zero, the PSF count goes 1 after the first preview, 1 after Apply and 2 after
    // this one.
    ASSERT_TRUE(psf->GetOwnSubject().SetValueByName(L"LambdaExc", int32_t{514}));
    psf->GetOwnChangeManager().Update();
    ASSERT_TRUE(press(QStringLiteral("Preview")));
    ASSERT_TRUE(DrainUntil([&] { return CPSFCalculator::GetWork().psfs > previewed.psfs; }));
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(CPSFCalculator::GetWork().psfs, previewed.psfs + 1);
    EXPECT_EQ(CPSFCalculator::GetWork().tables, previewed.tables) << "the cached tables were built again";
}

} // namespace

namespace {

// Opened from its leaf in the tree of operations on a scanned stack, the free projection shows the
// stack's volume turned as its rotation page says and projects it into the "Result" view. On an X
// server the orientation view renders the volume's box.
TEST_F(ImageToolOnInstrumentTest, TheFreeProjectionOfAScannedStackOpensFromItsLeafAndShowsItsResult) {
    const CString stack = ScanStack(4);
    ASSERT_FALSE(stack.IsEmpty());
    auto* projection = OpenPath<CApp_Application_ImageTool_FreeProjection>(
        stack, L"__Processing\\__Visual\\__VisualProjections\\__ProjMaximumFree");
    ASSERT_NE(projection, nullptr);
    EXPECT_TRUE(projection->isVisible());
    CString source;
    projection->GetOwnSubject().GetValueByName(L"Source_Image", source);
    EXPECT_EQ(source, stack);
    // Starts as false, so the check also fails if the parameter cannot be read.
    bool valid = false;
    projection->GetOwnSubject().GetValueByName(L"ApplicationDataValid", valid);
    EXPECT_TRUE(valid);

    QWidget* page = projection->GetPages().Tabs().GetPage(0);
    ASSERT_NE(page, nullptr);
    CGLRotationViewWnd* view = nullptr;
    // The page does not hand out its form, so the rotation form is found by type among the page's
    // child widgets and gives access to the view.
    for (QWidget* child : page->findChildren<QWidget*>())
        if (auto* form = dynamic_cast<CApp_FormView_ImageTool_FreeProjection_Rotation*>(child))
            view = form->GetRotationView();
    ASSERT_NE(view, nullptr);
    // The volume is in the view as soon as the tool opens, before any preview has run.
    EXPECT_NE(view->GetImage(), nullptr);
    projection->GetOwnSubject().SetValueByName(L"XRotation", 30.0);
    projection->GetOwnSubject().SetValueByName(L"YRotation", 20.0);
    projection->GetOwnChangeManager().Update();
    // The view takes the y angle with the opposite sign, so 30 and 20 become 30 and -20; z was not
    // set and stays 0. The exact comparison holds because these numbers have exact float values.
    EXPECT_EQ(view->GetRotation(), (std::array<float, 3>{30.0f, -20.0f, 0.0f}));

    QAbstractButton* preview = nullptr;
    for (QAbstractButton* candidate : projection->findChildren<QAbstractButton*>())
        if (candidate->text() == QStringLiteral("Preview") && candidate->isVisibleTo(projection))
            preview = candidate;
    ASSERT_NE(preview, nullptr);
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_NE(projection->GetPreviewManager(), nullptr);
    // Here the switch to the result is waited for, as the projection may still be running when the
    // click returns.
    EXPECT_TRUE(DrainUntil(
        [&] { return projection->GetPreviewManager()->GetSelectedId() == CApp_PreViewManager::kResultId; }));
    projection->GetPreviewManager()->GetViewerWindow()->RedrawNow();
    view->Redraw();
    // The picture with the rendered view is the one of the X server's run.
    const bool rendering = QGuiApplication::platformName() == QLatin1String("xcb");
    if (rendering) {
        EXPECT_TRUE(view->HasRendered());
    }
    form_items::SaveArtifact(*frame, rendering ? "free-projection.png" : "free-projection-offscreen.png");
}

} // namespace
