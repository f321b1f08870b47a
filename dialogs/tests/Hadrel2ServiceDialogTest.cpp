// The Hadrel2 service dialog on a generation-2 controller over the simulated head: what it sends to
// the controller, what it asks and what its logs show; and how the calibration distributor opens it.

#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgHadrel2Controller.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/DrvScanHeadDetector.h"
#include "drivers/scanhead/DrvScanHeadPinhole.h"
#include "drivers/scanhead/DrvScanHeadStepper.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "foundation/LErrorPtr.h"
#include "platform/Folders.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QDialog>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::testing::DialogDriver;
using Dialog = CDlgHadrel2Controller;

// The line that closes a log entry; the tests below that spell out a length of 46 mean this same
// line.
const std::string kHyphens(46, '-');

class Hadrel2ServiceDialogTest : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    // The widgets application has to exist before any dialog is built, and the makers have to be
    // registered before a request by id can find one.
    void SetUp() override {
        Hadrel2ControllerTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterDialogMakers();
        controller->Initialize();
        // File choosers are confirmed with the backup path and never show a window; any other
        // request is built by its maker and run by the driver. The path is read when the request
        // comes, so a test may still change it after SetUp.
        driver.SetFallback([this](const platform::DialogRequest& request) {
            if (request.kind == platform::DialogRequest::Kind::OpenFile ||
                request.kind == platform::DialogRequest::Kind::SaveFile) {
                fileRequests.push_back(request);
                return platform::DialogAnswer{IDOK, {}, backup.wstring()};
            }
            return CDialogMakers::RunModal(request, [this](QDialog& dialog) { return driver.Run(dialog); });
        });
    }

    // The controller is set before OnLinkChanged is called, so the device already has it when it
    // handles the change.
    template <class T> T* AddLinked(const wchar_t* name) {
        T* device = Add<T>();
        container.SetActivated(device, true);
        device->SetController(controller);
        device->OnLinkChanged();
        device->SetName(name);
        return device;
    }
    // Steppers and pinholes on motor numbers 1 to 4; the first three registrable, the last not.
    void AddMotors() {
        const wchar_t* names[] = {L"Stepper A", L"Pinhole B", L"Stepper C", L"Stepper D"};
        for (int i = 0; i < 4; ++i) {
            // Index 1 is the pinhole and the rest are steppers. The motor numbers come out as 1,
            // 2, 3 and -1.
            if (i == 1)
                AddLinked<CDrvHadrel2PinholeV2>(names[i])->SetMotorNumber(i + 1);
            else
                AddLinked<CDrvHadrel2StepperV2>(names[i])->SetMotorNumber(i == 3 ? -1 : i + 1);
        }
    }
    // Answers the next update question with the button.
    void Answer(UINT button) {
        // Queues one step for one question, so a test calls this once for each question it
        // expects, in order. The text is noted before the click closes the box.
        driver.Next([button](QDialog& box) {
            EXPECT_EQ(box.windowTitle(), "Update confirmation");
            questions.push_back(DialogDriver::Text(box, CDlgHadrel2ConfirmBox::kItemText).toStdString());
            DialogDriver::Click(box, button);
        });
    }
    std::vector<std::string> LinesStartingWith(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& line : NewLines())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }
    std::vector<std::wstring> BoxTexts() const {
        std::vector<std::wstring> texts;
        for (const auto& box : boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }
    // The commands that clear the controller's 32 slots, 0 to 31. They are in lower case, unlike
    // the MINIT that registers a device, and the comparisons depend on it.
    static std::vector<std::string> Deletions() {
        std::vector<std::string> lines;
        for (int slot = 0; slot < 32; ++slot)
            lines.push_back("minit " + std::to_string(slot) + ",-1");
        return lines;
    }

    DialogDriver driver;
    std::filesystem::path backup = platform::TempPath() / "backup.ini";
    std::vector<platform::DialogRequest> fileRequests;
    // Static, because the step in Answer captures only the button and not the fixture. It
    // therefore outlives a single test, and a test that compares it has to clear it first.
    static inline std::vector<std::string> questions;
};

TEST_F(Hadrel2ServiceDialogTest, UpdateAnsweredNoThenYesAllSkipsTheFirstAndRegistersTheRestUnasked) {
    AddMotors();
    questions.clear();
    Dialog dialog(controller);
    // No for Stepper A, then yes to all at Pinhole B, so Stepper C and Stepper D are handled
    // without a question and two steps are enough.
    Answer(CDlgHadrel2ConfirmBox::kItemNo);
    Answer(CDlgHadrel2ConfirmBox::kItemYesAll);
    // Called only to discard the lines sent so far, so that the next call returns just those of
    // the update.
    NewLines();
    dialog.OnUpdateDevices();

    EXPECT_EQ(questions,
              (std::vector<std::string>{"Update device Stepper A ?", "Update device Pinhole B ?"}));
    auto lines = NewLines();
    // Has to stop the test when it fails, since the iterators below step 32 lines forward.
    ASSERT_GE(lines.size(), 32u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 32), Deletions());
    std::vector<std::string> registered(lines.begin() + 32, lines.end());
    // The last number is the motor number: 2 for the pinhole and 3 for Stepper C.
    EXPECT_EQ(registered, (std::vector<std::string>{"MINIT 15,2,2", "MINIT 21,2,3"}))
        << "the pinhole and the third stepper; the first was skipped";
    const std::string log = dialog.GetMotorLog().ToUtf8();
    EXPECT_EQ(log.find("Stepper A"), std::string::npos);
    EXPECT_NE(log.find("\r\nUpdated device: Pinhole B\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nUpdated device: Stepper C\r\n"), std::string::npos);
    // Stepper D has motor number -1. Its command shows up in the log as an error but is not among
    // the lines the head received.
    EXPECT_NE(log.find("\r\nUpdate error - command: MINIT 21,2,-1\r\n"), std::string::npos)
        << "a stepper without a motor number cannot be registered";
    // The entry ends with the hyphens themselves, with no line break after them.
    EXPECT_EQ(log.substr(log.size() - 46), kHyphens);
}

