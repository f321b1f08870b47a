#include "drivers/stand/tests/SDKFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DrvSDKZDriveSettingsTest : public SDKFixture {
protected:
    // A record of the version with the driver base linked to a controller of the configuration, the
    // device range ±1000, the physical range ±1e-4 m and the step, then the version's own fields.
    std::vector<BYTE> Record(DWORD version, LONG index, const ArchiveBytes& fields, double step = 1e-7) {
        controller->put_ConfigFileName(index);
        zdrive->SetController(controller);
        std::vector<BYTE> bytes = ArchiveBytes().Dword(version).Get();
        const std::vector<BYTE> base = StoreAs<CDrvSDKDevice>(*zdrive);
        bytes.insert(bytes.end(), base.begin(), base.end());
        const std::vector<BYTE> range =
            ArchiveBytes().Dword(1000).Dword(DWORD(-1000)).Double(-1e-4).Double(1e-4).Double(step).Get();
        bytes.insert(bytes.end(), range.begin(), range.end());
        bytes.insert(bytes.end(), fields.Get().begin(), fields.Get().end());
        return bytes;
    }
    // Control mode, poll periods and the inverted flag.
    static ArchiveBytes Version5Fields(DWORD inverted = 0) {
        return ArchiveBytes().Dword(0).Dword(250).Dword(400).Dword(inverted);
    }
    static std::vector<std::string> Selectivity(CPanelBoxSelectivityArray& table) {
        std::vector<std::string> entries;
        for (LONG i = 0; i < table.GetSize(); ++i)
            entries.push_back(table.GetAt(i).text.ToUtf8() + " " + std::to_string(table.GetAt(i).steps));
        return entries;
    }

    CDrvSDKZDrive loaded;
};

TEST_F(DrvSDKZDriveSettingsTest, OlderRecordsTakeTheStandModelsDefaults) {
    // "TovaroGavrix2-7": the "TovaroGavrix" row applies first, then its own.
    Load(loaded, Record(3, 4, ArchiveBytes().Dword(1).Dword(300).Dword(0)));
    EXPECT_EQ(loaded.GetMinPosition(), -65726);
    EXPECT_EQ(loaded.GetMaxPosition(), 1906034);
    EXPECT_DOUBLE_EQ(loaded.GetStepMicrons(), 1.52e-08);
    EXPECT_EQ(loaded.GetMoveTimes(), (std::array<double, 4>{0.18, 0.2, 0.25, 0.35}));
    LONG mode = 0, poll = 0;
    loaded.get_ControlMode(&mode);
    loaded.get_PollPositionFreq(&poll);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(poll, 3);
}

TEST_F(DrvSDKZDriveSettingsTest, NewerRecordsKeepWhatTheyStore) {
    const struct {
        const char* what;
        DWORD version;
        ArchiveBytes times;
        std::array<double, 4> expected;
    } cases[] = {
        {"three stored times", 6, ArchiveBytes().Double(1).Double(2).Double(3), {1, 2, 3, 0.79}},
        {"four stored times", 7, ArchiveBytes().Double(1).Double(2).Double(3).Double(4), {1, 2, 3, 4}},
    };
    for (const auto& entry : cases) {
        ArchiveBytes fields = Version5Fields();
        std::vector<BYTE> bytes = Record(entry.version, kJastrovel, fields);
        bytes.insert(bytes.end(), entry.times.Get().begin(), entry.times.Get().end());
        CDrvSDKZDrive drive;
        Load(drive, bytes);
        EXPECT_EQ(drive.GetMoveTimes(), entry.expected) << entry.what;
        EXPECT_EQ(drive.GetMaxPosition(), 1000) << entry.what;
        // A stored 250 ms reads as 2 tenths.
        LONG poll = 0;
        drive.get_PollPositionFreq(&poll);
        EXPECT_EQ(poll, 2) << entry.what;
    }
}

TEST_F(DrvSDKZDriveSettingsTest, AnInvertedRecordKeepsItsStoredRange) {
    Load(loaded, Record(5, kJastrovel, Version5Fields(1)));
    EXPECT_DOUBLE_EQ(loaded.GetMinMicrons(), -1e-4);
    EXPECT_DOUBLE_EQ(loaded.GetMaxMicrons(), 1e-4);
    // It is inverted already.
    loaded.SetDirection(true);
    EXPECT_DOUBLE_EQ(loaded.GetMinMicrons(), -1e-4);
}

TEST_F(DrvSDKZDriveSettingsTest, AStoredRecordLoadsAgain) {
    zdrive->put_PollPositionFreq(3);
    zdrive->put_PositionDevMax(5000);
    zdrive->SetDirection(true);
    Load(loaded, Store(*zdrive));
    EXPECT_EQ(loaded.GetMaxPosition(), 5000);
    EXPECT_DOUBLE_EQ(loaded.GetMinMicrons(), 0.007);
    LONG poll = 0;
    loaded.get_PollPositionFreq(&poll);
    EXPECT_EQ(poll, 3);
    EXPECT_EQ(loaded.GetControllerName(), zdrive->GetControllerName());

    const auto error = ErrorOf([&] { Load(loaded, Record(8, kJastrovel, Version5Fields())); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    // The driver base knows version 0 only.
    std::vector<BYTE> bytes = Record(5, kJastrovel, Version5Fields());
    bytes[4] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, bytes); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvSDKZDriveSettingsTest, TheKnobsSelectivityFollowsTheStepSize) {
    Load(loaded, Record(5, kJastrovel, Version5Fields()));
    CPanelBoxSelectivityArray& table = *loaded.GetSelectivityArray();
    EXPECT_EQ(Selectivity(table),
              (std::vector<std::string>{"1.0µm per turn 1", "10.0µm per turn 10", "100.0µm per turn 100",
                                        "1000.0µm per turn 1000", "others (10.0µm per turn) 10",
                                        "Automatic (S2) 7"}));
    EXPECT_EQ(table.GetDefaultSteps(), 10);
    EXPECT_EQ(table.GetUnit(), L"µm");

    Load(loaded, Record(5, kJastrovel, Version5Fields(), 9.121e-09));
    EXPECT_EQ(Selectivity(table),
              (std::vector<std::string>{"0.1µm per turn 1", "1.0µm per turn 11", "10.0µm per turn 110",
                                        "100.0µm per turn 1096", "1000.0µm per turn 10964",
                                        "others (1.0µm per turn) 11", "Automatic (S2) 77"}));
    loaded.SetAutomaticMode(4);
    EXPECT_EQ(table.GetAt(table.GetSize() - 1).text, L"Automatic (SC)");
}

} // namespace
