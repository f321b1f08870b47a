#include "drivers/scanhead/Hadrel2CalibrationFile.h"

#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "platform/Folders.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The creation time is the one line that differs from run to run.
std::string WithoutCreationTime(const std::string& text) {
    return std::regex_replace(text, std::regex("' Created: [^\r]*\r"), "' Created: <time>\r");
}

class Hadrel2CalibrationFileTest : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    void SetUp() override {
        Hadrel2ControllerTest::SetUp();
        controller->Initialize();
    }

    // Devices 0 to 11, two of them "NULL"; three of them with calibrated points; two flash blocks.
    void Calibrate() {
        head.SetMotorList(
            "0:LINEAR filter 1:DISCRETE wheel 2:SP unit slider 3:NULL 4:LINEAR 5:LINEAR 6:DISCRETE "
            "7:LINEAR 8:LINEAR 9:DISCRETE 10:NULL 11:SP unit");
        for (const char* version : {"VERSION 0", "VERSION 1", "VERSION 2", "VERSION 3"})
            head.Answer(version, std::string(1, version[8]) + "2\r");
        controller->SetCalibPointLinear(0, 0, 5, 1.5);
        controller->SetCalibPointSlot(1, 2, 3);
        controller->SetCalibPointSP(11, 7, 10, 20, 30);
        const LONG words[7] = {1, 2, 3, 4, 5, 6, 65535};
        controller->WriteXBlanking(words, 7, 400);
        controller->WriteXBlanking(words, 7, 4000);
    }

    std::string Export(CString* copy = nullptr) {
        std::ostringstream file(std::ios::binary);
        controller->ExportFlashData(file, copy, L"7.1\r\n[Block 0]");
        return file.str();
    }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = platform::TempPath() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(Hadrel2CalibrationFileTest, TheExportListsVersionsDevicesAndBlocks) {
    Calibrate();
    CString copy;
    const std::string exported = WithoutCreationTime(Export(&copy));
    const std::string fixture = ReadFile(std::filesystem::path(HADREL2_TEST_DATA) / "Hadrel2Calibration.ini");
    if (exported != fixture)
        std::ofstream(platform::TempPath() / "exported.ini", std::ios::binary) << exported;
    EXPECT_EQ(exported, fixture);
    EXPECT_EQ(copy.ToUtf8().rfind("MaxNumberOfDevices = 32\r\n", 0), 0u);
    EXPECT_NE(copy.ToUtf8().find("[Device 11]"), std::string::npos);
}