TEST_F(Hadrel2ServiceDialogTest, UpdateCancelledAtTheFirstDeviceSendsOnlyTheDeletions) {
    AddMotors();
    Dialog dialog(controller);
    Answer(CDlgHadrel2ConfirmBox::kItemCancel);
    NewLines();
    dialog.OnUpdateDevices();
    // The slots are cleared even though the first question is cancelled, so cancelling leaves the
    // controller without registered devices rather than with the old ones.
    EXPECT_EQ(NewLines(), Deletions());
    EXPECT_TRUE(driver.Asked().size() == 1u) << "one question only";
}

TEST_F(Hadrel2ServiceDialogTest, SaveOffsetsWithAnUncalibratedDetectorNamesItAndSavesNothing) {
    CDrvHadrel2DetectorV2* detectors[2] = {};
    // Numbers 1 and 2 go to array places 0 and 1.
    for (LONG number : {1, 2}) {
        auto* detector = AddLinked<CDrvHadrel2DetectorV2>(L"");
        detector->SetDetectorNumber(number);
        detector->SetLogicalChannel(number);
        detectors[number - 1] = detector;
    }
    // A started detector counts as calibrated.
    detectors[0]->Initialize();
    Dialog dialog(controller);
    dialog.OnSaveOffsets();
    EXPECT_EQ(head.Count("BURN0"), 0u) << "nothing saved";
    // The name is taken from the second detector alone, because the first is started below this
    // loop's end and must not be listed. The box and the log share this text.
    const std::wstring refusal = L"\r\nError!\r\nCannot save actual detector offsets!\r\n\r\nFollowing "
                                 L"detector units have to be calibrated\r\nbefore:\r\n" +
                                 detectors[1]->GetName().Str();
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{refusal});
    // The hyphens follow the name directly, without a line break between them.
    EXPECT_EQ(dialog.GetDetectorLog().Str(), refusal + std::wstring(46, L'-'));

    // Calibrating starts the second (the controller counts detectors from 0); its calibration fails and is
    // said so, then the offsets save.
    head.AnswerPrefix("DCALIBRATE", [](const std::string& line) {
        return line == "DCALIBRATE 0" ? std::string("0\r") : std::string("1\r");
    });
    // An error thrown here is reported with its own text, and the test goes on.
    try {
        dialog.OnCalibrateDetectors();
    } catch (const CLErrorPtr& error) {
        ADD_FAILURE() << error->GetText().ToUtf8();
    }
    // The last box is asked for because the refusal from the first attempt is still in the list.
    EXPECT_EQ(BoxTexts().back(), L"Error calibrating detector 2\r\n");
    EXPECT_NE(dialog.GetDetectorLog().ToUtf8().find("\r\nProcess calibration...\r\nCalibrated detector "
                                                    "1\r\nError calibrating detector 2\r\nReady\r\n"),
              std::string::npos);
    head.Answer("BURN0", "0\r");
    // Succeeds this time although detector 2 failed to calibrate: having been started is what
    // counts.
    dialog.OnSaveOffsets();
    EXPECT_EQ(head.Count("BURN0"), 1u);
    EXPECT_NE(dialog.GetDetectorLog().ToUtf8().find("\r\nSaved detector offsets\r\n"), std::string::npos);
}

TEST_F(Hadrel2ServiceDialogTest, TheDetectorDialogCalibratesItsDetector) {
    auto* detector = AddLinked<CDrvHadrel2DetectorV2>(L"");
    detector->SetDetectorNumber(3);
    detector->SetLogicalChannel(3);
    detector->Initialize();
    CDlgHadrel2Detector dialog(detector);
    driver.Next([](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Hadrel2 Detector");
        DialogDriver::Click(shown, CDlgHadrel2Detector::kItemCalibrate);
        DialogDriver::Click(shown, IDOK);
    });
    NewLines();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Detector number 3 goes to the controller as 2, counted from 0.
    EXPECT_EQ(head.Count("DCALIBRATE 2"), 1u);
    EXPECT_TRUE(boxes.Shown().empty()) << "the result is not shown";
}

