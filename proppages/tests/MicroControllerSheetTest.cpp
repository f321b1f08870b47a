// The micro-controller sheet on a simulated second-generation board behind a pseudo-terminal, with
// Juvet2 motors and a pinhole as its children: the motor page's list and actions, the calibration
// page's points and what each action sends to the board, and how the calibration distributor opens
// the sheet.

#include "dialogs/DlgCalibrationPoints.h"
#include "dialogs/ServiceWindowParts.h"
#include "dialogs/ValueDialogs.h"
#include "drivers/peripherals/DrvJuvetMotor.h"
#include "drivers/peripherals/DrvJuvetPinhole.h"
#include "drivers/transport/DrvMicroControllerV2.h"
#include "drivers/transport/tests/SerialTestSupport.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "proppages/PropMicroController2.h"
#include "proppages/PropPageDeviceCalibration.h"
#include "proppages/PropPageMicro2.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace {

using platform::testing::DialogDriver;
using Page = CPropPageDeviceCalibration;
using MotorPage = CPropPageMicro2;

// A Juvet2 board that echoes each byte and answers every command line from its own state: the motor
// states, the calibration points of its devices and their ranges. It keeps the command lines it got.
class SimulatedBoard {
public:
    // Each byte is echoed, and a carriage return ends a command, whose reply follows the echo at
    // once. For "stat" and a carriage return the peer sends back "stat", CR LF, "STAT", CR LF,
    // "READY", CR LF and the byte 0x1a. The upper-case line is the confirmation that SetFailing
    // replaces with "WRONG".
    explicit SimulatedBoard(platform::testing::ScriptedPtyPeer& peer) {
        peer.SetResponder([this](std::string& unmatched) {
            std::string answer;
            for (char c : unmatched) {
                answer += c;
                if (c != '\r') {
                    // The partial line is a member, so a command that arrives in several pieces is
                    // still put together across calls of the responder.
                    m_line += c;
                    continue;
                }
                std::string upper = m_line;
                // The letter goes through unsigned char because toupper is undefined for negative
                // char values.
                std::transform(upper.begin(), upper.end(), upper.begin(),
                               [](unsigned char letter) { return char(std::toupper(letter)); });
                // Answer runs even while the board is failing, so the command is still recorded
                // and its data still sent; just the confirmation line is wrong. It takes m_line by
                // reference, so the line may be cleared only afterwards.
                const std::string data = Answer(m_line);
                answer += "\n" + (m_failing ? std::string("WRONG") : upper) + "\r\n" + data + "\r\n\x1a";
                m_line.clear();
            }
            // The text is the peer's own buffer, taken by reference. Clearing it marks all bytes
            // as consumed; left in place, they would be echoed and appended to m_line a second
            // time.
            unmatched.clear();
            return answer;
        });
    }

