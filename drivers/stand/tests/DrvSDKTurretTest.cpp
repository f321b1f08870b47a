#include "drivers/stand/tests/StandComponentFixture.h"

#include "devices/logical/Objective.h"
#include "libs/standlib/Pelmora.h"

#include <gtest/gtest.h>

namespace {

class DrvSDKTurretTest : public StandComponentFixture {
protected:
    void Open(LONG index = kNuvelo) {
        ConfigureComponents(index);
        turret->Initialize();
        ASSERT_TRUE(turret->IsInitialized());
    }
    struct Lens {
        double magnification;
        LONG order;
        const wchar_t* immersion;
        const wchar_t* phase = L"-";
        const wchar_t* prism = L"-";
    };
    static void Fill(CObjective& objective, const Lens& lens) {
        objective.SetMagnification(lens.magnification);
        objective.SetOrderNumber(lens.order);
        objective.SetImmersion(lens.immersion);
        objective.SetPhaseRing(lens.phase);
        objective.SetICPrism(lens.prism);
    }
    int32_t Configured(int32_t hole, const char* key) const {
        int32_t flag = 0;
        int32_t value = -99;
        TurGetLensPosData(TurretHandle(), 1, hole, key, &value, &flag);
        return value;
    }
};

TEST_F(DrvSDKTurretTest, InitialisationReadsTheTurretAndItsStand) {
    Open();
    EXPECT_EQ(turret->GetHoleCount(), 6);
    EXPECT_FALSE(turret->IsManual());
    EXPECT_TRUE(turret->IsSettingsStand());
    EXPECT_FALSE(turret->HasHomePosition());
    EXPECT_TRUE(turret->HasDipIn()) << turret->GetName().ToUtf8();
    EXPECT_TRUE(turret->HasLampManagement());
    EXPECT_EQ(turret->GetDeviceType(), L"Simulated turretTurret");
    EXPECT_EQ(turret->GetTurretId(), 1);
    EXPECT_EQ(turret->GetObjectiveDescriptions().Records().size(), 6u);
    EXPECT_EQ(ServerReceived("SetTurretMode"), "2 id 3") << "dip-in after rotation";
    LONG existing = 0;
    EXPECT_EQ(turret->get_LampControlExisting(&existing), S_OK);
    EXPECT_EQ(existing, 1);
}

TEST_F(DrvSDKTurretTest, PositionsAreRangeCheckedAndCountFromZero) {
    Open();
    for (const LONG index : {-1L, 6L}) {
        const auto error = ErrorOf([&] { turret->SetPosition(index); });
        ASSERT_TRUE(error) << index;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
        EXPECT_NE(error->text.find(L" Turn " + std::to_wstring(index + 1) + L" 0 5"), std::wstring::npos)
            << CString(error->text.c_str()).ToUtf8();
    }
    turret->SetPosition(2);
    EXPECT_EQ(ServerReceived("SetActiveLens"), "3 id 3");
    EXPECT_EQ(turret->GetPosition(), 2);

    turret->SetStandAccessSuspended(true);
    EXPECT_EQ(turret->GetPosition(), -2);
    turret->SetStandAccessSuspended(false);
}

TEST_F(DrvSDKTurretTest, AHoleOfBothImmersionModesStillTurns) {
    Open();
    SetHoleValue(4, "DIM", 2);
    SetHoleValue(5, "DIM", 0);
    turret->SetPosition(4);
    EXPECT_EQ(ServerReceived("SetTurretImmDryMode"), "0 id 3");
    server.Call<void (*)()>("StandServerClearReceived");
    turret->SetPosition(3);
    EXPECT_EQ(ServerReceived("SetTurretImmDryMode"), "(not called)") << "the library refuses mode 2";
    EXPECT_EQ(ServerReceived("SetActiveLens"), "4 id 3");
    EXPECT_EQ(turret->GetPosition(), 3);
}

TEST_F(DrvSDKTurretTest, ObjectivesBecomeTheStandsCodes) {
    Open(kKolmi2);
    turret->SetSaveLensDataInMicroscope(true);
    const struct {
        Lens lens;
        int32_t magnification;
        int32_t immersion;
        int32_t phase;
        int32_t prism;
    } cases[] = {
        {{12.5, 12345678, L"CORR", L"PH3", L"B"}, 0, 2, 4, 3},
        {{63.05, 506001, L"W", L"PH9", L"Bx"}, 14, 0, 0, 3},
        {{10, 506002, L"", L"PH1", L"-"}, 7, 1, 2, 0},
        {{40, 506003, L"OIL", L"-", L"Z"}, 12, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CObjective objective;
        Fill(objective, c.lens);
        EXPECT_TRUE(turret->WriteObjectiveToStand(2, &objective)) << objective.GetMagnification();
        EXPECT_EQ(HoleValue(2, "Mag"), c.magnification) << objective.GetMagnification();
        EXPECT_EQ(HoleValue(2, "DIM"), c.immersion) << objective.GetImmersion().ToUtf8();
        EXPECT_EQ(HoleValue(2, "Phase"), c.phase) << objective.GetPhaseRing().ToUtf8();
        EXPECT_EQ(HoleValue(2, "ICPrism"), c.prism) << objective.GetICPrism().ToUtf8();
        EXPECT_EQ(HoleValue(2, "Parf"), 0) << "a new magnification resets the parfocality";
        EXPECT_EQ(HoleValue(2, "FocLow"), 657252) << "the Kolmi2 lowest focus";
    }
    EXPECT_EQ(Configured(2, "Lens"), 506003);
    CObjective first;
    Fill(first, {12.5, 12345678, L"CORR"});
    turret->SetHoleObjective(0, &first);
    EXPECT_EQ(Configured(1, "Lens"), 345678) << "six digits";
}

TEST_F(DrvSDKTurretTest, AnUnchangedMagnificationKeepsTheHolesFocusData) {
    Open(kKolmi2);
    SetHoleValue(1, "Mag", 14);
    SetHoleValue(1, "Parf", 321);
    SetHoleValue(1, "FocLow", 700000);
    SetHoleValue(1, "Step", 0);
    CObjective objective;
    Fill(objective, {63, 506001, L"OIL"});
    EXPECT_TRUE(turret->WriteObjectiveToStand(1, &objective));
    EXPECT_EQ(HoleValue(1, "Parf"), 321);
    EXPECT_EQ(HoleValue(1, "FocLow"), 700000);
    // A stored step that is not the magnification's own shows as a mismatch.
    SetHoleValue(1, "Step", 3);
    EXPECT_FALSE(turret->WriteObjectiveToStand(1, &objective));
    EXPECT_FALSE(turret->WriteObjectiveToStand(1, nullptr));
    EXPECT_EQ(HoleValue(1, "Mag"), 0);
}

TEST_F(DrvSDKTurretTest, DipInStandsTranslateTheirDistances) {
    Open();
    CObjective dry;
    Fill(dry, {10, 506002, L"DRY"});
    EXPECT_TRUE(turret->WriteObjectiveToStand(3, &dry));
    EXPECT_EQ(HoleValue(3, "DIM"), 2) << "a dry objective on a dip-in stand";
    EXPECT_TRUE(turret->SetDipIn(3, 7));
    EXPECT_EQ(HoleValue(3, "FocDip"), 0);
    EXPECT_TRUE(turret->SetDipIn(3, 10));
    EXPECT_EQ(HoleValue(3, "FocDip"), 109637);
    SetHoleValue(3, "FocDip", 100000);
    EXPECT_EQ(turret->GetDipIn(3), 5);
    EXPECT_FALSE(turret->SetDipIn(7, 5));
    EXPECT_EQ(turret->GetDipIn(0), 0);
}

TEST_F(DrvSDKTurretTest, LampMemoryMovesThePerHoleSettingsIntoTheDriverAndBack) {
    ConfigureComponents(kNuvelo);
    for (int32_t hole = 1; hole <= 6; ++hole)
        SetHoleValue(hole, "LmpSet", 10 * hole);
    turret->Initialize();
    turret->SetPosition(1);
    int32_t flag = 0;
    void* lamp = PelmoraGetComponentHandle(controller->GetStandHandle(), "Lamp1", &flag);
    ASSERT_NE(lamp, nullptr);
    LmpSetBrightness(lamp, 40, &flag);
    ASSERT_TRUE(turret->GetLampManagement());
    turret->SetLampManagement(false);
    for (int32_t hole = 1; hole <= 6; ++hole)
        EXPECT_EQ(HoleValue(hole, "LmpSet"), 0) << hole;
    EXPECT_EQ(ServerReceived("SetLamp"), "0 id 1");
    turret->SetLampManagement(true);
    for (const int32_t hole : {1, 3, 4, 6})
        EXPECT_EQ(HoleValue(hole, "LmpSet"), 10 * hole) << hole;
    EXPECT_EQ(HoleValue(2, "LmpSet"), 40) << "the lamp's brightness while hole 2 was in the light path";
    EXPECT_EQ(ServerReceived("SetLamp"), "40 id 1");
    turret->SetLampManagement(true);
    EXPECT_EQ(ServerReceived("SetLamp"), "40 id 1") << "an unchanged state does nothing";
}

TEST_F(DrvSDKTurretTest, DipInAfterRotationNeedsADipInStand) {
    Open(kKolmi2);
    EXPECT_FALSE(turret->HasDipIn());
    EXPECT_EQ(turret->put_EnableDipInAfterRotation(1), S_OK);
    LONG enabled = -1;
    EXPECT_EQ(turret->get_EnableDipInAfterRotation(&enabled), S_OK);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(turret->put_DisableManualControl(1), S_OK);
    EXPECT_EQ(ServerReceived("SetTurretManualControl"), "0 id 3");
}

TEST_F(DrvSDKTurretTest, RecordsOfEveryVersionLoad) {
    const struct {
        DWORD version;
        ArchiveBytes flags;
        bool manual;
        bool save;
        bool disable;
        bool dipIn;
    } cases[] = {
        {0, ArchiveBytes(), false, true, false, false},
        {1, ArchiveBytes().Dword(1), true, true, false, false},
        {3, ArchiveBytes().Dword(0).Dword(0), false, true, false, false},
        {4, ArchiveBytes().Dword(0).Dword(0), false, false, false, false},
        {5, ArchiveBytes().Dword(0).Dword(1).Dword(1), false, true, true, false},
        {6, ArchiveBytes().Dword(0).Dword(1).Dword(1).Dword(1), false, true, true, false},
        {7, ArchiveBytes().Dword(1).Dword(0).Dword(1).Dword(1), true, false, true, true},
    };
    const std::vector<BYTE> base = StoreAs<CDrvSDKDevice>(*turret);
    for (const auto& c : cases) {
        std::vector<BYTE> bytes = ArchiveBytes().Dword(c.version).Get();
        bytes.insert(bytes.end(), base.begin(), base.end());
        const std::vector<BYTE> slots = ArchiveBytes().Dword(5).Get();
        bytes.insert(bytes.end(), slots.begin(), slots.end());
        bytes.insert(bytes.end(), c.flags.Get().begin(), c.flags.Get().end());
        Load(*turret, bytes);
        EXPECT_EQ(turret->GetHoleCount(), 5) << c.version;
        EXPECT_EQ(turret->IsManual(), c.manual) << c.version;
        EXPECT_EQ(turret->GetSaveLensDataInMicroscope(), c.save) << c.version;
        LONG disable = -1;
        turret->get_DisableManualControl(&disable);
        EXPECT_EQ(disable == 1, c.disable) << c.version;
        EXPECT_EQ(turret->GetDipInAfterRotation(), c.dipIn) << c.version;
    }
    std::vector<BYTE> stored = Store(*turret);
    EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 4), ArchiveBytes().Dword(7).Get());
    Load(*turret, stored);
    EXPECT_TRUE(turret->IsManual());
    const auto error = ErrorOf([&] { Load(*turret, ArchiveBytes().Dword(8).Get()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvSDKTurretTest, DescriptionsArchiveAsCountAndSixteenBytesARecord) {
    CObjectiveDescriptionSDK descriptions;
    descriptions.Add({10.0, 506002, 0});
    descriptions.Add({63.0, 506001, 0});
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        descriptions.Serialize(archive);
        archive.Flush();
    }
    EXPECT_EQ(stream.Bytes().size(), 4u + 2 * 16u);
    EXPECT_EQ(std::vector<BYTE>(stream.Bytes().begin(), stream.Bytes().begin() + 4),
              ArchiveBytes().Dword(2).Get());
    platform::MemoryArchiveStream input(stream.Bytes());
    CArchive archive(input, CArchive::load);
    CObjectiveDescriptionSDK loaded;
    loaded.Serialize(archive);
    ASSERT_EQ(loaded.Records().size(), 2u);
    EXPECT_EQ(loaded.Records()[1].magnification, 63.0);
    EXPECT_EQ(loaded.Records()[1].orderNumber, 506001);
}

TEST_F(DrvSDKTurretTest, WithoutTheTurretTheStandOperationsRefuse) {
    const auto error = ErrorOf([&] { turret->SetPosition(0); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
}

} // namespace