TEST_F(Hadrel2ServiceDialogTest, EveryActionClosesItsEntryWithHyphensAndTheNextBeginsOnANewLine) {
    // The two devices are separated by a bare CR here, which the log turns into CR LF.
    head.SetMotorList("0:LINEAR filter\r1:SP unit");
    Dialog dialog(controller);
    dialog.OnListDevices();
    dialog.OnDeleteDevices();
    // An entry starts with CR LF and ends with hyphens alone, so the break between two entries
    // comes from the second one.
    EXPECT_EQ(dialog.GetMotorLog().ToUtf8(), "\r\n0:LINEAR filter\r\n1:SP unit\r\n" + kHyphens +
                                                 "\r\nDeleted all Hadrel2 devices!\r\n" + kHyphens);
    EXPECT_TRUE(dialog.GetDetectorLog().IsEmpty());
}

TEST_F(Hadrel2ServiceDialogTest, ExportThenImportRoundTripsTheControllersBackup) {
    head.SetMotorList("0:LINEAR filter 1:DISCRETE wheel");
    controller->SetCalibPointLinear(0, 0, 5, 1.5);
    controller->SetCalibPointSlot(1, 2, 3);
    // Remembered as the head holds it, to be compared after the import.
    const std::string point = head.CalibrationPoint("LINEAR", 0, 0);
    Dialog dialog(controller);
    dialog.OnExport();
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_EQ(fileRequests[0].title, L"Hadrel2 Calibration Backup");
    EXPECT_EQ(fileRequests[0].path, L"???.???") << "no hardware-tree root in this tree";
    EXPECT_EQ(fileRequests[0].defaultExtension, L"ini");
    ASSERT_EQ(fileRequests[0].filters.size(), 2u);
    EXPECT_EQ(fileRequests[0].filters[0].description, L"Hadrel2 Calibration files (*.ini)");
    // Opened in binary, since text mode on Windows would turn CR LF into LF and the check below
    // would fail.
    std::ifstream file(backup, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    EXPECT_NE(text.find("MaxNumberOfDevices = 32\r\n"), std::string::npos) << "kept with its CR LF";

    // Both points are overwritten after the export, so the old values can only come back from the
    // file.
    controller->SetCalibPointLinear(0, 0, 99, 7.0);
    controller->SetCalibPointSlot(1, 2, 9);
    dialog.OnImport();
    EXPECT_EQ(fileRequests.back().kind, platform::DialogRequest::Kind::OpenFile);
    EXPECT_EQ(head.CalibrationPoint("LINEAR", 0, 0), point);
    EXPECT_EQ(head.CalibrationPoint("SLOT", 1, 2), "3");
    const std::string log = dialog.GetMotorLog().ToUtf8();
    EXPECT_NE(log.find("[Device 1]"), std::string::npos) << "the export's log";
    EXPECT_NE(log.find("Import Device<1>"), std::string::npos) << "the import's log";
}

TEST_F(Hadrel2ServiceDialogTest, ImportOfAFileThatCannotBeReadSaysSoAndSendsNothing) {
    // The folder does not exist, so the file cannot be opened, although the chooser is still
    // answered with IDOK.
    backup = platform::TempPath() / "missing" / "backup.ini";
    Dialog dialog(controller);
    NewLines();
    dialog.OnImport();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::wstring>{L"Calibration data file is open!\n\nPlease close and retry."});
    // The mask keeps only the icon bits of the style and drops the button bits.
    EXPECT_EQ(boxes.Shown()[0].style & 0xF0u, UINT(MB_ICONEXCLAMATION));
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Hadrel2ServiceDialogTest, TheDistributorOpensItForTheControllerAndCalibrateOpensTheGalvoSheet) {
    std::vector<platform::DialogRequest> sheets;
    // Stands in for the maker of the galvo sheet: it notes the request and returns no widget, so
    // the click on calibrate opens no further window.
    CDialogMakers::Register(Dialog::kGalvoSheetId, [&sheets](const platform::DialogRequest& request) {
        sheets.push_back(request);
        return std::unique_ptr<QWidget>();
    });
    driver.Next([&](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Hadrel2 Controller");
        // The cast to a reference throws when the window is of another class.
        auto& dialog = dynamic_cast<Dialog&>(shown);
        EXPECT_EQ(dialog.GetController(), controller);
        DialogDriver::Click(shown, Dialog::kItemDeleteDevices);
        DialogDriver::Screenshot(shown, DIALOGS_ARTIFACT_DIR, "hadrel2.png");
        DialogDriver::Click(shown, Dialog::kItemCalibrateGalvo);
        DialogDriver::Click(shown, Dialog::kItemClose);
    });
    CCalibrationDistributor distributor;
    EXPECT_TRUE(distributor.Calibrate(controller, true));
    // The step above is queued once for the two calls, and the counts of 1 below cover both of
    // them.
    EXPECT_TRUE(distributor.Calibrate(controller, false));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].subject, controller);
    EXPECT_EQ(head.Count("minit 31,-1"), 1u);
    // The maker holds a reference to the local vector, so it is replaced by an empty one before
    // the vector goes out of scope.
    CDialogMakers::Register(Dialog::kGalvoSheetId, {});
}

} // namespace
