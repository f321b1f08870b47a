// The stand's dialogs: the switch configuration per mode against a recording stand, the report of a
// failed initialisation on a stand tree, the hardware error notice and the z-drive range calibration
// against a scripted drive, each run as its opener runs it.

#include "dialogs/StandDialogs.h"
#include "automation/hardware/ModelMicroscope.h"
#include "devices/logical/Objective.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgCalSDKMic.h"
#include "dialogs/tests/StandTreeFixture.h"
#include "drivers/stand/core/ZDriveRangeCalibration.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/ControlId.h"
#include "workspace/core/MessageBox.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

// Records what reaches the stand; refuses the switches it is told to.
class RecordingSwitches : public CMicroscopeSwitches {
public:
    // Each request is logged before the refusal check, so a refused switch still shows up in calls
    // while positions keeps its old value. A test can then tell a switch that was refused from one
    // that was never asked for.
    bool SwitchStandComponent(LONG kind, LONG value) override {
        calls.push_back("Switch " + std::to_string(kind) + " " + std::to_string(value));
        if (refused.count(kind) != 0)
            return false;
        positions[kind] = value;
        return true;
    }
    // Answers -1 for a kind that neither a switch nor a mode has set. The lookup uses find because
    // operator[] would insert a zero entry and is not allowed on a const map.
    LONG GetComponentPosition(LONG kind) const override {
        const auto found = positions.find(kind);
        return found != positions.end() ? found->second : -1;
    }
    // Flattens the configuration into one line in the order mode, tube, tube optic, cube, shutter,
    // lamp, with the flags as 0 or 1. Mode 1 with {1, 2, 1, false, true} becomes "Config 1 1 2 1 0
    // 1". The text is all that is kept: positions do not change here.
    bool SetSwitchConfig(LONG mode, const SMicSwitchConfig& config) override {
        calls.push_back("Config " + std::to_string(mode) + " " + std::to_string(config.nTube) + " " +
                        std::to_string(config.nTubeOptic) + " " + std::to_string(config.nCube) + " " +
                        std::to_string(config.bShutterOpen) + " " + std::to_string(config.bLampManagement));
        return true;
    }
    // Overwrites just the kinds listed for the mode. A mode without an entry in modePositions gets
    // an empty one through operator[], so the positions stay as they were.
    bool SetMode(LONG mode) override {
        calls.push_back("Mode " + std::to_string(mode));
        // The stand puts the mode's own configuration in place.
        for (const auto& [kind, value] : modePositions[mode])
            positions[kind] = value;
        return true;
    }

    std::vector<std::string> calls;
    std::set<LONG> refused;
    std::map<LONG, LONG> positions;
    std::map<LONG, std::map<LONG, LONG>> modePositions;
};

// Content for a stand in mode 1 whose selections agree with configs[0]. The indices count entries
// from 0 while the configurations and the stand count positions from 1, so portIndex 0 goes with
// nTube 1 and "Pos 3: Camera" reaches the stand as value 3.
CDlgMicConf::SContent TwoModes() {
    CDlgMicConf::SContent content;
    content.portNames = {L"Pos 1: Scan", L"Pos 2: Eyepiece", L"Pos 3: Camera"};
    content.magnificationNames = {L"Pos 1: 1.0x", L"Pos 2: 1.5x"};
    content.fluorescenceNames = {L"Pos 1: A", L"Pos 2: I3"};
    content.modeNames = {L"Scan", L"Visual"};
    content.modes = {1, 2};
    content.configs = {{1, 1, 1, false, true}, {2, 2, 2, true, false}};
    content.portIndex = 0;
    content.magnificationIndex = 0;
    content.fluorescenceIndex = 0;
    content.shutterState = 0;
    content.lampState = 1;
    content.currentMode = 1;
    content.hasPort = content.hasMagnification = content.hasFluorescence = content.hasLamp = true;
    return content;
}

using StandDialogsTest = StandTreeFixture;

// The cast to a reference throws std::bad_cast if another dialog is on screen, so a wrong window
// cannot pass as an empty pane.
CString Pane(QDialog& shown) {
    return dynamic_cast<CDlgMicroscopeInitializationError&>(shown).GetErrorText();
}

