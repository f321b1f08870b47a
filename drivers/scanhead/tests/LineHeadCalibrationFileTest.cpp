/*
 * Checks the export and import of calibration files for two line head controllers. For Korvath, a
 * scripted motor list, calibration points and flash words are exported, compared with a stored
 * file and imported again, and broken files are tried as well. For Gorvan4, an imported block must
 * end up in the controller's own flash file. Import results are judged by the returned code, the
 * lines sent to the head, the log and the message boxes.
 */
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvKorvathController.h"

#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "platform/Folders.h"
#include "platform/classlib/Format.h"

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the \r\n pairs, which the comparison with the export needs. A file that cannot
// be opened gives an empty string, so the comparison fails instead of the read.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto path = platform::TempPath() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The motor list of "mrevue" with devices 0 to 11 "NULL" and device 12 linear: from device 9 on the
// numbers have two digits.
std::string MotorListWithLinearDevice12() {
    std::string list;
    for (int device = 0; device < 12; ++device)
        list += std::to_string(device) + ":NULL ";
    return list + "12:LINEAR";
}

class KorvathCalibrationFileTest : public LineHeadControllerTest<CDrvKorvathControllerV1> {
protected:
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        controller->Initialize();
    }

    // Drops the lines recorded so far, so that the next NewLines call returns just what this
    // import sent. The file name is fixed, and each call overwrites the previous text.
    LONG Import(const std::string& text, CString* log = nullptr) {
        NewLines();
        return controller->ImportCalibration(CString::FromUtf8(Write("import.ini", text).string()), log);
    }
};

TEST_F(KorvathCalibrationFileTest, TheExportListsTheLinearDeviceAndTheFlashBlocksAndImportsBack) {
    head.SetMotorList(MotorListWithLinearDevice12());
    // version[8] is the digit after "VERSION ", so "VERSION 2" is answered with "23".
    for (const char* version : {"VERSION 0", "VERSION 1", "VERSION 2", "VERSION 3"})
        head.Answer(version, std::string(1, version[8]) + "3\r");
    for (LONG point = 0; point < 8; ++point)
        controller->SetLinearCalPoint(12, point, 100 * point, point / 4.0);
    // One block in the electronics' flash: identity 5, one data word.
    for (const auto& [address, word] : {std::pair<uint16_t, uint16_t>{0, 5}, {1, 4}, {2, 1}, {3, 77}})
        head.SetFlashWord(address, word);

    std::ostringstream file(std::ios::binary);
    CString summary;
    controller->ExportCalibration(file, &summary, L"7.2");
    const std::string exported = file.str();
    EXPECT_EQ(exported.rfind("' Varnok Quorvel Korvath Microcontroller calibration file\r\n", 0), 0u);
    // The comparison with the fixture starts at this section; of the lines before it, only the
    // first is checked.
    const std::string tail = exported.substr(exported.find("[Microcontroller]"));
    const std::string fixture =
        ReadFile(std::filesystem::path(HADREL2_TEST_DATA) / "KorvathCalibrationTail.ini");
    // On a mismatch the actual text is left in the temp folder, where it can be compared with the
    // fixture.
    if (tail != fixture)
        std::ofstream(platform::TempPath() / "exported.ini", std::ios::binary) << tail;
    EXPECT_EQ(tail, fixture);
    EXPECT_NE(summary.ToUtf8().find("[Device 12]\r\nDeviceNumber=12\r\nDeviceType=1\r\n"), std::string::npos);

    CString log;
    EXPECT_EQ(Import(exported, &log), 0);
    std::vector<std::string> expected;
    for (LONG point = 0; point < 8; ++point)
        expected.push_back(platform::Format("MSCPLINEAR 12,%d,%d,%f", point, 100 * point, point / 4.0));
    const std::vector<std::string> lines = NewLines();
    std::vector<std::string> sent;
    for (const std::string& line : lines)
        if (line.rfind("MSCPLINEAR", 0) == 0)
            sent.push_back(line);
    EXPECT_EQ(sent, expected);
    // The Korvath electronics keep their blocks: the import reads them and sends none.
    for (const std::string& line : lines)
        EXPECT_NE(line.rfind("FLASHwr", 0), 0u) << line;
    EXPECT_NE(log.Str().find(L"Imported Block #0 (ID=5) !"), std::wstring::npos);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(KorvathCalibrationFileTest, ImportErrorsStopBeforeTheirPointAndAreAnswered) {
    const std::string device = "[Device 0]\r\nDeviceNumber=4\r\nDeviceType=1\r\nNumberOfCalPoints=2\r\n";
    // The section ends before its device type, which gives error 1 before anything is sent.
    EXPECT_EQ(Import("[Device 0]\r\nDeviceNumber=4\r\n"), 1);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(Import("[Microcontroller]\r\nMaxNumberOfDevices=1\r\n" + device +
                     "CalibPoint0=10 2.5\r\nCalibPoint1=10\r\n"),
              4);
    // CalibPoint1 lacks its second value, but point 0 has already gone out: a failed import does
    // not take back what it sent. The 4 in the command is DeviceNumber, not the 0 of the section
    // name.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"MSCPLINEAR 4,0,10,2.500000"}));
    // Both failed imports showed a box, and the last one carries the code that was returned.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown().back().text, L"Import Calibration error!\nError code: 4");
}

class Gorvan4CalibrationFileTest : public LineHeadControllerTest<CDrvGorvan4ControllerV1> {};

TEST_F(Gorvan4CalibrationFileTest, ImportedBlocksAreStoredInTheCalibrationDataFile) {
    // The folder has to be there before the controller starts, or blocks cannot be stored, as the
    // end of this test shows.
    std::filesystem::create_directories(CGorvan4FlashFile::DefaultPath().parent_path());
    controller->Initialize();
    const std::string text = "[Microcontroller]\r\nMaxNumberOfDevices=0\r\n[Block 0]\r\nBlockID=8\r\n"
                             "DataSize=2\r\nVersion=1\r\nData0=7\r\nData1=-2\r\n";
    CString log;
    EXPECT_EQ(controller->ImportCalibration(CString::FromUtf8(Write("import.ini", text).string()), &log), 0);
    UDT_FLASHDATASTRUCT_VARIABLE items[2] = {};
    LONG found = 0;
    controller->ReadFlashBlock(8, 2, 1, &found, items);
    // Found is 1 when the block with this identity, size and version exists; -2 shows that the
    // data keeps its sign.
    EXPECT_EQ(found, 1);
    EXPECT_EQ(items[0].nIntValue, 7);
    EXPECT_EQ(items[1].nIntValue, -2);

    // A block that cannot be stored (the file is gone) ends the import with error 8.
    controller->DeInitialize();
    // remove deletes a directory only when it is empty, so the file goes first.
    std::filesystem::remove(CGorvan4FlashFile::DefaultPath());
    std::filesystem::remove(CGorvan4FlashFile::DefaultPath().parent_path());
    controller->Initialize();
    EXPECT_EQ(controller->ImportCalibration(CString::FromUtf8(Write("import.ini", text).string()), &log), 8);
}

} // namespace
