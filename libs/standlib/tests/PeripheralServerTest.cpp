#include "libs/standlib/tests/StageTestSupport.h"
#include "libs/standlib/tests/StandServerFace.h"

#include "platform/plugins/standserver/StandServerApi.h"

#include <string>
#include <tuple>

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// A peripheral component served by the stand-in in hardware mode 1.
class PeripheralServerTest : public pelmora::testing::PelmoraTest,
                             protected pelmora::testing::StandServerFace {
protected:
    void Serve(const std::string& slot, const std::string& data, const std::string& api) {
        ConfigureComponent(slot, slot + ".dat", data, "standserver.dll");
        WriteFile("servers/" + slot + ".api", standserver::kApiOpenClose + api);
    }

    int32_t m_flag = 0;
};

constexpr const char* kIcTurretData =
    "[ICTurretGlobal]\r\nDescription=IC turret\r\n[ICTurretOper]\r\nPos1=3\r\n";
const std::string kIcTurretApi = standserver::kIcTurretKeys + standserver::kIcTurretOptionalKeys;

TEST_F(PeripheralServerTest, IcTurretReadsPositionAndSettingsFromTheServer) {
    Serve("ICTurret", kIcTurretData, kIcTurretApi);
    void* turret = IctOpn("ICTurret", 1, &m_flag);
    ASSERT_NE(turret, nullptr) << LastErrorText();
    EXPECT_EQ(Received("Open"), "ICTurret id 12");
    SetAnswer("GetIctPos", 3);
    EXPECT_EQ(IctGetPos(turret, &m_flag), 3);

    EXPECT_EQ(IctSetPosData(turret, 2, 4, 6, &m_flag), 1);
    EXPECT_EQ(Received("SetIctSettings"), "4 6 id 12");
    int32_t value = -1;
    EXPECT_EQ(IctGetPosData(turret, 2, 4, &value, &m_flag), 1);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(IctGetPosData(turret, 1, 1, &value, &m_flag), 1);
    EXPECT_EQ(value, 3) << "the configuration stays the source 1";

    char text[32] = {};
    EXPECT_STREQ(IctGetDescription(turret, text, sizeof text, &m_flag), "Simulated IC turret");
    EXPECT_STREQ(IctGetVersion(turret, text, sizeof text, &m_flag), "1.10");
    EXPECT_EQ(IctSetManualControl(turret, 1, &m_flag), 1);
    EXPECT_EQ(IctGetManualControl(turret, &m_flag), 1);
    int32_t change = -1;
    EXPECT_EQ(IctGetChg(turret, &change, &m_flag), 1);
    EXPECT_EQ(Received("GetIctChng"), "id 12");

    InjectError("GetIctPos", 805, 2);
    EXPECT_EQ(IctGetPos(turret, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    InjectError("GetIctSettings", 805, 2);
    EXPECT_EQ(IctGetPosData(turret, 2, 1, &value, &m_flag), 0);
    InjectError("GetIctError", 807, 2);
    EXPECT_EQ(IctGetHrdwError(turret, &m_flag), 807);
    IctClo(turret, &m_flag);
    EXPECT_EQ(Received("Close"), "id 12");
}

TEST_F(PeripheralServerTest, IcTurretWithoutOptionalKeys) {
    Serve("ICTurret", kIcTurretData, standserver::kIcTurretKeys);
    void* turret = IctOpn("ICTurret", 1, &m_flag);
    ASSERT_NE(turret, nullptr) << LastErrorText();
    char text[32] = {};
    EXPECT_STREQ(IctGetDescription(turret, text, sizeof text, &m_flag), "IC turret");
    EXPECT_EQ(IctGetVersion(turret, text, sizeof text, &m_flag), nullptr);
    EXPECT_EQ(LastErrorNumber(), 28);
    EXPECT_EQ(IctGetManualControl(turret, &m_flag), -1);
    IctClo(turret, &m_flag);
}

constexpr const char* kTransmittedData =
    "[TrdiamodGlobal]\r\nDescription=Transmitted light\r\n[TrdiamodOper]\r\n";
const std::string kTransmittedApi =
    standserver::kTransmittedLightKeys + standserver::kTransmittedLightOptionalKeys;

TEST_F(PeripheralServerTest, TransmittedLightMovesThroughTheServer) {
    Serve("Trdiamod", kTransmittedData, kTransmittedApi);
    void* module = TrdOpn("Trdiamod", 1, &m_flag);
    ASSERT_NE(module, nullptr) << LastErrorText();
    EXPECT_EQ(Received("Open"), "Trdiamod id 9");

    const struct {
        const char* key;
        int32_t (*set)(void*, int32_t, int32_t*);
        int32_t (*get)(void*, int32_t*);
        int32_t position;
    } parts[] = {
        {"SetFldDiaPos", TrdSetFieldDiaPos, TrdGetFieldDiaPos, 60},
        {"SetApeDiaPos", TrdSetApertureDiaPos, TrdGetApertureDiaPos, 20},
        {"SetTopLens", TrdSetTopLensPos, TrdGetTopLensPos, 2},
    };
    for (const auto& part : parts) {
        EXPECT_EQ(part.set(module, part.position, &m_flag), part.position) << part.key;
        EXPECT_EQ(Received(part.key), std::to_string(part.position) + " id 9");
        EXPECT_EQ(part.get(module, &m_flag), part.position) << part.key;
    }
    int32_t aperture = -1, field = -1, topLens = -1;
    EXPECT_EQ(TrdGetChg(module, &aperture, &field, &topLens, &m_flag), 1);
    EXPECT_EQ(std::make_tuple(aperture, field, topLens), std::make_tuple(2, 2, 2));

    // A position the server refuses is not taken.
    SetAnswer("SetFldDiaPos", -1);
    EXPECT_EQ(TrdSetFieldDiaPos(module, 70, &m_flag), -1);
    SetAnswer("GetFldDiaPos", 61);
    EXPECT_EQ(TrdGetFieldDiaPos(module, &m_flag), 61);

    const struct {
        const char* key;
        int32_t result;
        int32_t (*call)(void*, int32_t*);
    } optional[] = {
        {"TrdInitFieldDia", 1, [](void* m, int32_t* flag) { return TrdInitFieldDia(m, 5, flag); }},
        {"TrdStoreOffsetFieldDia", 1, TrdStoreOffsetFieldDia},
        {"TrdInitApertureDia", 1, [](void* m, int32_t* flag) { return TrdInitApertureDia(m, 6, flag); }},
        {"TrdStoreOffsetApertureDia", 1, TrdStoreOffsetApertureDia},
        {"SetTrdManualControl", 1, [](void* m, int32_t* flag) { return TrdSetManualControl(m, 1, flag); }},
        {"GetTrdManualControl", 1, TrdGetManualControl},
    };
    for (const auto& entry : optional) {
        EXPECT_EQ(entry.call(module, &m_flag), entry.result) << entry.key;
        EXPECT_EQ(m_flag, 0) << entry.key;
        EXPECT_NE(Received(entry.key), "(not called)") << entry.key;
    }
    int32_t words[7] = {};
    TrdGetState(module, words, &m_flag);
    EXPECT_EQ(words[6], 7);
    char text[32] = {};
    EXPECT_STREQ(TrdGetVersion(module, text, sizeof text, &m_flag), "1.30");
    EXPECT_STREQ(TrdGetDescription(module, text, sizeof text, &m_flag), "Simulated transmitted light");
    TrdClo(module, &m_flag);
    EXPECT_EQ(Received("Close"), "id 9");
}

TEST_F(PeripheralServerTest, TransmittedLightWithoutOptionalKeys) {
    Serve("Trdiamod", kTransmittedData, standserver::kTransmittedLightKeys);
    void* module = TrdOpn("Trdiamod", 1, &m_flag);
    ASSERT_NE(module, nullptr) << LastErrorText();
    EXPECT_EQ(TrdInitFieldDia(module, 5, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 28);
    EXPECT_EQ(TrdStoreOffsetApertureDia(module, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 28);
    int32_t words[7] = {};
    TrdGetState(module, words, &m_flag);
    EXPECT_EQ(m_flag, 1);
    TrdClo(module, &m_flag);
}

TEST_F(PeripheralServerTest, AMissingRequiredKeyFailsTheOpen) {
    const struct {
        const char* slot;
        const char* data;
        std::string api;
        const char* key;
        void* (*open)(const char*, int32_t, int32_t*);
    } cases[] = {
        {"ICTurret", kIcTurretData, Replaced(kIcTurretApi, "SetIctSettings=", "Other="), "SetIctSettings",
         IctOpn},
        {"Trdiamod", kTransmittedData, Replaced(kTransmittedApi, "GetTrdChng=", "Other="), "GetTrdChng",
         TrdOpn},
    };
    for (const auto& entry : cases) {
        Serve(entry.slot, entry.data, entry.api);
        int32_t flag = 0;
        EXPECT_EQ(entry.open(entry.slot, 1, &flag), nullptr) << entry.slot;
        const StandErrorRecord last = pelmora::testing::TakeLastError();
        EXPECT_EQ(last.errorNumber, 9);
        EXPECT_NE(std::string(last.text).find(entry.key), std::string::npos) << last.text;
    }
}

} // namespace