TEST_F(StandDialogsTest, ARefusedPortSwitchRestoresTheSelectionAndNamesTheEntry) {
    RecordingSwitches stand;
    // Only the tube is refused; the magnification switch later in the same run has to go through.
    stand.refused = {CMicroscopeStand::kTube};
    CDlgMicConf dialog(stand);
    dialog.Content() = TwoModes();
    // The step has to be queued before DoModal, which does not return until the dialog is closed.
    // The same order holds in the other tests.
    dialogs.Next([](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Microscope Configuration");
        Driver::Type(shown, CDlgMicConf::kItemPort, "Pos 3: Camera");
        // By the time the selection is read back the refusal has been handled: the entry has
        // returned to the first port.
        EXPECT_EQ(Driver::Text(shown, CDlgMicConf::kItemPort), "Pos 1: Scan");
        Driver::Type(shown, CDlgMicConf::kItemMagnification, "Pos 2: 1.5x");
        Screenshot(shown, "microscope-configuration.png");
        Driver::Click(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::wstring>{L"The microscope stand in use does not have Pos 3: Camera!"}));
    // Both requests reached the stand, the refused one too. OK on its own adds neither a "Config"
    // nor a "Mode" call.
    EXPECT_EQ(stand.calls, (std::vector<std::string>{"Switch 3 3", "Switch 4 2"}));
    // The refused port leaves nTube at 1, while the accepted magnification has moved nTubeOptic
    // from 1 to 2 in the configuration of the current mode.
    EXPECT_EQ(dialog.Content().configs[0].nTube, 1);
    EXPECT_EQ(dialog.Content().configs[0].nTubeOptic, 2);
}

TEST_F(StandDialogsTest, SwitchingTheModeStoresTheEditedConfigurationBeforeLeavingIt) {
    RecordingSwitches stand;
    // What the recording stand reports after each mode change. Mode 2 matches configs[1]; mode 1
    // carries 2 for kind 4 instead of the original 1, because by then the edited magnification
    // belongs to that mode.
    stand.modePositions[2] = {{3, 2}, {4, 2}, {5, 2}, {7, 1}, {6, 0}};
    stand.modePositions[1] = {{3, 1}, {4, 2}, {5, 1}, {7, 0}, {6, 1}};
    CDlgMicConf dialog(stand);
    dialog.Content() = TwoModes();
    dialogs.Next([](QDialog& shown) {
        Driver::Type(shown, CDlgMicConf::kItemMagnification, "Pos 2: 1.5x");
        Driver::Type(shown, CDlgMicConf::kItemMode, "Visual");
        // These values come with the mode and not from an edit: the port list and the shutter now
        // show the second configuration.
        EXPECT_EQ(Driver::Text(shown, CDlgMicConf::kItemPort), "Pos 2: Eyepiece");
        EXPECT_EQ(Driver::Text(shown, CDlgMicConf::kItemShutter), "open");
        Driver::Type(shown, CDlgMicConf::kItemMode, "Scan");
        Driver::Click(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Leaving a mode writes its configuration before the next "Mode" call; in the other order the
    // new mode's positions could be stored under the old one. The edit gives "Switch 4 2", then
    // "Config 1" holds the 2 in its second value. Mode 2 is stored on leaving as well, although
    // nothing was edited there, and OK adds no further call.
    EXPECT_EQ(stand.calls, (std::vector<std::string>{"Switch 4 2", "Config 1 1 2 1 0 1", "Mode 2",
                                                     "Config 2 2 2 2 1 0", "Mode 1"}));
    EXPECT_EQ(dialog.Content().currentMode, 1);
    EXPECT_EQ(dialog.Content().configs[0].nTubeOptic, 2);
}

TEST_F(StandDialogsTest, WithoutAFluorescenceModuleItsChoiceAndTheShutterAreDisabled) {
    RecordingSwitches stand;
    CDlgMicConf dialog(stand);
    dialog.Content() = TwoModes();
    // The names and the flag are changed together, so the content describes one consistent stand
    // without the module.
    dialog.Content().fluorescenceNames.clear();
    dialog.Content().hasFluorescence = false;
    dialogs.Next([](QDialog& shown) {
        EXPECT_FALSE(GetDlgItem(shown, CDlgMicConf::kItemFluorescence)->isEnabled());
        // The shutter is disabled along with the fluorescence choice, though its own state in the
        // content is unchanged. The port stays enabled, which shows that the rest of the dialog is
        // not affected.
        EXPECT_FALSE(GetDlgItem(shown, CDlgMicConf::kItemShutter)->isEnabled());
        EXPECT_TRUE(GetDlgItem(shown, CDlgMicConf::kItemPort)->isEnabled());
        Driver::Click(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(StandDialogsTest, TheInitialisationReportShowsTheErrorAndInitialisesTheChosenStand) {
    StartMicroscope();
    RegisterDialogMakers();
    // No error anywhere: the pane says so; the stand that keeps no data offers no configuration.
    dialogs.Next([this](QDialog& shown) {
        // An empty error text in the record comes out as "---"; the pane puts a line break in
        // front of whatever it shows.
        EXPECT_EQ(Pane(shown), CString(L"\r\n---"));
        EXPECT_FALSE(GetDlgItem(shown, CDlgMicroscopeInitializationError::kConfigure)->isVisible());
        EXPECT_EQ(Driver::Text(shown, CDlgMicroscopeInitializationError::kItemStands),
                  QString::fromStdWString(stand->GetName().Str()));
        Screenshot(shown, "microscope-init-error.png");
        Driver::Click(shown, CDlgMicroscopeInitializationError::kInitialize);
        // A successful initialisation closes the dialog from within the click, so this step needs
        // no OK. On failure the pane's text is printed to say why the dialog stayed.
        EXPECT_FALSE(shown.isVisible()) << Pane(shown).ToUtf8();
    });
    platform::DialogRecord record{{CDlgMicroscopeInitializationError::kItemErrorText, L""}};
    EXPECT_EQ(platform::DoModalDialog(CDlgMicroscopeInitializationError::kId, record), IDOK);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::wstring>{stand->GetName().Str() + L" is correctly initialized."}));

    // The opener's error is shown; with nothing selected the pane says so and the dialog stays.
    objectives[0]->SetStandData(true);
    // The first objective now has stand data, and that is what makes the configure button appear
    // in this second run.
    dialogs.Next([](QDialog& shown) {
        EXPECT_EQ(Pane(shown), CString(L"\r\nThe stand failed"));
        EXPECT_TRUE(GetDlgItem(shown, CDlgMicroscopeInitializationError::kConfigure)->isVisible());
        // Emptying the list is how the test reaches the state without a selection. The message
        // then replaces the opener's error in the pane.
        qobject_cast<QComboBox*>(GetDlgItem(shown, CDlgMicroscopeInitializationError::kItemStands))->clear();
        Driver::Click(shown, CDlgMicroscopeInitializationError::kInitialize);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(Pane(shown), CString(L"\r\nNo selection!"));
        Driver::Click(shown, IDCANCEL);
    });
    record = {{CDlgMicroscopeInitializationError::kItemErrorText, L"The stand failed"}};
    EXPECT_EQ(platform::DoModalDialog(CDlgMicroscopeInitializationError::kId, record), IDCANCEL);
}

TEST_F(StandDialogsTest, TheHardwareErrorNoticeShowsItsTextCut) {
    RegisterDialogMakers();
    dialogs.Next([](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Hardware Error");
        // The record below carries 250 characters and the dialog shows 200 of them.
        EXPECT_EQ(Driver::Text(shown, CDlgHardwareError::kItemText).size(), 200);
        Screenshot(shown, "hardware-error.png");
        Driver::Click(shown, IDOK);
    });
    platform::DialogRecord record{{CDlgHardwareError::kRecordText, std::wstring(250, L'e')}};
    EXPECT_EQ(platform::DoModalDialog(CDlgHardwareError::kId, record), IDOK);
}

// A drive whose measurement answers as the test says.
class ScriptedZDrive : public CTestDriverBase, public IZDriveRangeCalibration {
public:
    bool CanCalibrateRange() override { return measurable; }
    // Stands in for the measurement. With fails set it throws before touching the range; otherwise
    // it returns result, which the dialog turns into its messages.
    int CalibrateRange(LONG& minimum, LONG& maximum, LONG mode) override {
        measuredMode = mode;
        if (fails)
            throw CLErrorPtr(
                CLMessageManager::GetInstance()->AddErrorGeneral(0x20009001, L"ZDrive", __LINE__));
        // Mode 2 leaves both references as the caller passed them. In other modes the two limits
        // are filled in, and they reappear in the texts of the confirmation boxes.
        if (mode != 2) {
            minimum = -150000;
            maximum = 90000;
        }
        return result;
    }
    // The limits are ignored: savedMode is the trace of a save, and -1 means that none took place.
    void SaveRange(LONG, LONG, LONG mode) override { savedMode = mode; }

    bool measurable = true;
    bool fails = false;
    int result = 0;
    LONG measuredMode = -1;
    LONG savedMode = -1;
};

TEST_F(StandDialogsTest, TheZDriveCalibrationSavesWhatTheOperatorConfirms) {
    RegisterDialogMakers();
    constexpr int kYes = IDYES, kNo = IDNO, kOk = IDOK;
    // One run of the dialog: what the drive can do, what the operator ticks and answers, and the
    // saved mode, status and boxes that must follow.
    struct Case {
        bool measurable;
        bool noSpeedTest;
        int result;
        // The answers to the boxes in the order they come ("Are you sure?" first where asked).
        std::vector<int> answers;
        LONG savedMode;
        const char* status;
        std::vector<std::wstring> shown;
    };
    const std::wstring sure = L"Are you sure?";
    // Shared by the plain range question and the successful speed test. The box for a doubtful
    // measurement has wording of its own and is spelled out in its case.
    const std::wstring saveQuestion =
        L"Do you really want to permanently save\nthe calibration settings?\nClick "
        L"Yes to save or No to restore old values...";
    // Without a measurable range and with the speed test off there is nothing to run, so not even
    // "Are you sure?" appears. Result 1 on a measurable drive puts a recommendation before the
    // save question. Result 2 ends with a notice and no question. A No to saving gives "nothing
    // done", but a No to the first question leaves the status empty.
    const Case cases[] = {
        {false,
         true,
         0,
         {kOk},
         -1,
         "",
         {L"Only speed test is supported by this microscope. => nothing to do"}},
        {true,
         false,
         1,
         {kYes, kOk, kYes},
         1,
         "values saved in hardware tree",
         {sure,
          L"It seems that the z-wide of the microscope is not correct calibrated. We recommend to retry this "
          L"software "
          L"calibration after a hardware calibration of the microscope.",
          L"PositionDevMin: -150000, \n PositionDevMax: 90000 \nSave this (possibly wrong) values in the "
          L"hardware "
          L"tree? Do you really want to permanently save\nall calibration settings?\n Click Yes to save or "
          L"No to "
          L"restore old values..."}},
        {true,
         true,
         0,
         {kYes, kYes},
         1,
         "values saved in hardware tree",
         {sure, L"PositionDevMin: -150000, \nPositionDevMax: 90000 \n" + saveQuestion}},
        {false, false, 2, {kYes, kOk}, -1, "nothing done", {sure, L"Speed test was NOT successful\n"}},
        {false,
         false,
         0,
         {kYes, kNo},
         -1,
         "nothing done",
         {sure, L"Speed test was successful\n" + saveQuestion}},
        {true, false, 0, {kNo}, -1, "", {sure}},
    };
    for (const Case& c : cases) {
        ScriptedZDrive drive;
        drive.measurable = c.measurable;
        drive.result = c.result;
        // The recorder keeps the boxes of all earlier cases, so the count taken here marks where
        // this case's own boxes begin.
        const size_t before = boxes.Shown().size();
        // The boxes open inside the click on the calibrate button, so their answers must be
        // waiting before the dialog runs.
        for (const int answer : c.answers)
            boxes.Answer(answer);
        QString status;
        dialogs.Next([&](QDialog& shown) {
            if (c.noSpeedTest)
                Driver::Click(shown, CDlgCalSDKMic::kItemNoSpeedTest);
            Driver::Click(shown, CDlgCalSDKMic::kItemCalibrate);
            // The status is copied while the dialog is still open and compared after the run.
            status = Driver::Text(shown, CDlgCalSDKMic::kItemStatus);
            EXPECT_TRUE(shown.isVisible());
            Screenshot(shown, "microscope-calibration.png");
            Driver::Click(shown, IDOK);
        });
        platform::DialogRecord record;
        platform::DoModalDialogFor(CDlgCalSDKMic::kId, &drive, record);
        // The three streamed values name the failing case, since all cases share these lines.
        EXPECT_EQ(drive.savedMode, c.savedMode) << c.measurable << c.noSpeedTest << c.result;
        EXPECT_EQ(status.toStdString(), c.status) << c.measurable << c.noSpeedTest << c.result;
        const std::vector<std::wstring> texts = BoxTexts();
        EXPECT_EQ(std::vector<std::wstring>(texts.begin() + long(before), texts.end()), c.shown)
            << c.measurable << c.noSpeedTest << c.result;
    }
}

TEST_F(StandDialogsTest, ADriverErrorDuringTheCalibrationIsShownAndTheDialogStays) {
    RegisterDialogMakers();
    ScriptedZDrive drive;
    drive.fails = true;
    // Only the opening question is answered by the test; the second box reports the driver's
    // error.
    boxes.Answer(IDYES);
    dialogs.Next([&](QDialog& shown) {
        Driver::Click(shown, CDlgCalSDKMic::kItemCalibrate);
        EXPECT_TRUE(shown.isVisible());
        // The error leaves the status empty, unlike an ended calibration, which writes a text
        // there.
        EXPECT_EQ(Driver::Text(shown, CDlgCalSDKMic::kItemStatus), "");
        Driver::Click(shown, IDOK);
    });
    platform::DialogRecord record;
    EXPECT_EQ(platform::DoModalDialogFor(CDlgCalSDKMic::kId, &drive, record), IDOK);
    // An ASSERT, because the next line reads the first box and must not run on an empty list.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Are you sure?");
    EXPECT_EQ(drive.savedMode, -1);
}

} // namespace