    // The command lines so far that begin with the word, in order.
    std::vector<std::string> Commands(const std::string& word) const {
        // The word is matched as a plain prefix of the line, so "stat" does not find "motstat 1",
        // and an empty word finds every command. The result is a copy, which stays as it is while
        // the board goes on recording.
        std::lock_guard lock(m_lock);
        std::vector<std::string> found;
        for (const std::string& command : m_commands)
            if (command.rfind(word, 0) == 0)
                found.push_back(command);
        return found;
    }
    // Drops just the record of commands. States, points and range stay, so a test can bring the
    // devices up, forget that traffic and then check exactly what one action sent.
    void Forget() {
        std::lock_guard lock(m_lock);
        m_commands.clear();
    }
    // The text holds one character per motor slot, slot 0 first. It is sent as given, so a test
    // can make it shorter or longer than the list of the page.
    void SetStates(std::string states) {
        std::lock_guard lock(m_lock);
        m_states = std::move(states);
    }
    // The device's stored points (the first ones of its slots) and its slot count.
    void SetPoints(int device, std::vector<std::pair<long, double>> points, int slotCount) {
        // A point's place in the vector is its slot number. Three points with a slot count of 8
        // make getnumcalpt answer "3 8", meaning slots 0 to 2 are filled and 3 to 7 are empty.
        std::lock_guard lock(m_lock);
        m_points[device] = std::move(points);
        m_slots[device] = slotCount;
    }
    // Every reply confirms the wrong command.
    void SetFailing(bool failing) { m_failing = failing; }
    // The end is one past the last position the page accepts: the default 3201 gives a maximum of
    // 3200, and 3200 gives 3199.
    void SetRangeEnd(long end) {
        std::lock_guard lock(m_lock);
        m_rangeEnd = end;
    }

private:
    // Records the line exactly as it was sent and then picks the data part of the reply. It takes
    // m_lock itself, and the mutex is not recursive, so a caller must not hold it.
    std::string Answer(const std::string& line) {
        std::lock_guard lock(m_lock);
        m_commands.push_back(line);
        std::istringstream words(line);
        std::string command;
        int device = 0;
        // "getcalpt 2 1" gives the command "getcalpt" and device 2, and leaves the 1 in the stream
        // for the branch that reads the slot. A command without a number leaves the device at 0.
        words >> command >> device;
        if (command == "motstat")
            return "MOTSTAT  " + m_states;
        if (command == "stat")
            return "READY";
        // Both range queries get the same reply whatever the device, by default "0 3201 0.0 1.0".
        if (command == "physranged" || command == "ranged")
            return "0 " + std::to_string(m_rangeEnd) + " 0.0 1.0";
        // A device that was never given points is created here with none and no slots, so the
        // answer is "0 0" and not an error.
        if (command == "getnumcalpt")
            return std::to_string(m_points[device].size()) + " " + std::to_string(m_slots[device]);
        if (command == "getcalpt") {
            size_t index = 0;
            words >> index;
            // at() throws for a slot beyond the stored points, so a caller has to stay below the
            // first number that getnumcalpt reported.
            const auto& point = m_points[device].at(index);
            std::ostringstream reply;
            // The stream's default format writes the shortest usual form, such as "100 0.5",
            // unlike the six decimals of the world values in the setcalpt commands.
            reply << point.first << " " << point.second;
            return reply.str();
        }
        if (command == "getfilter")
            return "0";
        if (command == "getparamlist")
            return "";
        // This is the one reply of several lines: five values, each on its own line. The last line
        // end is added by the responder.
        if (command == "rad")
            return "7\r\n7\r\n7\r\n7\r\n7";
        // Other commands succeed without data. That includes setcalpt and clrcalpt: they are
        // recorded but do not change m_points, so reading the points again would give the ones
        // from SetPoints.
        return "";
    }

    // Guards the record, states, points, slots and range, which the tests and the responder both
    // use. It is mutable so that the const Commands can lock it.
    mutable std::mutex m_lock;
    // Used by the responder alone, so it needs no lock.
    std::string m_line;
    std::vector<std::string> m_commands;
    // One character for each of the 28 rows of the motor page, all of them "motor ok".
    std::string m_states = std::string(28, '1');
    std::map<int, std::vector<std::pair<long, double>>> m_points;
    std::map<int, int> m_slots;
    long m_rangeEnd = 3201;
    // Atomic because the responder reads it after Answer has released m_lock.
    std::atomic<bool> m_failing = false;
};

// Gives null when the window's dialog is of another class, so callers check the result before they
// use it.
CPropMicroController2* Shown(HWND window) {
    return dynamic_cast<CPropMicroController2*>(platform::WidgetOf<QDialog>(window));
}

