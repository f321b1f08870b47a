/*
 * Checks the driver of an AOTF that hangs on a state-machine board, using the simulated board of
 * the base fixture. Each laser line pairs a wavelength with a physical channel, and the configured
 * pairs decide the line count, the device name and the channel an intensity is written to.
 * Intensities need an initialised device and are verified in the board's register log, which tests
 * clear first so that only their own writes remain. The two blanking lines belong to the board, so
 * several AOTFs can share them. The last test builds older archives by hand to check how they are
 * upgraded.
 */
#include "drivers/transport/DrvSMAotf.h"

#include "drivers/transport/tests/StateMachineTestBoard.h"

#include "devices/framework/DeviceClassRegistry.h"

#include "devices/framework/PropertyChoices.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

class DrvSMAotfTest : public StateMachineBoardTest {
protected:
    void SetUp() override {
        StateMachineBoardTest::SetUp();
        aotf = AddAotf();
    }

    // Adding the device to the tree does not replace SetBoard; the helper does both, so a test can
    // put a second AOTF on the same board.
    CDrvSMAotf* AddAotf() {
        CDrvSMAotf* added = Add<CDrvSMAotf>(board);
        added->SetBoard(board);
        return added;
    }
    // The fatal assertions end only this helper, not the calling test, which runs on with a line
    // that is half set.
    static void SetLine(CDrvSMAotf& target, LONG line, LONG wavelength, LONG physicalChannel) {
        ASSERT_EQ(target.put_LaserLineOf(line, wavelength), S_OK);
        ASSERT_EQ(target.put_PhysicalChannelOf(line, physicalChannel), S_OK);
    }
    // Lines 0 .. count - 1 on the channels 0 .. count - 1.
    static void Configure(CDrvSMAotf& target, LONG count) {
        for (LONG line = 0; line < count; ++line)
            SetLine(target, line, 458 + line, line);
    }

    CDrvSMAotf* aotf = nullptr;
};

TEST_F(DrvSMAotfTest, LinesCountUpToTheFirstIncompleteOne) {
    Configure(*aotf, 3);
    SetLine(*aotf, 3, 633, -1);
    SetLine(*aotf, 4, 647, 4);
    EXPECT_EQ(aotf->GetLaserLineCount(), 3);
    EXPECT_EQ(aotf->GetDescription(), CString(L"AOTF-3"));
    EXPECT_EQ(aotf->GetName(), CString(L"AOTF-3 (SM)"));
    EXPECT_EQ(aotf->GetLaserLine(4), 647);
    EXPECT_EQ(ErrorOf([&] { aotf->GetLaserLine(8); })->code, E_VAL_OUTOFRANGE);
    // Types 10, 20 and 50 are known kinds and come back unchanged. An unknown type such as 40
    // yields kind 0.
    const std::pair<LONG, LONG> kinds[] = {{10, 10}, {20, 20}, {50, 50}, {40, 0}};
    for (const auto& [type, kind] : kinds) {
        aotf->put_Type(type);
        EXPECT_EQ(aotf->GetKind(), kind) << type;
    }
    EXPECT_TRUE(CreateDeviceByClassName(L"CDrvSMAotf"));
}

TEST_F(DrvSMAotfTest, IntensityReachesTheLinesChannelAndIsKept) {
    SetLine(*aotf, 0, 488, 5);
    SetLine(*aotf, 1, 514, 2);
    // Before Initialize an intensity is refused as a failed action, even though line and value are
    // valid.
    EXPECT_EQ(ErrorOf([&] { aotf->SetIntensity(0, 10, 0); })->code, E_HW_PERFORMACTIONERROR);
    aotf->Initialize();
    EXPECT_EQ(aotf->GetState(), 100);
    EXPECT_EQ(aotf->GetIntensity(0, 0), 0);
    simulation->ClearLog();
    aotf->SetIntensity(0, 200, 3);
    const std::vector<Pio24RegisterWrite> writes = Writes(14);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().subAddress, 8 + 5);
    EXPECT_EQ(writes.front().value & 0xFF, 200);
    // The value was set with 3 as the last argument and is read back with 7, so that argument does
    // not select a separate intensity.
    EXPECT_EQ(aotf->GetIntensity(0, 7), 200);

    aotf->SetIntensity(1, 30, 0);
    for (const auto& [line, value] :
         std::vector<std::pair<LONG, LONG>>{{1, 256}, {1, -1}, {8, 10}, {-1, 10}}) {
        const auto error = ErrorOf([&] { aotf->SetIntensity(line, value, 0); });
        ASSERT_TRUE(error) << line << " " << value;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    }
    EXPECT_EQ(aotf->GetIntensity(1, 0), 30);
}

