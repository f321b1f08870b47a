/*
 * Runs real scans on a simulated instrument and checks the scanning flag, stop and frame counts,
 * image name and progress that an observer derives from scanner messages, and the progress form
 * with its Stop button. Scanner messages reach their receivers through a GUI queue that the test's
 * own thread must drain, so each test either waits with DrainUntil or publishes a message and
 * drains at once. The fixture wires parameters, observer and a recording display together, and its
 * teardown waits for the scanner and jobs to fall idle before taking anything apart.
 */
#include "Applications/framework/App_ScanStopObserver.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormView_Progress.h"

#include "Applications/core/ImageDescription.h"
#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/imagecore/ImageManager.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubjectOwner.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/testing/SimulatedInstrument.h"

#include "foundation/gui/ControlId.h"
#include "platform/testing/QtTestApp.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// The progress display: every fraction it was asked to show.
class RecordingDisplay : public CIToolCtrl_ProgressCtrlRef {
public:
    LONG SetFraction(double fraction) override {
        // Keeps the value and does not pass it to the base class, so the tests see every fraction
        // the observer sent, and how many there were.
        fractions.push_back(fraction);
        return 1;
    }
    void SetText(const CString&) override {}
    // Gives 0.0 before the first fraction, because back() on an empty vector is undefined.
    double Last() const { return fractions.empty() ? 0.0 : fractions.back(); }

    std::vector<double> fractions;
};

// The names the image parameter held, one per change.
class ImageNames : public CLObserver {
public:
    // The id is kept as well as registered, because OnUpdate ignores the list of changed ids and
    // reads this one parameter again.
    explicit ImageNames(uint32_t id) : m_id(id) { AddObservedID(id); }
    void OnUpdate(const std::vector<uint32_t>&) override {
        SImageDescription description;
        // An emptied description is still read and adds an empty name. The test for the end of a
        // scan depends on that last entry.
        if (GetChangeManager()->GetSubject()->GetValue(m_id, description))
            names.push_back(description.name.ToUtf8());
    }
    std::vector<std::string> names;

private:
    uint32_t m_id;
};