// Clicks the page's button; the page's items are its own.
void Press(QWidget& page, UINT id) {
    // A failed ASSERT leaves just this helper, not the test that called it. A click on a disabled
    // button does nothing in Qt, which the tests use to show that a disabled action sends no
    // command.
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(page, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Gives each test a board on the simulated port with motors 2 and 5 and a pinhole, none of them
// initialised yet. A test sets the simulated state first, then opens a page, presses its buttons
// and compares the list, the commands sent and the wait texts. InitialiseDevices has to come
// before CalibrationPage where rows are expected, because the page lists no points for a motor
// that is not up.
class MicroControllerSheetTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterMicroControllerSheet();
        board = Add<CDrvMicroControllerV2>();
        board->SetPort(port);
        board->SetBusyWaitTime(0);
        board->SetName(L"Juvet2 board");
        // The number is both the motor's row on the motor page and the device number in its
        // commands, as in "setcalpt 2 0 0 5.000000".
        for (LONG number : {2, 5}) {
            auto* motor = Add<CDrvJuvet2Motor>(board);
            motor->SetBoard(board);
            motor->SetDeviceType(number);
            motors.push_back(motor);
        }
        pinhole = Add<CDrvJuvet2Pinhole>(board);
        pinhole->SetBoard(board);
        // Answers the dialogs no test has scripted. Modeless requests open the real window; file
        // requests are recorded and accepted with chosenFile as it stands at that moment, so a
        // test sets the path before it presses the button; the rest get a default answer.
        driver.SetFallback([this](const platform::DialogRequest& request) {
            using Kind = platform::DialogRequest::Kind;
            if (request.kind == Kind::Modeless)
                return CDialogMakers::ShowModeless(request);
            if (request.kind == Kind::OpenFile || request.kind == Kind::SaveFile) {
                fileRequests.push_back(request);
                return platform::DialogAnswer{IDOK, {}, chosenFile.wstring()};
            }
            return platform::DialogAnswer{};
        });
        // The wait windows that are up whenever the wait cursor comes.
        previousCursor = platform::SetWaitCursorHandler([this](bool shown) {
            if (!shown)
                return;
            // A text is noted at the moment the wait cursor comes, and just from wait windows
            // visible then. The list grows through the whole test, so most checks look at its last
            // entry.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* info = dynamic_cast<CDLGInfoMessage*>(window); info != nullptr && info->isVisible())
                    waitTexts.push_back(info->GetText().Str());
        });
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("micro-controller-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The sheet goes first, since it was handed the board and the base class has yet to tear
        // down. The cursor handler is put back next, because the one installed here captures this
        // fixture.
        sheet.reset();
        platform::SetWaitCursorHandler(previousCursor);
        std::filesystem::remove_all(folder);
        SerialTest::TearDown();
    }

    // The sheet for the board, shown on the page.
    CPropMicroController2& Open(int pageIndex) {
        // Index 0 starts on the motor page and 1 on the calibration page. The device is set before
        // the sheet is shown, so the page has a board when it first appears. The member board is
        // read here, so a test can swap it before opening.
        sheet = std::make_unique<CPropMicroController2>(QStringLiteral("Juvet2 board"), nullptr, pageIndex);
        sheet->SetDevice(QStringLiteral("Juvet2 board"), board);
        sheet->show();
        return *sheet;
    }
    Page& CalibrationPage(int device = 0) {
        Page& page = Open(1).GetCalibrationPage();
        if (device != 0) {
            // The argument is an index in the combo box, not a motor number. Setting the index
            // from code does not emit the signal for a user's choice, activated, so the handler is
            // called directly.
            page.findChild<QComboBox*>()->setCurrentIndex(device);
            page.OnSelectDevice();
        }
        return page;
    }
    void InitialiseDevices() {
        for (CDrvJuvet2Motor* motor : motors)
            motor->Initialize();
        pinhole->Initialize();
        // The commands of the bring-up are dropped, so later checks see just what the page sends.
        simulated.Forget();
    }
    static QString Cell(Page& page, int row, int column) { return page.GetList().Cell(row, column); }
    static QStringList Column(Page& page, int column) {
        QStringList cells;
        for (int row = 0; row < page.GetList().topLevelItemCount(); ++row)
            cells << Cell(page, row, column);
        return cells;
    }
    static QString State(MotorPage& page, int row) {
        return page.GetList().topLevelItem(row)->text(MotorPage::kStateColumn);
    }
    // Sets the selected row through the point dialog with the digital position, the world value and the
    // calculation as given.
    void SetPoint(Page& page, int row, const QString& digital, const QString& world, bool calculate,
                  const QString& slotCount = {}) {
        page.GetList().setCurrentItem(page.GetList().topLevelItem(row));
        page.GetList().topLevelItem(row)->setSelected(true);
        // The script is queued before the click because the dialog opens, is filled in and closes
        // again while Press is still running. Without a slot count the field keeps what the dialog
        // proposed.
        driver.Next([=](QDialog& points) {
            DialogDriver::Type(points, CDlgCalibrationPoints::kItemDigital, digital);
            DialogDriver::Type(points, CDlgCalibrationPoints::kItemWorld, world);
            if (!slotCount.isEmpty())
                DialogDriver::Type(points, CDlgCalibrationPoints::kItemSlots, slotCount);
            SetDialogItemValue(points, CDlgCalibrationPoints::kItemCalculate, calculate ? L"1" : L"0");
            DialogDriver::Click(points, IDOK);
        });
        Press(page, Page::kItemSet);
    }

    // The base class, and with it the peer, is built before this member, so the responder can be
    // installed during construction.
    SimulatedBoard simulated{peer};
    CDrvMicroControllerV2* board = nullptr;
    std::vector<CDrvJuvet2Motor*> motors;
    CDrvJuvet2Pinhole* pinhole = nullptr;
    std::unique_ptr<CPropMicroController2> sheet;
    DialogDriver driver;
    platform::testing::MessageBoxRecorder boxes;
    std::vector<platform::DialogRequest> fileRequests;
    std::filesystem::path chosenFile;
    std::filesystem::path folder;
    std::vector<std::wstring> waitTexts;
    // The handler that was in place before SetUp, given back in TearDown.
    platform::WaitCursorHandler previousCursor;
};

TEST(MotorPageStates, EachStateCharacterHasItsText) {
    const std::pair<wchar_t, const char*> cases[] = {
        {L'u', "uninitialized"}, {L'n', "not available"},  {L'1', "motor ok"}, {L'e', "error"},
        {L'b', "busy"},          {L'i', "initialization"}, {L'x', "???"},      {L'0', "???"}};
    for (const auto& [state, text] : cases)
        EXPECT_EQ(MotorPage::StateText(state), text) << char(state);
}

TEST_F(MicroControllerSheetTest, TheMotorPageListsTheSlotsTheirDevicesAndStates) {
    // Seven characters for 28 rows: rows 0 to 6 get a text, the unknown '?' included, and rows 7
    // to 27 stay empty.
    simulated.SetStates("1unebi?");
    MotorPage& page = Open(0).GetMotorPage();
    // The board was brought up under its wait window.
    EXPECT_TRUE(board->IsInitialized());
    EXPECT_EQ(waitTexts, std::vector<std::wstring>{L"Init µC. Please wait!"});
    QTreeWidget& list = page.GetList();
    ASSERT_EQ(list.topLevelItemCount(), 28);
    EXPECT_EQ(list.headerItem()->text(1), "name");
    EXPECT_EQ(list.topLevelItem(0)->text(0), "00");
    EXPECT_EQ(list.topLevelItem(27)->text(0), "27");
    // The motors name their slots; the pinhole has no motor number and names none.
    EXPECT_EQ(list.topLevelItem(2)->text(1), QString::fromStdWString(motors[0]->GetName().Str()));
    EXPECT_EQ(list.topLevelItem(5)->text(1), QString::fromStdWString(motors[1]->GetName().Str()));
    // Row 15 is among the unnamed ones although a configuration update sends "insmot 15".
    for (int row : {0, 1, 3, 4, 6, 15, 27})
        EXPECT_EQ(list.topLevelItem(row)->text(1), "-----") << row;
    const char* expected[] = {"motor ok", "uninitialized", "not available", "error", "busy", "initialization",
                              "???"};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(State(page, row), expected[row]) << row;
    // A shorter state text leaves the other rows empty.
    for (int row = 7; row < 28; ++row)
        EXPECT_EQ(State(page, row), "") << row;

    // Shown again, the page reads the states again, without building its rows anew.
    simulated.SetStates(std::string(30, 'b'));
    // The state text is now 30 characters long for 28 rows. Leaving the page and coming back reads
    // it again; the two extra characters add no rows, and the last row, 27, changes from empty to
    // "busy".
    sheet->GetTabs().setCurrentIndex(1);
    sheet->GetTabs().setCurrentIndex(0);
    EXPECT_EQ(list.topLevelItemCount(), 28);
    EXPECT_EQ(State(page, 27), "busy");

    // "Check" without a scan control unit shows -1.
    Press(page, MotorPage::kItemCheck);
    EXPECT_EQ(page.findChild<QLabel*>()->text(), "-1");
}

TEST_F(MicroControllerSheetTest, TheConfigurationIsWrittenOnlyAfterOk) {
    MotorPage& page = Open(0).GetMotorPage();
    // Opening the page has already talked to the board. With that record dropped, an empty list
    // after the cancelled question means that nothing at all was sent.
    simulated.Forget();
    // An answer counts for one message box only, so each question that needs a certain answer gets
    // its own call.
    boxes.Answer(IDCANCEL);
    Press(page, MotorPage::kItemUpdate);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"you will set the motor configuration\nfrom hardware tree to the µC?");
    EXPECT_TRUE(simulated.Commands("").empty());

    boxes.Answer(IDOK);
    Press(page, MotorPage::kItemUpdate);
    const auto deleted = simulated.Commands("delmot");
    // The update clears slots 0 to 17, fewer than the 28 rows the page lists, and inserts just the
    // three that the hardware tree uses.
    ASSERT_EQ(deleted.size(), 18u);
    EXPECT_EQ(deleted.front(), "delmot 0");
    EXPECT_EQ(deleted.back(), "delmot 17");
    EXPECT_EQ(simulated.Commands("insmot"), (std::vector<std::string>{"insmot 2", "insmot 5", "insmot 15"}));
    EXPECT_EQ(waitTexts.back(), L"Update µC motor state. Please wait.");

    Press(page, MotorPage::kItemSaveToFlash);
    EXPECT_EQ(simulated.Commands("saveparam").size(), 1u);
}