// Channel -1 is unset and 8 is one past the last board channel. Both are caught before anything is
// written to the register, and the error text names the property to correct.
TEST_F(DrvSMAotfTest, ALineWithoutABoardChannelIsRefusedAndKeepsItsIntensity) {
    SetLine(*aotf, 2, 568, -1);
    SetLine(*aotf, 3, 633, 8);
    aotf->Initialize();
    simulation->ClearLog();
    for (const LONG line : {2, 3}) {
        const auto error = ErrorOf([&] { aotf->SetIntensity(line, 100, 0); });
        ASSERT_TRUE(error) << line;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
        EXPECT_NE(error->text.find(L"PhysicalChannel"), std::wstring::npos) << line;
        EXPECT_EQ(aotf->GetIntensity(line, 0), 0);
    }
    EXPECT_TRUE(Writes(14).empty());
}

TEST_F(DrvSMAotfTest, AutomationConfiguresTheLinesAndTheChoicesListTheBoardsOptions) {
    const CString defaultName = CDrvSMAotf().GetName();
    EXPECT_EQ(aotf->GetName(), defaultName);
    CComPtr<IDispatch> dispatch = Dispatch(*aotf);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"LaserLine0", COleVariant(LONG(488))).hr, S_OK);
    // A wavelength alone renames the device but does not complete the line, so the name shows 0.
    // Only the channel set next raises it to 1.
    EXPECT_EQ(aotf->GetName(), CString(L"AOTF-0 (SM)"));
    ASSERT_EQ(PutProperty(dispatch.Get(), u"PhysicalChannel0", COleVariant(LONG(6))).hr, S_OK);
    EXPECT_EQ(aotf->GetName(), CString(L"AOTF-1 (SM)"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"NumberOfLaserLines").result.lVal, 1);
    EXPECT_EQ(std::u16string(GetProperty(dispatch.Get(), u"LaserLine7_Unit").result.bstrVal), u"nm");
    ASSERT_EQ(PutProperty(dispatch.Get(), u"Type", COleVariant(LONG(20))).hr, S_OK);
    EXPECT_EQ(aotf->GetKind(), CDrvSMAotf::kUV);

    // Unpacks a choices variant into pairs of text and value, so that whole lists can be compared
    // at once.
    const auto texts = [](COleVariant choices) {
        std::vector<std::pair<CString, LONG>> listed;
        CPropertyChoices list;
        list.SetFromVariant(choices);
        for (LONG i = 0; i < list.GetSize(); ++i)
            listed.emplace_back(list.GetAt(i).GetText(), list.GetAt(i).GetValue());
        return listed;
    };
    const auto types = texts(GetProperty(dispatch.Get(), u"Type_Choices").result);
    EXPECT_EQ(types, (std::vector<std::pair<CString, LONG>>{{L"Visible", 10}, {L"UV", 20}, {L"MP", 50}}));
    COleVariant channels;
    aotf->GetPhysicalChannelChoices(&channels);
    const auto channelList = texts(channels);
    ASSERT_EQ(channelList.size(), 8u);
    EXPECT_EQ(channelList.back(), (std::pair<CString, LONG>{L"7", 7}));
    COleVariant lines;
    aotf->GetLaserLineChoices(&lines);
    const auto lineList = texts(lines);
    ASSERT_EQ(lineList.size(), 11u);
    EXPECT_EQ(lineList[1], (std::pair<CString, LONG>{L"364 (UV)", 364}));
    EXPECT_EQ(lineList[2], (std::pair<CString, LONG>{L"458 (visible)", 458}));
    // With no default choices to offer, the call returns S_FALSE and must leave the caller's
    // variant as it was.
    COleVariant untouched(LONG(5));
    EXPECT_EQ(aotf->GetDefaultChoices(&untouched), S_FALSE);
    EXPECT_EQ(untouched.lVal, 5);
}