// The application's subject with the parameters the observer writes, on the simulated instrument's
// real scanner; the test's thread is the GUI thread and drains its queue.
class ScansOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    ScansOnInstrumentTest() : SimulatedInstrumentTest(u"Quorvel") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        // The queue is made the main one before the application and its scanner are initialised,
        // so their messages have somewhere to go from the start.
        platform::GuiQueue::SetMain(queue);
        CCommandDispatcher::Register(&dispatcher);
        CApp_ImageManager::CreateInstance();
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();

        CLSubject& subject = owner.GetOwnSubject();
        scanning = subject.AddParamTyped(L"Scanning", false);
        stops = subject.AddParamTyped(L"Stops", int32_t(0));
        frames = subject.AddParamTyped(L"Frames", int32_t(0));
        CLSubject weights(true);
        // The weights sit in a subject of their own, stored as the value of one parameter and
        // named by position, "0" and "1". With 0.5 each, one scan is worth half of the progress.
        weights.AddParamTyped(L"0", 0.5);
        weights.AddParamTyped(L"1", 0.5);
        fractions = subject.AddParamTyped(L"Fractions", weights);
        progress = subject.AddParamTyped(L"Progress", int32_t(0));
        image = subject.AddParamTyped(L"Image", SImageDescription());
        observer = std::make_unique<CApp_ScanStopObserver>();
        // The ids are set before the observer is registered, and the arguments follow the
        // observer's order, not the order in which the parameters were added.
        observer->SetParameterIds(scanning, stops, frames, fractions, progress, image);
        owner.GetOwnChangeManager().AddObserver(observer.get());
        names = std::make_unique<ImageNames>(image);
        owner.GetOwnChangeManager().AddObserver(names.get());
        observer->SetProgressSource(&display);
        // Written last, when the observer has its ids, the weights and the display. The parameter
        // was added as 0, so 1 is a real change.
        owner.GetFullAccess()->SetValue(progress, int32_t(1));
    }
    void TearDown() override {
        // A test can leave early through a failed ASSERT with a scan still running, so the scan is
        // stopped here if need be.
        if (Scanner().IsScanRunning())
            Scanner().StopScanning(false);
        // Stopping takes effect through messages, so the queue must go on being drained until
        // scanner and jobs are idle. The queue, application and observer below may be taken down
        // after that.
        EXPECT_TRUE(DrainUntil([this] { return !Scanner().IsScanRunning() && !app->GetJobs()->IsBusy(); }));
        // Both observers go before the queue is closed and while the owner still exists, since the
        // fixture's members are destroyed after TearDown. The steps that follow undo SetUp roughly
        // in reverse.
        observer.reset();
        names.reset();
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        CApp_ImageManager::DestroyInstance();
        CCommandDispatcher::Register(nullptr);
        platform::GuiQueue::SetMain(nullptr);
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    CModelScanner& Scanner() { return *app->GetScanner(); }
    static bool DrainUntil(const std::function<bool()>& done) {
        // Waits in slices of one second, so about 20 seconds at most, and returns as soon as the
        // condition holds. Sleeping instead would never satisfy it, as the messages are delivered
        // on this thread.
        for (int slice = 0; slice < 20; ++slice)
            if (platform::DeliverMessagesUntil(done, 1s))
                return true;
        return false;
    }
    template <typename T> T Value(uint32_t id) {
        T value{};
        EXPECT_TRUE(owner.GetOwnSubject().GetValue(id, value));
        return value;
    }
    // One single scan, until the observer has counted its stop.
    void ScanOnce() {
        // Read before the command starts, so the wait is for a new stop and not for one counted by
        // an earlier scan.
        const int32_t before = Value<int32_t>(stops);
        GetCommandLogic()->ExecuteAndRelease(new CCmdScanSingle);
        ASSERT_TRUE(DrainUntil([&] {
            // The counted stop alone is not enough: the scanner and the jobs may still be
            // finishing, and another scan started then would overlap with this one.
            return Value<int32_t>(stops) > before && !Scanner().IsScanRunning() && !app->GetJobs()->IsBusy();
        }));
    }
    template <class Message> void Publish(Message* message) {
        CLPublisher::PublishNew(message);
        // The message is waiting in the queue after publishing. Draining it here lets a test check
        // the parameters on its next line.
        queue->Drain();
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CCommandDispatcher dispatcher;
    CModelApplication* app = nullptr;
    CLSubjectOwner owner{true};
    uint32_t scanning = 0, stops = 0, frames = 0, fractions = 0, progress = 0, image = 0;
    RecordingDisplay display;
    std::unique_ptr<CApp_ScanStopObserver> observer;
    std::unique_ptr<ImageNames> names;
};

using AppScanStopObserverTest = ScansOnInstrumentTest;
using AppFormViewProgressTest = ScansOnInstrumentTest;

TEST_F(AppScanStopObserverTest, EachSingleScanCountsOneStopItsFramesAndHalfTheProgress) {
    ScanOnce();
    EXPECT_EQ(Value<int32_t>(stops), 1);
    // The number of frames in a single scan is left open; the test merely requires that a second
    // scan adds the same number again.
    EXPECT_GE(Value<int32_t>(frames), 1);
    EXPECT_FALSE(Value<bool>(scanning));
    EXPECT_NEAR(display.Last(), 0.5, 1e-9);
    EXPECT_EQ(Value<SImageDescription>(image), SImageDescription()) << "emptied at the scan's end";

    const int32_t framesOfOne = Value<int32_t>(frames);
    ScanOnce();
    EXPECT_EQ(Value<int32_t>(stops), 2);
    EXPECT_EQ(Value<int32_t>(frames), 2 * framesOfOne);
    EXPECT_NEAR(display.Last(), 1.0, 1e-9);
    // Neighbouring fractions must lie at least 0.02 apart, so the display is not redrawn for tiny
    // steps and never goes backwards, not even from the first scan to the second. The 1e-9 allows
    // for rounding in the subtraction.
    for (size_t i = 1; i < display.fractions.size(); ++i)
        EXPECT_GT(display.fractions[i] - display.fractions[i - 1], 0.02 - 1e-9);
}

TEST_F(AppScanStopObserverTest, TheImageParameterNamesTheScannedImageWhileTheScanRuns) {
    ScanOnce();
    // Two changes at least: the name set when the scan starts and the empty one at its end.
    ASSERT_GE(names->names.size(), 2u);
    EXPECT_FALSE(names->names.front().empty());
    EXPECT_TRUE(names->names.back().empty());
    // The observer's handle still leads to the image after the scan, although the description in
    // the parameter has been emptied.
    EXPECT_NE(CApp_ImageManager::GetInstance()->GetImage(observer->GetImageHandle()), nullptr);
}

TEST_F(AppScanStopObserverTest, AnIdleStateWithoutAStartedScanCountsNothing) {
    Publish(new TM_SCN_ScanState(0));
    EXPECT_EQ(Value<int32_t>(stops), 0);
    ScanOnce();
    ASSERT_EQ(Value<int32_t>(stops), 1);
    // The scan has already been counted, so a repeated idle state must find nothing left to count.
    Publish(new TM_SCN_ScanState(0));
    EXPECT_EQ(Value<int32_t>(stops), 1) << "a second idle state after the counted one";
}

TEST_F(AppScanStopObserverTest, AnIdleStateAfterAStartWithoutAnEndEndsTheScanningFlagUncounted) {
    // The message carries a plain pointer to this image, so the test keeps the owner until the
    // last message has been drained.
    const std::unique_ptr<CNDMultiDimImage> frame = TargetImage({{NDKind::X, 8}, {NDKind::Y, 10}});
    Publish(new TM_SCN_Update(frame.get(), nullptr, TM_SCN_Update::kStarted));
    ASSERT_TRUE(Value<bool>(scanning));
    // Idle without a kEnded message before it: the flag must not stay true for good, but such a
    // scan does not count as a stop.
    Publish(new TM_SCN_ScanState(0));
    EXPECT_FALSE(Value<bool>(scanning));
    EXPECT_EQ(Value<int32_t>(stops), 0);
}

TEST_F(AppScanStopObserverTest, WithTwoFramesAveragedTheProgressReachesOneOnlyAfterBothPasses) {
    observer->SetFrameAverageSource([] { return 2; });
    CLSubject weight(true);
    weight.AddParamTyped(L"0", 1.0);
    // A single weight of 1.0 replaces the two halves, so this one scan covers the whole progress.
    owner.GetFullAccess()->SetValue(fractions, weight);
    // SetUp left a 1 here, so 2 is a change again, and it is written after the new weights are in
    // place.
    owner.GetFullAccess()->SetValue(progress, int32_t(2));
    const std::unique_ptr<CNDMultiDimImage> frame = TargetImage({{NDKind::X, 8}, {NDKind::Y, 10}});
    const auto lines = [&](int32_t last) {
        // Covers one full line: x runs from 0 to 7 in an image 8 wide, and both corners have the
        // same y.
        return std::make_unique<CNDGenericRange>(CNDGenericCoordinate{0, last},
                                                 CNDGenericCoordinate{7, last});
    };
    Publish(new TM_SCN_Update(frame.get(), nullptr, TM_SCN_Update::kStarted));
    EXPECT_TRUE(Value<bool>(scanning));
    // Two passes of 10 lines make 20 in all, so each line is worth 0.05 and the first pass ends at
    // 10 / 20 = 0.5.
    for (int32_t line = 0; line < 10; ++line)
        Publish(new TM_SCN_Update(frame.get(), lines(line), TM_SCN_Update::kLines));
    // The tolerance is just above the smallest step of 0.02, by which the display may lag behind
    // the true progress.
    EXPECT_NEAR(display.Last(), 0.5, 0.021);
    for (int32_t line = 0; line < 10; ++line)
        Publish(new TM_SCN_Update(frame.get(), lines(line), TM_SCN_Update::kLines));
    EXPECT_NEAR(display.Last(), 1.0, 0.021);
    Publish(new TM_SCN_Update(frame.get(), nullptr, TM_SCN_Update::kEnded));
    // The end message must bring the display to exactly 1, whatever small step was held back
    // before.
    EXPECT_NEAR(display.Last(), 1.0, 1e-9);
    EXPECT_FALSE(Value<bool>(scanning));
}

TEST_F(AppFormViewProgressTest, StopEndsARunningScanAndFollowsItsEnablingParameter) {
    // This fixture builds on the instrument's test class and not on WidgetsTest, so the Qt
    // application has to be ensured before the first widget.
    platform::testing::EnsureWidgetsApplication();
    QWidget host;
    host.resize(400, 200);
    host.show();
    const uint32_t enableStop = owner.GetOwnSubject().AddParamTyped(L"EnableStop", true);
    auto* form = new CApp_FormView_Progress;
    form->SetStopEnableId(enableStop);
    owner.GetOwnChangeManager().AddObserver(form);
    ASSERT_TRUE(form->Create(RECT{0, 0, 300, 90}, &host, 7));
    auto* stop = dynamic_cast<QPushButton*>(GetDlgItem(*form->ItemWindow(), AppFormTemplates::kStop));
    auto* bar = dynamic_cast<QProgressBar*>(GetDlgItem(*form->ItemWindow(), AppFormTemplates::kProgressBar));
    ASSERT_NE(stop, nullptr);
    ASSERT_NE(bar, nullptr);

    stop->click();
    // Without a running scan the click must not disable the button, since no stop would follow
    // after which to enable it again.
    EXPECT_TRUE(stop->isEnabled()) << "nothing to stop";

    form->GetProgressCtrlRef()->SetFraction(0.505);
    form->GetProgressCtrlRef()->SetFraction(0.509);
    // Both fractions are cut down to whole percents: 50.5 and 50.9 give 50, where rounding would
    // give 51. The second call thus moves nothing, and one position change is counted.
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(form->GetProgressCtrlRef()->GetPositionChanges(), 1);
    ASSERT_TRUE(QDir().mkpath(FRAMEWORK_ARTIFACT_DIR));
    EXPECT_TRUE(form->grab().save(QString(FRAMEWORK_ARTIFACT_DIR) + "/progress-form.png"));

    // A continuous scan does not end by itself, so the end awaited below must come from the Stop
    // button.
    GetCommandLogic()->ExecuteAndRelease(new CCmdScanCont);
    ASSERT_TRUE(DrainUntil([&] { return Scanner().IsScanRunning(); }));
    stop->click();
    // Checked before any draining: the button disables itself within the click, so a second press
    // cannot follow while the scan is still stopping.
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(DrainUntil([&] { return !Scanner().IsScanRunning() && !app->GetJobs()->IsBusy(); }));

    // The parameter stayed true while the click disabled the button, so writing true at once would
    // change nothing. Going through false makes the following true a change the form is told
    // about.
    owner.GetFullAccess()->SetValue(enableStop, false);
    EXPECT_FALSE(stop->isEnabled());
    owner.GetFullAccess()->SetValue(enableStop, true);
    EXPECT_TRUE(stop->isEnabled());
}

TEST_F(AppFormViewProgressTest, WithoutAnEnablingParameterStopIsEnabledAfterEveryRefresh) {
    platform::testing::EnsureWidgetsApplication();
    QWidget host;
    host.show();
    auto* form = new CApp_FormView_Progress;
    owner.GetOwnChangeManager().AddObserver(form);
    ASSERT_TRUE(form->Create(RECT{0, 0, 300, 90}, &host, 7));
    auto* stop = dynamic_cast<QPushButton*>(GetDlgItem(*form->ItemWindow(), AppFormTemplates::kStop));
    GetCommandLogic()->ExecuteAndRelease(new CCmdScanCont);
    ASSERT_TRUE(DrainUntil([&] { return Scanner().IsScanRunning(); }));
    stop->click();
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(DrainUntil([&] { return !Scanner().IsScanRunning() && !app->GetJobs()->IsBusy(); }));
    // The form was not given this id; the write just makes it refresh. With no enabling parameter
    // set, the refresh must undo the disabling done by the click.
    owner.GetFullAccess()->SetValue(stops, int32_t(7));
    EXPECT_TRUE(stop->isEnabled());
}

} // namespace