TEST_F(Hadrel2CalibrationFileTest, AnImportIntoAFreshHeadRestoresPointsAndBlocks) {
    Calibrate();
    const auto path = Write("calibration.ini", Export());
    CSimulatedHadrel2Head fresh;
    ServeOverScsi(fresh, bus);
    CString log;
    EXPECT_EQ(controller->ImportFlashData(CString::FromUtf8(path.string()), log), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    for (uint16_t address = 0; address < 20; ++address)
        EXPECT_EQ(fresh.FlashWord(address), head.FlashWord(address)) << address;
    EXPECT_EQ(fresh.CalibrationPoint("LINEAR", 0, 0), head.CalibrationPoint("LINEAR", 0, 0));
    EXPECT_EQ(fresh.CalibrationPoint("SLOT", 1, 2), "3");
    EXPECT_EQ(fresh.CalibrationPoint("SP", 11, 7), "20 30 10");
    EXPECT_NE(log.Str().find(L"Import Device<11>:\r\n\r\nMSCPSP 11,0,"), std::wstring::npos);
    EXPECT_NE(log.Str().find(L"Imported Block #1 (ID=10) !\r\n"), std::wstring::npos);
}

TEST_F(Hadrel2CalibrationFileTest, AnImportErrorEndsTheImportAndIsAnswered) {
    const std::string devices = "[Microcontroller]\r\nMaxNumberOfDevices = 2\r\n";
    const std::string block = "[Block 0]\r\nBlockID=2\r\nDataSize=2\r\nVersion=1\r\nData0=4\r\nData1=5\r\n";
    struct Case {
        LONG error;
        std::string text;
    } cases[] = {
        {1, "[Microcontroller]\r\n" + block},
        {2, devices + "[Device 0]\r\nDeviceNumber=0\r\nDeviceType=1\r\n" + block},
        {3, devices + "[Device 0]\r\nDeviceNumber=0\r\nNumberOfCalPoints=1\r\n" + block},
        {4, devices +
                "[Device 0]\r\nDeviceNumber=0\r\nDeviceType=1\r\nNumberOfCalPoints=1\r\nCalibPoint0=x\r\n" +
                block},
        {6, devices +
                "[Device 0]\r\nDeviceNumber=0\r\nDeviceType=3\r\nNumberOfCalPoints=1\r\nCalibPoint0=1 2\r\n" +
                block},
        {7,
         devices +
             "[Block 0]\r\nBlockID=2\r\nDataSize=2\r\n[Block 1]\r\nBlockID=3\r\nDataSize=1\r\nVersion=1\r\n"},
        {8, devices + "[Block 0]\r\nBlockID=2\r\nDataSize=70000\r\nVersion=1\r\n[Block 1]\r\nBlockID=3\r\n"
                      "DataSize=1\r\nVersion=1\r\n"},
        {0, devices +
                "[Device 1]\r\nDeviceNumber=4\r\nDeviceType=2\r\nNumberOfCalPoints=9\r\nCalibPoint0=7\r\n" +
                block},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        CSimulatedHadrel2Head fresh;
        ServeOverScsi(fresh, bus);
        const size_t shown = boxes.Shown().size();
        CString log;
        EXPECT_EQ(controller->ImportFlashData(CString::FromUtf8(Write("import.ini", c.text).string()), log),
                  c.error);
        if (c.error == 0) {
            EXPECT_EQ(boxes.Shown().size(), shown);
            EXPECT_EQ(fresh.FlashWord(4), 5);
            // Eight points at most; the missing ones as -1.
            EXPECT_EQ(fresh.CalibrationPoint("SLOT", 4, 7), "-1");
            EXPECT_EQ(fresh.Count("MSCPSLOT 4,8,-1"), 0u);
            continue;
        }
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text,
                  L"Import Calibration error!\nError code: " + std::to_wstring(c.error));
        // Nothing after the error: the second block is never written.
        EXPECT_EQ(fresh.FlashWord(4), c.error <= 6 ? 0xFFFF : fresh.FlashWord(4));
        EXPECT_EQ(fresh.Count("FLASHwr 3, 3"), 0u);
    }
}

TEST_F(Hadrel2CalibrationFileTest, TheMotorListIsWalkedColonByColon) {
    struct Case {
        const wchar_t* reply;
        std::vector<std::pair<std::wstring, LONG>> devices;
    } cases[] = {
        {L"", {}},
        {L":LINEAR x:DISCRETE", {}},
        {L"7:LINEAR DISCRETE 8:foo 9:SP unit 10:NULL 11:DISCRETE",
         {{L"7", 2}, {L"8", 0}, {L"9", 3}, {L"11", 2}}},
        {L"0:a 1:b 2:c", {{L"0", 0}, {L"1", 0}, {L"2", 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::wstring, LONG>> devices;
        for (const hadrel2::SMotorDevice& device : hadrel2::ParseMotorDevices(c.reply))
            devices.emplace_back(device.number.Str(), device.type);
        EXPECT_EQ(devices, c.devices) << CString(c.reply).ToUtf8();
    }
    std::wstring many;
    for (int device = 0; device < 40; ++device)
        many += L"1:LINEAR ";
    EXPECT_EQ(hadrel2::ParseMotorDevices(many).size(), 32u);
}

} // namespace