TEST_F(MicroControllerSheetTest, TheBackupGetsItsExtensionAndReplacesTheOldFileOnlyWhenComplete) {
    MotorPage& page = Open(0).GetMotorPage();
    simulated.SetPoints(2, {{10, 0.5}}, 4);
    // The name has no extension on purpose of the check below: the backup has to add the default
    // one, giving "board.mcb", and must not create "board" as well.
    chosenFile = folder / "board";
    Press(page, MotorPage::kItemBackup);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].title, L"µC Daten Backup");
    EXPECT_EQ(fileRequests[0].defaultExtension, L"mcb");
    EXPECT_TRUE(fileRequests[0].overwritePrompt);
    ASSERT_EQ(fileRequests[0].filters.size(), 2u);
    EXPECT_EQ(fileRequests[0].filters[0].description, L"µC Daten Files (*.mcd)");
    const std::filesystem::path written = folder / "board.mcb";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(std::filesystem::exists(chosenFile));
    EXPECT_EQ(waitTexts.back(), L"Writing data µC -> File. Please Wait,");
    std::ifstream backup(written);
    // The extra parentheses around the first iterator keep the compiler from reading the line as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(backup)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("NumDevices"), std::string::npos);

    // A board that fails in the middle leaves the old backup as it was.
    chosenFile = written;
    // The board now holds a second point, so a finished backup would differ from the first. Equal
    // text afterwards therefore shows that the old file was kept and not written again with the
    // same content.
    simulated.SetPoints(2, {{10, 0.5}, {20, 1.5}}, 4);
    simulated.SetFailing(true);
    Press(page, MotorPage::kItemBackup);
    EXPECT_FALSE(boxes.Shown().empty());
    std::ifstream kept(written);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), text);
}

