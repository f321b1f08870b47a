/*
 * Checks the IC turret and the transmitted-light module through their C calls, with no server
 * loaded and with small data texts as configuration. The text has to be written before the open,
 * because the expected counts, rows and lens type come from it. The turret tests do both steps
 * themselves, while the transmitted-light fixture does them in SetUp; both fixtures close their
 * handle before the base fixture is torn down. Refusals show in two ways: some calls raise the
 * flag and set an error number, others answer -1 and leave the flag at 0.
 */
#include "libs/standlib/tests/PelmoraTestSupport.h"

namespace {

using pelmora::testing::PelmoraTest;

// No PosNo is given, so the position count falls back to 4, and just position 1 has a stored
// value.
constexpr const char* kIcTurretData = "[ICTurretGlobal]\r\n"
                                      "Description=IC turret\r\n"
                                      "[ICTurretOper]\r\n"
                                      "Pos1=3\r\n";

class IcTurretTest : public PelmoraTest {
protected:
    // m_turret is still null here when a test opened nothing through Open().
    void TearDown() override {
        IctClo(m_turret, &m_flag);
        PelmoraTest::TearDown();
    }
    // The fixture keeps one handle, so a second call in the same test would drop the first one
    // unclosed.
    void* Open(int32_t mode = 0) {
        m_turret = IctOpn("ICTurret", mode, &m_flag);
        return m_turret;
    }

    void* m_turret = nullptr;
    int32_t m_flag = 0;
};

TEST_F(IcTurretTest, PrismSettingsAreCheckedAndKeptInTheConfiguration) {
    ConfigureComponent("ICTurret", "ict.dat", kIcTurretData);
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(IctGetMaxPos(m_turret, &m_flag), 4);
    EXPECT_EQ(IctGetPos(m_turret, &m_flag), 1);

    // Each row breaks one limit around the accepted call (1, 4, 7) below: position 5 is past the
    // count of 4 and 0 is under the first, value 8 is one past 7 and -1 is negative, and targets 3
    // and 0 lie outside 1 and 2.
    const struct {
        int32_t target;
        int32_t position;
        int32_t value;
    } refused[] = {{1, 5, 0}, {1, 0, 0}, {1, 1, 8}, {1, 1, -1}, {3, 1, 1}, {0, 1, 1}};
    for (const auto& c : refused) {
        EXPECT_EQ(IctSetPosData(m_turret, c.target, c.position, c.value, &m_flag), 0) << c.position;
        EXPECT_EQ(m_flag, 1);
        EXPECT_EQ(LastErrorNumber(), 17);
    }

    int32_t value = -1;
    EXPECT_EQ(IctGetPosData(m_turret, 1, 1, &value, &m_flag), 1);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(IctGetPosData(m_turret, 1, 2, &value, &m_flag), 1);
    EXPECT_EQ(value, 0) << "an absent setting reads as 0";
    EXPECT_EQ(IctSetPosData(m_turret, 1, 4, 7, &m_flag), 1);
    EXPECT_EQ(m_flag, 0);
    // Without a server the hardware source reads the configuration as well.
    EXPECT_EQ(IctGetPosData(m_turret, 2, 4, &value, &m_flag), 1);
    // The 7 was stored through target 1 and comes back through target 2, so both targets read the
    // same setting.
    EXPECT_EQ(value, 7);
}

TEST_F(IcTurretTest, PositionCountComesFromTheGlobalSection) {
    ConfigureComponent("ICTurret", "ict.dat", "[ICTurretGlobal]\r\nPosNo=6\r\n[ICTurretOper]\r\n");
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(IctGetMaxPos(m_turret, &m_flag), 6);
    // Position 6 passes because PosNo raised the limit; with the default count of 4 even 5 is
    // refused.
    EXPECT_EQ(IctSetPosData(m_turret, 1, 6, 2, &m_flag), 1);
}

TEST_F(IcTurretTest, OnlyModeOneLoadsTheServer) {
    // The configured server does not exist: any mode but 1 must not try it.
    ConfigureComponent("ICTurret", "ict.dat", kIcTurretData, "servers/missing.so");
    ASSERT_NE(Open(2), nullptr) << LastErrorText();
    EXPECT_EQ(IctGetHardwareMode(m_turret, &m_flag), 2);
    EXPECT_EQ(IctGetPos(m_turret, &m_flag), 1);
    // Starting at -1 shows that the 0 expected below was written by the call.
    int32_t change = -1;
    EXPECT_EQ(IctGetChg(m_turret, &change, &m_flag), 1);
    EXPECT_EQ(change, 0);

    // The result goes to a local variable so that m_turret keeps the mode 2 handle for TearDown to
    // close.
    void* hardware = IctOpn("ICTurret", 1, &m_flag);
    EXPECT_EQ(hardware, nullptr);
    EXPECT_EQ(LastErrorNumber(), 8);
}

TEST_F(IcTurretTest, OpenWithoutServerDataFails) {
    ConfigureComponent("ICTurret", "ict.dat", kIcTurretData);
    // Just ICTurret is configured, so this name is unknown and gives error 10, not the 8 of a
    // server that cannot be loaded.
    EXPECT_EQ(IctOpn("Nothing", 0, &m_flag), nullptr);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 10);
}