TEST_F(DrvSMAotfTest, BlankingLineAFollowsTheCalls) {
    aotf->Initialize();
    aotf->EnableBlanking();
    EXPECT_TRUE(aotf->IsBlankingEnabled());
    aotf->DisableBlanking();
    EXPECT_FALSE(board->GetAotfBlankingA());
}

// Both AOTFs drive the same board line. After the first SwitchOff the two-line device still
// reports itself as on, because the five-line one holds the line; only the second SwitchOff lets
// it drop.
TEST_F(DrvSMAotfTest, BlankingLineBStaysOnUntilBothSizesSwitchedOff) {
    Configure(*aotf, 2);
    CDrvSMAotf* visible = AddAotf();
    Configure(*visible, 5);
    aotf->Initialize();
    visible->Initialize();
    aotf->SwitchOn();
    visible->SwitchOn();
    aotf->SwitchOff();
    EXPECT_TRUE(aotf->IsSwitchedOn());
    visible->SwitchOff();
    EXPECT_FALSE(board->GetAotfBlankingB());
}

TEST_F(DrvSMAotfTest, OlderArchivesDeriveTheTypeFromTheLineCount) {
    Configure(*aotf, 2);
    aotf->put_Type(CDrvSMAotf::kMP);
    aotf->put_IntensityMin(5);
    aotf->put_IntensityMax(250);
    CDrvSMAotf loaded;
    Load(loaded, Store(*aotf));
    EXPECT_EQ(loaded.GetKind(), CDrvSMAotf::kMP);
    // The device range is the difference of the two limits, 250 - 5 = 245.
    EXPECT_EQ(loaded.GetIntensityDevRange(), 245);
    EXPECT_EQ(loaded.GetLaserLine(1), 459);

    // Only the base class part is taken from a real store. The fields behind it are written by
    // hand below, because the current class no longer writes the older layouts.
    const std::vector<BYTE> base = StoreAs<CDrvStateMachineDevice>(*aotf);
    const auto table = [](LONG count) {
        // Eight pairs of wavelength and channel are always written; -1 in both marks an unused
        // line. The wavelength can be the same for all, as only the number of complete lines
        // matters here.
        ArchiveBytes bytes;
        for (LONG line = 0; line < 8; ++line)
            bytes.Dword(line < count ? 488 : DWORD(-1)).Dword(line < count ? line : DWORD(-1));
        return bytes.Get();
    };
    const auto archive = [&](DWORD version, LONG count) {
        std::vector<BYTE> bytes = ArchiveBytes().Dword(version).Get();
        bytes.insert(bytes.end(), base.begin(), base.end());
        ArchiveBytes range;
        range.Dword(0).Dword(255);
        // Version 0 has one more field ahead of the line table. A loader that did not skip it
        // would take 77 for the first wavelength and shift the rest of the table.
        if (version == 0)
            range.Dword(77);
        const std::vector<BYTE> head = range.Get();
        bytes.insert(bytes.end(), head.begin(), head.end());
        const std::vector<BYTE> lines = table(count);
        bytes.insert(bytes.end(), lines.begin(), lines.end());
        return bytes;
    };
    // These archives hold no type, so it follows from the line count: 2 and 3 lines give UV, 4
    // lines give visible.
    const struct {
        DWORD version;
        LONG count, kind;
    } cases[] = {{1, 2, CDrvSMAotf::kUV}, {1, 4, CDrvSMAotf::kVisible}, {0, 3, CDrvSMAotf::kUV}};
    for (const auto& c : cases) {
        CDrvSMAotf old;
        Load(old, archive(c.version, c.count));
        EXPECT_EQ(old.GetLaserLineCount(), c.count) << c.version;
        EXPECT_EQ(old.GetKind(), c.kind) << c.version << " " << c.count;
    }
}

} // namespace