TEST_F(MicroControllerSheetTest, RestoreRefusesAFileThatCannotBeOpened) {
    MotorPage& page = Open(0).GetMotorPage();
    // No such file is ever made in the folder, so opening it fails, and that has to happen before
    // the first command goes to the board.
    chosenFile = folder / "missing.mcb";
    simulated.Forget();
    Press(page, MotorPage::kItemRestore);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"error file open");
    EXPECT_TRUE(simulated.Commands("").empty());

    // A file that is no backup is reported by name.
    chosenFile = folder / "other.mcb";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the restore opens it.
    std::ofstream(chosenFile) << "not a backup\n";
    Press(page, MotorPage::kItemRestore);
    // The recorder keeps the box of the first attempt, so this one is the second entry.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(boxes.Shown()[1].text.find(chosenFile.wstring()), std::wstring::npos);
    EXPECT_EQ(waitTexts.back(), L"Writing data File -> µC. Please Wait,");
}

TEST_F(MicroControllerSheetTest, ThePageShowsEverySlotOfTheChosenDevice) {
    InitialiseDevices();
    // The board reports three points in eight slots. The page has to show all eight rows, with
    // "---" and no world value in the five free ones.
    simulated.SetPoints(2, {{100, 0.5}, {200, 1.5}, {300, 2.5}}, 8);
    Page& page = CalibrationPage();
    EXPECT_EQ(page.findChild<QComboBox*>()->count(), 3);
    EXPECT_EQ(Column(page, 1), (QStringList{"100", "200", "300", "---", "---", "---", "---", "---"}));
    EXPECT_EQ(Column(page, 2), (QStringList{"0.5", "1.5", "2.5", "", "", "", "", ""}));
    EXPECT_EQ(page.GetPositionMin(), 0);
    // One less than the range end of 3201 that the board reports by default.
    EXPECT_EQ(page.GetPositionMax(), 3200);
    EXPECT_EQ(page.GetLamp().GetColour(), QColor(16, 188, 60));
    EXPECT_EQ(waitTexts.back(), L"Load calibration data for the current motor device from µC");
    // Row 0 is selected; "Goto" waits for a row with a point.
    EXPECT_TRUE(GetDlgItem(page, Page::kItemGoto)->isEnabled());
    page.GetList().setCurrentItem(page.GetList().topLevelItem(4));
    EXPECT_FALSE(GetDlgItem(page, Page::kItemGoto)->isEnabled());
    // The button is disabled here, so the click has no effect and no command beginning with "pa"
    // may appear.
    Press(page, Page::kItemGoto);
    EXPECT_TRUE(simulated.Commands("pa").empty());
    page.GetList().setCurrentItem(page.GetList().topLevelItem(1));
    Press(page, Page::kItemGoto);
    // Row 1 holds the point 200, and both the page's position and its slider have to follow it.
    EXPECT_EQ(page.GetPosition(), 200);
    EXPECT_EQ(page.GetSlider().value(), 200);
    EXPECT_EQ(waitTexts.back(), L"Set calibration active calibration point as motor position. Please wait.");
    DialogDriver::Screenshot(*sheet, DIALOGS_ARTIFACT_DIR, "device-calibration.png");
}

