#include "Applications/imagetool_forms/DlgScanFieldRotation.h"

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/core/ModelMessages.h"
#include "automation/hardware/ModelHardware.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "controls/Button.h"
#include "controls/exchange/UpDownCtrl.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "workspace/core/PanelDescriptors.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The rotator's drive: its angle range is the test's; a move fails with the driver's range error
// while the test says so.
class RangedRotatorDrive : public CDrvActuatorSimulator {
public:
    // The limits are static, so a test can change them without a pointer to the drive. The rotator
    // takes up a new range after DeInitialize and Initialize.
    double GetPhysicalMin() override { return lowest; }
    double GetPhysicalMax() override { return highest; }
    void MoveTo(LONG position) override {
        // A target 1000 device steps above the maximum goes to the simulator in place of the
        // wanted one, so the error comes from the driver's own range check and not from a made-up
        // exception.
        CDrvActuatorSimulator::MoveTo(failMoves ? GetDevMax() + 1000 : position);
    }
    static inline double lowest = -100.0;
    static inline double highest = 100.0;
    static inline bool failMoves = false;
};

// The main window as the dialog sees it: the close requests it receives.
class Owner : public QWidget {
public:
    int closeRequests = 0;

protected:
    bool event(QEvent* event) override {
        // Window messages arrive wrapped in a Qt event of their own type. Other events keep the
        // normal widget handling, while a wrapped message counts as handled whether or not it is a
        // close request.
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            // The LPARAM of WM_NOTIFY points at the sender's NMHDR. Both the id and the code must
            // match, so another notification of the dialog does not raise the count.
            const NMHDR& header = *ParamPointer<NMHDR>(message.LParam());
            if (header.idFrom == CDlgScanFieldRotation::kCloseRequestId &&
                header.code == CDlgScanFieldRotation::kCloseRequestCode)
                ++closeRequests;
        }
        return true;
    }
};