// Each Pos row holds fields 1 to 3 in order, so row 1 reads back as 1, 50 and 40. The -1 entries
// of row 2 are stored values.
constexpr const char* kTransmittedData = "[TrdiamodGlobal]\r\n"
                                         "Description=Transmitted light\r\n"
                                         "[TrdiamodOper]\r\n"
                                         "TopLensType=1\r\n"
                                         "Pos1=1,50,40\r\n"
                                         "Pos2=-1,-1,-1\r\n";

class TransmittedLightTest : public PelmoraTest {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs and then passes a null
    // module to TrdClo.
    void SetUp() override {
        PelmoraTest::SetUp();
        ConfigureComponent("Trdiamod", "trd.dat", kTransmittedData);
        m_module = TrdOpn("Trdiamod", 0, &m_flag);
        ASSERT_NE(m_module, nullptr) << LastErrorText();
    }
    void TearDown() override {
        TrdClo(m_module, &m_flag);
        PelmoraTest::TearDown();
    }

    void* m_module = nullptr;
    int32_t m_flag = 0;
};

TEST_F(TransmittedLightTest, NumericalApertureOfEveryCondenserType) {
    // The rows probe the ends and steps of the ranges: type 0 gives 0.248 at both 75 and 90 but
    // 0.2449 at 74, and 40 is the last position of type 6, since 41 is refused below.
    const struct {
        int32_t position;
        int32_t type;
        double aperture;
    } cases[] = {{75, 0, 0.248},  {90, 0, 0.248}, {74, 0, 0.2449}, {0, 0, 0.0155}, {65, 1, 0.9},
                 {64, 2, 1.3795}, {0, 3, 0.0645}, {30, 5, 1.07},   {30, 4, 0.90},  {25, 5, 0.89},
                 {36, 5, 1.25},   {40, 6, 0.53},  {0, 6, 0.07}};
    for (const auto& c : cases) {
        EXPECT_NEAR(TrdGetNumAp(m_module, c.position, c.type, &m_flag), c.aperture, 1e-9)
            << "type " << c.type << " at " << c.position;
        EXPECT_EQ(m_flag, 0);
    }
    const struct {
        int32_t position;
        int32_t type;
    } refused[] = {{91, 0}, {-1, 0}, {41, 6}, {37, 4}, {10, 7}, {10, -1}};
    for (const auto& c : refused) {
        EXPECT_EQ(TrdGetNumAp(m_module, c.position, c.type, &m_flag), -1.0) << c.type << " " << c.position;
        EXPECT_EQ(m_flag, 1);
        EXPECT_EQ(LastErrorNumber(), 17);
    }
}

