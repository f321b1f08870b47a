/*
 * Checks CDrvHadrel2GalvoV2 through the command lines it sends, its conversions between gain and
 * scan field, its step table and its record. A start asks the controller for the model code, and
 * type and code together decide which commands follow and which name the device gets. Most later
 * cases begin with Started, which plants the code, starts the mirror and clears the command list.
 * The waiting after Z moves is replaced by a recorder, so delays are compared as numbers. The step
 * table and record cases work on drivers that are never started.
 */
#include "drivers/transport/DrvHadrel2GalvoV2.h"

#include "drivers/transport/tests/Hadrel2TestController.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

class DrvHadrel2GalvoV2Test : public Hadrel2SubDeviceTest {
protected:
    // A galvanometer of the kind, started on a controller that reports the model code.
    CDrvHadrel2GalvoV2* Started(LONG type, LONG code) {
        auto* galvo = AddSubDevice<CDrvHadrel2GalvoV2>();
        galvo->SetType(type);
        // The injected wait notes the milliseconds instead of sleeping, so the delay cases run at
        // once.
        galvo->SetSettlingWait([this](std::chrono::milliseconds delay) { delays.push_back(delay.count()); });
        CString query;
        // The axis number is the type less 3: X is 0, Y is 1, and Z with type 5 is 2. The reply
        // has to be planted before Initialize, which reads the code.
        query.Format(L"GGalvoCode %d", type - 3);
        controller->replies[query.ToUtf8()] = std::to_string(code);
        galvo->Initialize();
        controller->sent.clear();
        return galvo;
    }

    std::vector<long long> delays;
};