TEST_F(MicroControllerSheetTest, AFirstPointCalculatesTheOtherSlotsAndWrapsAtOneTurn) {
    InitialiseDevices();
    simulated.SetPoints(2, {}, 8);
    // With the end at 3200 the positions run from 0 to 3199, so one turn is 3200 and eight slots
    // lie 3200 / 8 = 400 apart.
    simulated.SetRangeEnd(3200);
    Page& page = CalibrationPage();
    ASSERT_EQ(page.GetPositionMax(), 3199);
    SetPoint(page, 0, "0", "5", true, "8");
    // Slot n gets 0 + n * 400 and the world value 5 + n, so slot 7 ends at 2800 and 12.
    EXPECT_EQ(Column(page, 1), (QStringList{"0", "400", "800", "1200", "1600", "2000", "2400", "2800"}));
    EXPECT_EQ(Column(page, 2), (QStringList{"5", "6", "7", "8", "9", "10", "11", "12"}));
    const auto sent = simulated.Commands("setcalpt");
    ASSERT_EQ(sent.size(), 8u);
    // The arguments are device, slot, position and world value, the last with six decimals.
    EXPECT_EQ(sent[0], "setcalpt 2 0 0 5.000000");
    EXPECT_EQ(sent[7], "setcalpt 2 7 2800 12.000000");
    EXPECT_EQ(waitTexts.back(), L"Set calibration point with motor position. Please wait.");

    // From 1000, the seventh slot has run past one turn; from 800 it ends exactly at one turn, which
    // is position 0 again.
    for (const auto& [start, wrapped] : {std::pair{"1000", "200"}, std::pair{"800", "0"}}) {
        SetPoint(page, 0, start, "1", true, "8");
        // Row 6 lies six steps on. From 1000 that is 1000 + 6 * 400 = 3400, less one turn 200;
        // from 800 it is exactly 3200, which has to become 0 because 3199 is the last position.
        EXPECT_EQ(Cell(page, 6, 1), wrapped) << start;
    }
    // Without the calculation only the row is set.
    simulated.Forget();
    SetPoint(page, 3, "77", "2", false);
    EXPECT_EQ(simulated.Commands("setcalpt"), std::vector<std::string>{"setcalpt 2 3 77 2.000000"});
}