// The real hardware model on the simulated instrument with a rotator; the dialog made as the
// workspace's scan-field rotation view makes it.
class DlgScanFieldRotationTest : public SimulatedInstrumentTest {
protected:
    DlgScanFieldRotationTest() : SimulatedInstrumentTest(u"Quorvel") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1})
            AddGalvo(axis);
        auto* drive = Add<RangedRotatorDrive>(root);
        drive->put_ActuatorType(CDrvActuatorSimulator::kScanFieldRotator);
        rotator = Add<CRotator>(scanCtrl);
        rotator->SetPhysicalDevice(drive);
        platform::GuiQueue::SetMain(queue);
        CCommandDispatcher::Register(&dispatcher);
        // The recorder keeps the lines in the order they are sent. A test that expects no command
        // checks that the list is still empty.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            lines.push_back(line.ToUtf8());
            return true;
        });
        GetCommandLogic()->StartRecording();
        // The instrument comes up first, then the rotator on its drive, and the application model
        // last, since the dialog works through the application's hardware.
        Initialize();
        rotator->Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        owner = std::make_unique<Owner>();
        owner->resize(600, 400);
        owner->show();
    }
    void TearDown() override {
        // The dialog is a child of the owner, so its view takes it down before the owner is
        // deleted; Qt would otherwise delete the child together with its parent.
        view.DestroyWindows();
        owner.reset();
        // These are static and would carry over into the next test of the same process.
        RangedRotatorDrive::failMoves = false;
        RangedRotatorDrive::lowest = -100.0;
        RangedRotatorDrive::highest = 100.0;
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        CCommandLogic::SetMacroRecorder({});
        CCommandDispatcher::Register(nullptr);
        platform::GuiQueue::SetMain(nullptr);
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    CDlgScanFieldRotation& Open() {
        EXPECT_TRUE(view.CreateWindows(owner.get()));
        auto* dialog = dynamic_cast<CDlgScanFieldRotation*>(view.GetWindow());
        EXPECT_NE(dialog, nullptr);
        view.Show();
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    CModelHardware& Hardware() { return *app->GetHardware(); }
    // Reads either kind of field: the angle is a line edit, the two limits are labels.
    static QString Text(QWidget& dialog, UINT id) {
        QWidget* item = GetDlgItem(dialog, id);
        if (auto* edit = dynamic_cast<QLineEdit*>(item))
            return edit->text();
        return dynamic_cast<QLabel*>(item)->text();
    }
    static CLUpDownCtrl& UpDown(QWidget& dialog) {
        return *dynamic_cast<CLUpDownCtrl*>(GetDlgItem(dialog, CDlgScanFieldRotation::kUpDownId));
    }
    static void SetAutoApply(QWidget& dialog, bool on) {
        dynamic_cast<QCheckBox*>(GetDlgItem(dialog, CDlgScanFieldRotation::kAutoApplyId))->setChecked(on);
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CCommandDispatcher dispatcher;
    CModelApplication* app = nullptr;
    CRotator* rotator = nullptr;
    std::unique_ptr<Owner> owner;
    CDescriptorScanFieldRotationView view;
    std::vector<std::string> lines;
};

TEST_F(DlgScanFieldRotationTest, ARangeAroundZeroResetsToZeroAndOneAboveItToTheLowest) {
    CDlgScanFieldRotation& dialog = Open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scan Field Rotation"));
    EXPECT_EQ(Text(dialog, CDlgScanFieldRotation::kMinTextId), QStringLiteral("-100.0°"));
    EXPECT_EQ(Text(dialog, CDlgScanFieldRotation::kMaxTextId), QStringLiteral("100.0°"));
    // Zero lies within -100 to 100, so it is the reset position.
    EXPECT_EQ(dialog.GetResetPosition(), Hardware().RotationAngleToDev(0.0));
    ASSERT_TRUE(QDir().mkpath(IMAGETOOL_FORMS_ARTIFACT_DIR));
    EXPECT_TRUE(dialog.grab().save(QString(IMAGETOOL_FORMS_ARTIFACT_DIR) + "/scan-field-rotation.png"));
    // With automatic apply off the step changes the dialog's angle alone, and the reset has a
    // shown value to bring back to 0.0.
    SetAutoApply(dialog, false);
    UpDown(dialog).Step(true);
    dialog.Reset();
    EXPECT_EQ(Text(dialog, CDlgScanFieldRotation::kAngleEditId), QStringLiteral("0.0"));
    EXPECT_NEAR(Hardware().GetRotationAngle(), 0.0, 0.1);
    view.DestroyWindows();

    // The range 10 to 180 leaves zero out, so the reset goes to the lowest device position, shown
    // as 10.0. The rotator is initialized again to take up the limits, and the dialog is opened
    // anew to read them.
    RangedRotatorDrive::lowest = 10.0;
    RangedRotatorDrive::highest = 180.0;
    rotator->DeInitialize();
    rotator->Initialize();
    CDlgScanFieldRotation& again = Open();
    EXPECT_EQ(again.GetResetPosition(), Hardware().GetRotationDevMin());
    again.Reset();
    EXPECT_EQ(Text(again, CDlgScanFieldRotation::kAngleEditId), QStringLiteral("10.0"));
}

TEST_F(DlgScanFieldRotationTest, WithoutAutoApplyOnlyTheShownAngleMovesUntilCloseSendsIt) {
    CDlgScanFieldRotation& dialog = Open();
    SetAutoApply(dialog, false);
    const double before = Hardware().GetRotationAngle();
    for (int click = 0; click < 3; ++click)
        UpDown(dialog).Step(true);
    // Three clicks of 0.1 degree make 0.3. The tolerance of 0.06 is less than one click, so a lost
    // or doubled click fails the test.
    EXPECT_NEAR(dialog.GetAngle(), before + 0.3, 0.06);
    EXPECT_NEAR(Hardware().GetRotationAngle(), before, 1e-9) << "nothing is sent";
    EXPECT_TRUE(lines.empty());

    // The button with id 1 applies the angle and then asks the owner to close: one macro line and
    // one close request.
    dynamic_cast<QPushButton*>(GetDlgItem(dialog, 1))->click();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("\tHardware.SetScanFieldRotation ", 0), 0u) << lines[0];
    EXPECT_NEAR(Hardware().GetRotationAngle(), dialog.GetAngle(), 0.1);
    EXPECT_EQ(owner->closeRequests, 1);
}

TEST_F(DlgScanFieldRotationTest, AutoApplyMovesTheRotatorButNeverBeyondItsHighestPosition) {
    CDlgScanFieldRotation& dialog = Open();
    // Starts one device step below the maximum, so that five clicks would run past it if the
    // dialog did not stop at the limit.
    Hardware().SetRotationAngleDev(Hardware().GetRotationDevMax() - 1);
    for (int click = 0; click < 5; ++click)
        UpDown(dialog).Step(true);
    EXPECT_EQ(Hardware().RotationAngleToDev(Hardware().GetRotationAngle()), Hardware().GetRotationDevMax());
    // The shown angle follows by message, after the hardware has moved, so the test delivers
    // messages until it arrives, for at most five seconds.
    ASSERT_TRUE(
        platform::DeliverMessagesUntil([&] { return dialog.GetAngle() == 100.0; }, std::chrono::seconds(5)))
        << "the rotator's message shows its angle";
}

TEST_F(DlgScanFieldRotationTest, ARotatorMessageShowsTheNewAngle) {
    CDlgScanFieldRotation& dialog = Open();
    Hardware().SetRotationAngleDev(Hardware().RotationAngleToDev(42.0));
    // The hardware was set behind the dialog's back. Publishing the message and draining the queue
    // is what brings 42.0 into the edit field.
    CLPublisher::PublishNew(new TM_HW_Rotator);
    queue->Drain();
    EXPECT_EQ(Text(dialog, CDlgScanFieldRotation::kAngleEditId), QStringLiteral("42.0"));
}

TEST_F(DlgScanFieldRotationTest, AHardwareErrorInApplyIsShownAndTheDialogStays) {
    CDlgScanFieldRotation& dialog = Open();
    // 12.5 is a valid angle within the range, so the dialog's own input check passes and the
    // failure comes from the drive.
    dynamic_cast<QLineEdit*>(GetDlgItem(dialog, CDlgScanFieldRotation::kAngleEditId))->setText("12.5");
    RangedRotatorDrive::failMoves = true;
    dynamic_cast<QPushButton*>(GetDlgItem(dialog, 1))->click();
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_FALSE(boxes.Asked()[0].text.empty());
    // A text with "Please enter" would be the complaint about bad input, which must not hide the
    // hardware error.
    EXPECT_EQ(boxes.Asked()[0].text.find(L"Please enter"), std::wstring::npos) << "the hardware's own text";
    EXPECT_EQ(owner->closeRequests, 0);
    EXPECT_TRUE(dialog.isVisible());
    // The typed 12.5 is still in the field, so the same dialog can apply it once the drive moves
    // again.
    RangedRotatorDrive::failMoves = false;
    EXPECT_TRUE(dialog.Apply());
    EXPECT_NEAR(Hardware().GetRotationAngle(), 12.5, 0.1);
}

TEST_F(DlgScanFieldRotationTest, TheMessageAfter1087SwallowsOneActivation) {
    CDlgScanFieldRotation& dialog = Open();
    // The first message arms the dialog; the activation that follows it is then answered with 0.
    EXPECT_EQ(SendMessage(&dialog, CDlgScanFieldRotation::kSwallowActivationMessage, 0, 0), 0);
    EXPECT_EQ(SendMessage(&dialog, CDlgScanFieldRotation::kNcActivateMessage, 1, 0), 0);
    // Closing sends the owner a request and leaves the window in place, since the view that made
    // it also takes it down.
    dialog.close();
    EXPECT_EQ(owner->closeRequests, 1) << "the close box only asks the owner";
    EXPECT_FALSE(view.GetWindow() == nullptr);
}

} // namespace