TEST_F(DrvHadrel2GalvoV2Test, TheStartReadsTheModelCodeAndTheCalibration) {
    auto* x = AddSubDevice<CDrvHadrel2GalvoV2>();
    EXPECT_EQ(x->GetName(), CString(L"? Galvo (Hadrel2)"));
    ASSERT_EQ(PutProperty(Dispatch(*x).Get(), u"Type", COleVariant(LONG(CDrvHadrel2GalvoV2::kX))).hr, S_OK);
    EXPECT_EQ(x->GetName(), CString(L"X Galvo (Hadrel2)"));
    CLMessageTable::Set(E_PHD_HADREL2_INVALIDGALVOCODE, L"galvanometer code |");
    // Code 6 has a name of its own, CRS8, but the X mirror refuses it. The refused start leaves
    // the device uninitialised with its error mark set; a later start with code 5 succeeds without
    // any reset in between.
    controller->replies["GGalvoCode 0"] = "6";
    const auto refused = ErrorOf([&] { x->Initialize(); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_PHD_HADREL2_INVALIDGALVOCODE);
    EXPECT_NE(refused->text.find(L"6"), std::wstring::npos);
    EXPECT_FALSE(x->IsInitialized());
    EXPECT_TRUE(x->HasError());
    EXPECT_EQ(CDrvHadrel2GalvoV2::CodeText(6), CString(L"CRS8"));

    controller->sent.clear();
    controller->replies["GGalvoCode 0"] = "5";
    controller->replies["GGALVOCAL 0"] = "1,2,3,4";
    x->Initialize();
    // Unlike Z below, the resonant mirror is neither switched on with ACTIVATE nor asked for its
    // offset. The controller is told the scan head kind instead.
    EXPECT_EQ(controller->sent,
              (std::vector<std::string>{"GGalvoCode 0", "SetScanHeadKind 5", "GGALVOCAL 0"}));
    EXPECT_TRUE(x->IsResonant());
    EXPECT_FALSE(x->IsOffsetAdjustable());
    EXPECT_EQ(x->GetName(), CString(L"X Galvo Resonant (Hadrel2)"));
    // The resonant mirror answers the flag that every galvanometer shares.
    x->SetModeFlag(true);
    EXPECT_TRUE(x->GetModeFlag());
    x->SetModeFlag(false);
    EXPECT_FALSE(x->GetModeFlag());
    // The gain calibration value is the second of the four figures in the GGALVOCAL reply 1,2,3,4.
    EXPECT_EQ(GetProperty(Dispatch(*x).Get(), u"GainCalValue").result.lVal, 2);
    EXPECT_EQ(platform::BstrToWide(GetProperty(Dispatch(*x).Get(), u"CodeID").result.bstrVal), L"CRS4");

    // Y and Z are switched on and take their offset.
    auto* z = AddSubDevice<CDrvHadrel2GalvoV2>();
    z->SetType(CDrvHadrel2GalvoV2::kZ);
    controller->sent.clear();
    controller->replies["GGalvoCode 2"] = "3";
    controller->replies["GGalvoOffs 2"] = "2100";
    z->Initialize();
    EXPECT_EQ(controller->sent,
              (std::vector<std::string>{"GGalvoCode 2", "GGALVOCAL 2", "ACTIVATE 2, 01", "GGalvoOffs 2"}));
    EXPECT_EQ(z->GetOffsetCal(), 2100);
    EXPECT_EQ(z->GetName(), CString(L"Z Galvo (Hadrel2)"));
    EXPECT_EQ(z->GetState(), CDrvHadrel2GalvoV2::kStateBase + 1);
}

TEST_F(DrvHadrel2GalvoV2Test, ActivationAndGainCommands) {
    auto* y = Started(CDrvHadrel2GalvoV2::kY, 3);
    y->Activate();
    y->Deactivate();
    y->SwitchOff();
    // The order at the end counts: the gain goes down to its minimum of 127 before ACTIVATE 1, 0.
    EXPECT_EQ(controller->sent,
              (std::vector<std::string>{"ACTIVATE 1, 01", "sgalvogain 1,4095", "ACTIVATE 1, 03",
                                        "sgalvogain 1,4095", "sgalvogain 1,127", "ACTIVATE 1, 0"}));
    EXPECT_FALSE(y->IsActive());
    EXPECT_EQ(ErrorOf([&] { y->SetGain(126); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { y->CheckOffset(3584); })->code, E_VAL_OUTOFRANGE);
    // The span counts both ends: 4095 - 127 + 1 = 3969 values. The 126 refused above is one below
    // its lower end.
    EXPECT_EQ(y->GetGainDevSpan(), 4095 - 127 + 1);
    std::vector<double> zooms;
    y->GetGainChoices(zooms);
    EXPECT_EQ(zooms, (std::vector<double>{1, 2, 4, 8, 16, 32}));
}

TEST_F(DrvHadrel2GalvoV2Test, TheOlderKindsSendTheZoomIndexOfTheGain) {
    auto* galvo = Started(0, 3);
    // The gain range is widened to 0 to 5000 so that both ends of the zoom index table can be
    // reached without a range error.
    SScanActuatorRanges ranges{0, 5000, 1.0, 32.0, 512, 3583, -0.005, 0.005, 0, 4095};
    galvo->SetRanges(ranges);
    const std::pair<LONG, const char*> cases[] = {
        {5000, "SZOOM 0"}, {2731, "SZOOM 0"}, {2730, "SZOOM 1"}, {1638, "SZOOM 1"}, {1637, "SZOOM 2"},
        {1170, "SZOOM 2"}, {1169, "SZOOM 3"}, {910, "SZOOM 3"},  {909, "SZOOM 4"},  {745, "SZOOM 4"},
        {744, "SZOOM 5"},  {585, "SZOOM 5"},  {584, "SZOOM 6"},  {0, "SZOOM 6"}};
    // The values sit on both sides of each step, so a limit moved by one unit fails: 2731 gives
    // index 0 and 2730 index 1, 585 gives 5 and 584 gives 6. The larger the gain, the lower the
    // index.
    for (const auto& [gain, command] : cases) {
        controller->sent.clear();
        galvo->SetGain(gain);
        EXPECT_EQ(controller->sent, (std::vector<std::string>{command})) << gain;
    }
    // The older kinds take no numbered calibration command: an empty line goes out.
    controller->sent.clear();
    galvo->SetGalvoCalibration(1, 2, 3, 4);
    EXPECT_EQ(controller->sent, (std::vector<std::string>{""}));
}

TEST_F(DrvHadrel2GalvoV2Test, AScanFieldJustBeyondTheLargestGainGivesThatGain) {
    auto* x = Started(CDrvHadrel2GalvoV2::kX, 3);
    // With a zoom range of 0.25 to 1.0 and a field 0.01 m wide, the smallest field allowed is 0.01
    // / 1.0.
    x->SetRanges({127, 4095, 0.25, 1.0, 512, 3583, -0.005, 0.005, 0, 4095});
    const double span = 0.01;
    // A zoom of 1 + 1e-15 counts as rounding noise and is taken as 1.0: 4095 x 0.25 + 0.5 =
    // 1024.25, cut to 1024. An excess of 1e-14 is already refused.
    EXPECT_EQ(x->GetGainForScanFieldSize(span / (1.0 + 1e-15)), LONG(4095 * 0.25 / 1.0 + 0.5));
    EXPECT_EQ(ErrorOf([&] { x->GetGainForScanFieldSize(span / (1.0 + 1e-14)); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { x->GetGainForScanFieldSize(0.0); })->code, E_DIVBYZERO);
    EXPECT_EQ(x->GetGainForScanFieldSize(span / 0.5), LONG(4095 * 0.25 / 0.5 + 0.5));
    // The reverse adds 1 to both device values.
    EXPECT_DOUBLE_EQ(x->GetScanFieldSize(2047), span / (4096 * 0.25 / 2048));
    // The gain -1 becomes 0 when 1 is added, which is the zero divisor.
    EXPECT_EQ(ErrorOf([&] { x->GetScanFieldSize(-1); })->code, E_DIVBYZERO);
    x->DeInitialize();
    EXPECT_EQ(ErrorOf([&] { x->GetScanFieldSize(2047); })->code, E_DIVBYZERO);
    // The stopped mirror answers the two conversions differently: field size from gain gives the
    // division error, gain from field size the error for a device that is not ready.
    EXPECT_EQ(ErrorOf([&] { x->GetGainForScanFieldSize(span); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { x->Activate(); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvHadrel2GalvoV2Test, OnlyZMovesBeyondTheThresholdWaitForTheMirror) {
    auto* z = Started(CDrvHadrel2GalvoV2::kZ, 3);
    ASSERT_EQ(PutProperty(Dispatch(*z).Get(), u"ZGalvoFarMoveDelay", COleVariant(LONG(40950))).hr, S_OK);
    // 4095 device units over 0.01 m give a threshold of trunc(4095 / 3000 + 0.5).
    ASSERT_EQ(z->GetFarMoveThreshold(), 1);
    z->SetOffset(2049);
    EXPECT_TRUE(delays.empty());
    z->SetOffset(2051);
    // The move from 2049 to 2051 is two units, more than the threshold of 1. Its delay is the
    // far-move setting scaled by the distance over the position range: 40950 x 2 / 4095 = 20.
    EXPECT_EQ(delays, (std::vector<long long>{20}));
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"SGalvoOffs 2,2049", "SGalvoOffs 2,2051"}));
    EXPECT_EQ(z->GetOffset(), 2051);

    // An empty position range gives no delay rather than a division by zero.
    z->SetRanges({127, 4095, 1.0, 32.0, 512, 3583, -0.005, 0.005, 100, 100});
    z->SetOffset(4000);
    EXPECT_EQ(delays.size(), 1u);
}

TEST_F(DrvHadrel2GalvoV2Test, TheGainCalibrationValueIsWrittenOnlyForThePiezo) {
    auto* linear = Started(CDrvHadrel2GalvoV2::kY, 2);
    EXPECT_EQ(PutProperty(Dispatch(*linear).Get(), u"GainCalValue", COleVariant(LONG(99))).hr, S_OK);
    // The put answers S_OK but sends nothing, and the value read back is still 16384.
    EXPECT_TRUE(controller->sent.empty());
    EXPECT_EQ(GetProperty(Dispatch(*linear).Get(), u"GainCalValue").result.lVal, 16384);

    auto* piezo = Started(CDrvHadrel2GalvoV2::kZ, 516);
    // This reply is planted after the start, so the 7, 9 and 10 in the command show that the put
    // reads the calibration afresh, replaces the second figure and writes all four back.
    controller->replies["GGALVOCAL 2"] = "7,8,9,10";
    EXPECT_EQ(PutProperty(Dispatch(*piezo).Get(), u"GainCalValue", COleVariant(LONG(99))).hr, S_OK);
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"GGALVOCAL 2", "SGALVOCAL 2,7,99,9,10"}));
    EXPECT_EQ(GetProperty(Dispatch(*piezo).Get(), u"GainCalValue").result.lVal, 99);

    controller->sent.clear();
    controller->replies["GCalibrate 2"] = "0";
    EXPECT_TRUE(piezo->Calibrate());
    // Calibrate judges the number in the reply: 0 is success and -3 is failure. Both calls go out
    // with a timeout of 80.
    controller->replies["GCalibrate 2"] = "-3";
    EXPECT_FALSE(piezo->Calibrate());
    piezo->SaveCalibrationValue();
    EXPECT_EQ(controller->sent,
              (std::vector<std::string>{"GCalibrate 2 (timeout 80)", "GCalibrate 2 (timeout 80)", "Burn2"}));
}

TEST_F(DrvHadrel2GalvoV2Test, TheStepTableFollowsTheStepSize) {
    // The default ranges give about 34 µm a step (V = 34190): one named entry before the closing one.
    CDrvHadrel2GalvoV2 galvo;
    // The pointer is fetched once and stays good through the updates below, which change the table
    // in place.
    const CPanelBoxSelectivityArray* table = galvo.GetPanelBoxSelectivity();
    ASSERT_EQ(table->GetSize(), 2);
    EXPECT_EQ(table->GetAt(0).text, CString(L"100µm per turn"));
    // 100 / 34.19 is about 2.9 and rounds to 3 steps. The closing entry is 10 steps, and 10 x
    // 34.19 gives the 341.9µm in its text.
    EXPECT_EQ(table->GetAt(0).steps, 3);
    EXPECT_EQ(table->GetAt(1).text, CString(L"others (341.9µm per turn)"));
    EXPECT_EQ(table->GetAt(1).steps, 10);
    EXPECT_EQ(table->GetDefaultSteps(), 29);
    EXPECT_EQ(table->GetUnit(), CString(L"µm"));
    // Ten times the size leaves only the closing entry.
    galvo.UpdatePanelBoxSelectivity(0.1);
    // A step is now about 342µm, so 100µm is less than one step and gets no entry.
    ASSERT_EQ(table->GetSize(), 1);

    // V below 10 starts at the finest entry; entries above 1000 steps are refused by the table.
    galvo.SetRanges({127, 4095, 1.0, 32.0, 0, 4095, -0.0000005, 0.0000005, 0, 4095});
    galvo.UpdatePanelBoxSelectivity(1.0);
    // 1µm takes 390 steps, 0.1µm takes 39 and 0.01µm 3.9, rounded to 4. The next size, 10µm, would
    // need about 3900 and is over the limit, so three named entries and the closing one remain.
    ASSERT_EQ(table->GetSize(), 4);
    EXPECT_EQ(table->GetAt(0).text, CString(L"0.01µm per turn"));
    EXPECT_EQ(table->GetAt(0).steps, 4);
    EXPECT_EQ(table->GetAt(1).steps, 39);
    EXPECT_EQ(table->GetAt(2).text, CString(L"1µm per turn"));
    EXPECT_EQ(table->GetAt(2).steps, 390);
    EXPECT_TRUE(CPanelBoxSelectivityArray::IsOthers(table->GetAt(3).text));

    // A factor of 0 or an empty offset range gives no step size: the table stays.
    galvo.UpdatePanelBoxSelectivity(0.0);
    galvo.SetRanges({127, 4095, 1.0, 32.0, 100, 100, -0.005, 0.005, 0, 4095});
    galvo.UpdatePanelBoxSelectivity(1.0);
    EXPECT_EQ(table->GetSize(), 4);
}

TEST_F(DrvHadrel2GalvoV2Test, OlderRecordsKeepTheDefaultsOfWhatTheyLack) {
    CDrvHadrel2GalvoV2 writer;
    writer.SetType(CDrvHadrel2GalvoV2::kZ);
    // The values differ from the defaults, so a field that Load skips or reads from the wrong
    // place shows up in the cases below.
    writer.SetRanges({100, 4000, 2.0, 16.0, 600, 3500, -0.004, 0.004, 10, 4000});
    ASSERT_EQ(writer.put_DampingDelay(20), S_OK);
    ASSERT_EQ(writer.put_ZGalvoFarMoveDelay(30), S_OK);
    ASSERT_EQ(writer.put_DynamicSwingBuffer(40), S_OK);
    const std::vector<BYTE> stored = Store(writer);
    ASSERT_EQ(stored[0], 5);
    // Each version drops the fields from its end of the record: the 4-byte settings, the ranges.
    const size_t full = stored.size();
    // The 56 bytes are the ranges: six 4-byte integers and four doubles, 24 + 32. Version 1 lacks
    // them and the three settings behind them; version 0 also lacks the type, which then reads -1.
    const struct {
        BYTE version;
        size_t length;
        LONG type, damping, farMove, swing, positionMax;
    } cases[] = {{5, full, 5, 20, 30, 40, 4000},           {4, full - 4, 5, 20, 30, 512, 4000},
                 {3, full - 8, 5, 20, 0, 512, 4000},       {2, full - 12, 5, 10, 0, 512, 4000},
                 {1, full - 12 - 56, 5, 10, 0, 512, 4095}, {0, full - 16 - 56, -1, 10, 0, 512, 4095}};
    for (const auto& c : cases) {
        std::vector<BYTE> bytes(stored.begin(), stored.begin() + std::ptrdiff_t(c.length));
        // Changing the first byte is enough to turn the cut record into the older version.
        bytes[0] = c.version;
        CDrvHadrel2GalvoV2 loaded;
        Load(loaded, bytes);
        EXPECT_EQ(loaded.GetType(), c.type) << int(c.version);
        EXPECT_EQ(loaded.GetSettlingTime(), c.damping) << int(c.version);
        LONG value = 0;
        ASSERT_EQ(loaded.get_ZGalvoFarMoveDelay(&value), S_OK);
        EXPECT_EQ(value, c.farMove) << int(c.version);
        EXPECT_EQ(loaded.GetPositionExtension(), c.swing) << int(c.version);
        EXPECT_EQ(loaded.GetPositionDevMax(), c.positionMax) << int(c.version);
    }
    std::vector<BYTE> newer = stored;
    newer[0] = 6;
    CDrvHadrel2GalvoV2 loaded;
    // A version above the current 5 is refused, since the loader cannot know its layout.
    EXPECT_EQ(ErrorOf([&] { Load(loaded, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