TEST_F(MicroControllerSheetTest, ClearingARowMovesTheLaterPointsUp) {
    InitialiseDevices();
    // All five slots are full, so clearing row 2 has to move two points and leave the last slot
    // empty.
    simulated.SetPoints(2, {{0, 0.5}, {100, 1.5}, {200, 2.5}, {300, 3.5}, {400, 4.5}}, 5);
    Page& page = CalibrationPage();
    page.GetList().setCurrentItem(page.GetList().topLevelItem(2));
    Press(page, Page::kItemClear);
    EXPECT_EQ(Column(page, 1), (QStringList{"0", "100", "300", "400", "---"}));
    EXPECT_EQ(Column(page, 2), (QStringList{"0.5", "1.5", "3.5", "4.5", ""}));
    // Going upwards, a slot is cleared before the next point is written into it: 300 moves to slot
    // 2 and 400 to slot 3. Slot 4 has no successor and is just cleared.
    const std::vector<std::string> expected{"clrcalpt 2 2", "setcalpt 2 2 300 3.500000", "clrcalpt 2 3",
                                            "setcalpt 2 3 400 4.500000", "clrcalpt 2 4"};
    std::vector<std::string> sent;
    // Filtering the whole record keeps clears and sets in the order they were sent. Two separate
    // searches by word would lose how they alternate.
    for (const std::string& command : simulated.Commands(""))
        if (command.rfind("setcalpt", 0) == 0 || command.rfind("clrcalpt", 0) == 0)
            sent.push_back(command);
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(GetDlgItem(page, Page::kItemGoto)->isEnabled());
    EXPECT_EQ(waitTexts.back(), L"Delete selected calibration point. Please wait");
}

TEST_F(MicroControllerSheetTest, SaveToFlashAsksFirst) {
    InitialiseDevices();
    Page& page = CalibrationPage();
    boxes.Answer(IDCANCEL);
    Press(page, Page::kItemSaveToFlash);
    EXPECT_TRUE(simulated.Commands("saveparam").empty());
    // No answer is queued this time, and the recorder's own answer lets the save go on. One
    // saveparam after two clicks shows that the cancelled one sent nothing.
    Press(page, Page::kItemSaveToFlash);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"save calibration data to FLASH");
    EXPECT_EQ(boxes.Shown()[1].caption, L"Save");
    EXPECT_EQ(simulated.Commands("saveparam").size(), 1u);
    EXPECT_EQ(waitTexts.back(), L"Save calibration data from µC RAM to µC FLASH ROM. Please wait.");
}

TEST_F(MicroControllerSheetTest, InitAllBringsUpTheAxesAndEveryDeviceLastFirst) {
    simulated.SetPoints(2, {{100, 0.5}}, 2);
    // The devices are deliberately not initialised before the calibration page comes up, so the
    // list is empty and the lamp has the colour of a device that is not ready.
    Open(0).GetTabs().setCurrentIndex(1);
    Page& page = sheet->GetCalibrationPage();
    // The chosen motor is not up yet: nothing to show.
    EXPECT_EQ(page.GetList().topLevelItemCount(), 0);
    EXPECT_EQ(page.GetLamp().GetColour(), QColor(252, 67, 95));
    simulated.Forget();
    Press(page, Page::kItemInitAll);
    const auto sent = simulated.Commands("");
    const auto at = [&sent](const std::string& command) {
        // Gives the place of a command's first appearance, or sent.size() when it was not sent.
        return std::find(sent.begin(), sent.end(), command) - sent.begin();
    };
    ASSERT_LT(at("ias"), std::ptrdiff_t(sent.size()));
    // The device list is motor 2, motor 5, pinhole, and the bring-up runs through it backwards
    // after "ias". A command that comes before another in these checks must itself have been sent,
    // since its place is below the size of the record.
    EXPECT_LT(at("ias"), at("is 15"));
    EXPECT_LT(at("is 15"), at("fa 5 0"));
    EXPECT_LT(at("fa 5 0"), at("fa 2 0"));
    EXPECT_TRUE(pinhole->IsInitialized());
    EXPECT_EQ(Column(page, 1), (QStringList{"100", "---"}));
    EXPECT_EQ(page.GetLamp().GetColour(), QColor(16, 188, 60));
    // The text is searched for in the whole list because further wait windows may follow it.
    EXPECT_NE(std::find(waitTexts.begin(), waitTexts.end(), L"Initialize all devices."), waitTexts.end());
}