TEST_F(TransmittedLightTest, PositionsOutOfRangeAreRefusedQuietly) {
    EXPECT_EQ(TrdGetFieldDiaPos(m_module, &m_flag), 50);
    // 98 is one past the last field position, 97. A refused move answers -1 with the flag at 0, so
    // a caller has to look at the result.
    EXPECT_EQ(TrdSetFieldDiaPos(m_module, 98, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(TrdSetApertureDiaPos(m_module, 91, &m_flag), -1);
    EXPECT_EQ(TrdSetTopLensPos(m_module, 0, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);

    EXPECT_EQ(TrdSetFieldDiaPos(m_module, 97, &m_flag), 97);
    EXPECT_EQ(TrdGetFieldDiaPos(m_module, &m_flag), 97);
    int32_t aperture = -1, field = -1, topLens = -1;
    EXPECT_EQ(TrdGetChg(m_module, &aperture, &field, &topLens, &m_flag), 1);
    EXPECT_EQ(aperture, 0);
    // The one accepted move shows as 2 in its own change word; the refused aperture and top lens
    // moves left theirs at 0.
    EXPECT_EQ(field, 2);
    EXPECT_EQ(topLens, 0);
    EXPECT_EQ(TrdGetChg(m_module, &aperture, &field, &topLens, &m_flag), 1);
    EXPECT_EQ(field, 0) << "reading the change words clears them";
}

TEST_F(TransmittedLightTest, StoredRowsCheckEachFieldsRange) {
    EXPECT_EQ(TrdGetData(m_module, 1, 2, &m_flag), 50);
    EXPECT_EQ(TrdGetData(m_module, 1, 3, &m_flag), 40);
    // Row 8 and field 4 are refused with -1 and no flag. As -1 can also be a stored value, the
    // answer alone does not tell the two cases apart.
    EXPECT_EQ(TrdGetData(m_module, 8, 1, &m_flag), -1);
    EXPECT_EQ(TrdGetData(m_module, 1, 4, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);

    // Field 1 takes -1, 1 and 2 but not the 0 between them. The loop ends on 2, which the last
    // check of the test expects to find untouched.
    for (int32_t value : {-1, 1, 2}) {
        EXPECT_EQ(TrdSetData(m_module, 2, 1, value, &m_flag), 1) << value;
        EXPECT_EQ(TrdGetData(m_module, 2, 1, &m_flag), value);
    }
    const struct {
        int32_t field;
        int32_t value;
    } refused[] = {{1, 0}, {1, 3}, {2, 98}, {2, -2}, {3, 91}};
    for (const auto& c : refused) {
        EXPECT_EQ(TrdSetData(m_module, 2, c.field, c.value, &m_flag), -1) << c.field << " " << c.value;
        EXPECT_EQ(m_flag, 0);
    }
    EXPECT_EQ(TrdSetData(m_module, 2, 2, 97, &m_flag), 1);
    EXPECT_EQ(TrdGetData(m_module, 2, 2, &m_flag), 97);
    EXPECT_EQ(TrdGetData(m_module, 2, 1, &m_flag), 2) << "the other fields stay";
}

TEST_F(TransmittedLightTest, TopLensTypeIsWrittenAndReadBack) {
    EXPECT_EQ(TrdGetTopLensType(m_module, &m_flag), 1);
    EXPECT_EQ(TrdSetTopLensType(m_module, 2, &m_flag), 2);
    EXPECT_EQ(TrdGetTopLensType(m_module, &m_flag), 2);
    EXPECT_EQ(TrdSetTopLensType(m_module, 4, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(TrdGetTopLensType(m_module, &m_flag), 2);
}

TEST_F(TransmittedLightTest, SimulationAnswersWithoutAServer) {
    // The words start at 1 so that the zeros can have come just from the call.
    int32_t words[7] = {1, 1, 1, 1, 1, 1, 1};
    TrdGetState(m_module, words, &m_flag);
    for (int32_t word : words)
        EXPECT_EQ(word, 0);
    EXPECT_EQ(TrdInitFieldDia(m_module, 12, &m_flag), 12);
    EXPECT_EQ(TrdStoreOffsetApertureDia(m_module, &m_flag), 1);
    char version[8] = {};
    EXPECT_STREQ(TrdGetVersion(m_module, version, sizeof(version), &m_flag), "00");
}

TEST_F(TransmittedLightTest, StandOpensBothPeripherals) {
    int32_t flag = 1;
    void* stand = PelmoraOpn(&flag);
    ASSERT_NE(stand, nullptr) << LastErrorText();
    // This handle comes from the stand and is not closed by itself. m_module from SetUp is open at
    // the same time, and both must report the same field position.
    void* module = PelmoraGetComponentHandle(stand, "Trdiamod", &flag);
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(TrdGetFieldDiaPos(module, &flag), TrdGetFieldDiaPos(m_module, &flag));
    PelmoraClo(stand, &flag);
}

} // namespace