TEST_F(MicroControllerSheetTest, ABoardWithoutMotorsOrPinholesGivesAnEmptyChoice) {
    auto* lone = Add<CDrvMicroControllerV2>();
    lone->SetPort(port);
    lone->SetBusyWaitTime(0);
    // Open hands over whatever board points to, so the sheet gets the new board. The motors and
    // the pinhole of the fixture stay with the old one and must not show up.
    board = lone;
    Page& page = CalibrationPage();
    EXPECT_TRUE(page.GetDeviceArray().empty());
    EXPECT_EQ(page.findChild<QComboBox*>()->count(), 0);
    EXPECT_EQ(page.GetList().topLevelItemCount(), 0);
    for (UINT id :
         {Page::kItemSet, Page::kItemClear, Page::kItemGoto, Page::kItemInitCurrent, Page::kItemSaveToFlash})
        EXPECT_FALSE(GetDlgItem(page, id)->isEnabled()) << id;
    EXPECT_TRUE(simulated.Commands("getnumcalpt").empty());
}

TEST_F(MicroControllerSheetTest, TheDistributorOpensTheSheetOnceAndItRebuildsItsList) {
    InitialiseDevices();
    simulated.SetPoints(2, {{100, 0.5}}, 4);
    CCalibrationDistributor distributor;
    // With true as second argument the call succeeds without opening the sheet: the next call
    // still returns true, while a request made with the sheet open returns false.
    EXPECT_TRUE(distributor.Calibrate(board, true));
    ASSERT_TRUE(distributor.Calibrate(board, false));
    auto* shown = Shown(distributor.GetMicroControllerSheet());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsOpen());
    EXPECT_TRUE(distributor.IsMicroControllerSheetOpen(board));
    EXPECT_EQ(shown->windowTitle(), "Juvet2 board");
    ASSERT_EQ(shown->GetTabs().count(), 2);
    EXPECT_EQ(shown->GetTabs().tabText(0), "Check MC");
    EXPECT_EQ(shown->GetTabs().tabText(1), "Device Cal");
    DialogDriver::Screenshot(*shown, DIALOGS_ARTIFACT_DIR, "micro-controller.png");

    // A second request while it is open opens nothing.
    EXPECT_FALSE(distributor.Calibrate(board, false));
    // The same window has to be still there, not a new one in its place.
    EXPECT_EQ(Shown(distributor.GetMicroControllerSheet()), shown);

    // A point set on the calibration page reaches the board.
    shown->GetTabs().setCurrentIndex(1);
    Page& page = shown->GetCalibrationPage();
    EXPECT_EQ(page.GetDeviceArray(), (CDeviceArray{motors[0], motors[1], pinhole}));
    // Row 1 is the first free slot, as the board has one point in four. The dialog's calculation
    // and slot count are left alone, and exactly one command for slot 1 has to result.
    page.GetList().setCurrentItem(page.GetList().topLevelItem(1));
    driver.Next([](QDialog& points) {
        DialogDriver::Type(points, CDlgCalibrationPoints::kItemDigital, QStringLiteral("640"));
        DialogDriver::Type(points, CDlgCalibrationPoints::kItemWorld, QStringLiteral("3"));
        DialogDriver::Click(points, IDOK);
    });
    Press(page, Page::kItemSet);
    EXPECT_EQ(simulated.Commands("setcalpt"), std::vector<std::string>{"setcalpt 2 1 640 3.000000"});
    DialogDriver::Screenshot(*shown, DIALOGS_ARTIFACT_DIR, "micro-controller-calibration.png");

    // Closed and opened again, the sheet lists the devices once.
    shown->close();
    // Deferred deletes wait for an event loop, and none runs in the test, so they are delivered by
    // hand. The pointer shown must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(distributor.IsMicroControllerSheetOpen(board));
    ASSERT_TRUE(distributor.Calibrate(board, false));
    auto* again = Shown(distributor.GetMicroControllerSheet());
    ASSERT_NE(again, nullptr);
    again->GetTabs().setCurrentIndex(1);
    // Three devices and not six: the second opening must not add to the list of the first.
    EXPECT_EQ(again->GetCalibrationPage().GetDeviceArray().size(), 3u);
    EXPECT_EQ(again->GetCalibrationPage().findChild<QComboBox*>()->count(), 3);
    // Handed the board again, the open sheet rebuilds its list from scratch.
    again->SetDevice(QStringLiteral("Juvet2 board"), board);
    EXPECT_EQ(again->GetCalibrationPage().findChild<QComboBox*>()->count(), 3);
}

} // namespace
