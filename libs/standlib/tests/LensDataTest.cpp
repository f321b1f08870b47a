#include "libs/standlib/tests/PelmoraTestSupport.h"

#include <string>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::SimulatedStand;
using pelmora::testing::StandFiles;

constexpr const char* kLensData = "[LensOper]\r\n"
                                  "ColumnName=OrderName Description Magnification\r\n"
                                  "ColumnUnit=- - x\r\n"
                                  "ColumnFactor=1 1 10\r\n"
                                  "Obj10=440320 Plan_Apo_10x 10\r\n"
                                  "Obj63=440762 Oil_63x\r\n"
                                  "[MAG_10x]\r\n"
                                  "Lines=2\r\n"
                                  "L1=Obj10 Obj10b\r\n"
                                  "L2=A\r\n"
                                  "[MAG_20x]\r\n"
                                  "Lines=0\r\n"
                                  "[MAG_40x]\r\n"
                                  "Lines=2\r\n"
                                  "L1=Obj40\r\n";

class LensDataTest : public PelmoraTest {
protected:
    void SetUp() override {
        PelmoraTest::SetUp();
        StandFiles files = SimulatedStand();
        files.logical += "[Configuration]\r\n";
        files.logical.replace(files.logical.find("Focus="), 0, "Lens=LenKey COM1 3\r\n");
        files.physical += "[Lens]\r\n"
                          "LenKey=w1 w2 X LensServer LensGlobal LensOper\r\n"
                          "[LensServer]\r\n"
                          "ServerData=data/lens.dat\r\n";
        Configure(files);
        WriteFile("data/lens.dat", kLensData);
        int32_t flag = 1;
        m_lens = LenOpn("Lens", 3, &flag);
        ASSERT_NE(m_lens, nullptr) << LastErrorText();
    }
    void TearDown() override {
        int32_t flag = 0;
        LenClo(m_lens, &flag);
        PelmoraTest::TearDown();
    }

    void* m_lens = nullptr;
    int32_t m_flag = 0;
    char m_text[64] = {};
};

TEST_F(LensDataTest, ReadsObjectiveRowsAndColumns) {
    EXPECT_EQ(LenGetHardwareMode(m_lens, &m_flag), 0);
    EXPECT_STREQ(LenGetDescription(m_lens, m_text, sizeof m_text, "Obj10", &m_flag), "Plan Apo 10x");
    EXPECT_STREQ(LenGetOrderName(m_lens, m_text, sizeof m_text, "Obj10", &m_flag), "440320");
    EXPECT_STREQ(LenGetData(m_lens, "Obj10", "Magnification", m_text, sizeof m_text, &m_flag), "10");
    EXPECT_STREQ(LenGetUnits(m_lens, "Magnification", m_text, sizeof m_text, &m_flag), "x");
    EXPECT_STREQ(LenGetUnitFactor(m_lens, "Magnification", m_text, sizeof m_text, &m_flag), "10");
    EXPECT_EQ(m_flag, 0);
}

TEST_F(LensDataTest, MissingColumnsAndRowsAreErrors) {
    const struct {
        const char* what;
        char* (*read)(void*, char*, int32_t, int32_t*);
        int32_t error;
    } cases[] = {
        {"a column that is not listed",
         [](void* lens, char* text, int32_t size, int32_t* flag) {
             return LenGetData(lens, "Obj10", "Aperture", text, size, flag);
         },
         23},
        {"an objective without a row",
         [](void* lens, char* text, int32_t size, int32_t* flag) {
             return LenGetData(lens, "Obj99", "OrderName", text, size, flag);
         },
         19},
        {"a row without the column's word",
         [](void* lens, char* text, int32_t size, int32_t* flag) {
             return LenGetData(lens, "Obj63", "Magnification", text, size, flag);
         },
         19},
        {"units of a column that is not listed",
         [](void* lens, char* text, int32_t size, int32_t* flag) {
             return LenGetUnits(lens, "Aperture", text, size, flag);
         },
         23},
        {"the factor of a column that is not listed",
         [](void* lens, char* text, int32_t size, int32_t* flag) {
             return LenGetUnitFactor(lens, "Aperture", text, size, flag);
         },
         13},
    };
    for (const auto& entry : cases) {
        m_flag = 0;
        EXPECT_EQ(entry.read(m_lens, m_text, sizeof m_text, &m_flag), nullptr) << entry.what;
        EXPECT_EQ(m_flag, 1) << entry.what;
        EXPECT_EQ(LastErrorNumber(), entry.error) << entry.what;
    }
}

TEST_F(LensDataTest, NamesPerMagnificationAreCounted) {
    const struct {
        int32_t index;
        int32_t size;
        int32_t result;
        const char* names;
        int32_t error;
    } cases[] = {
        // Names of any length are counted, not their characters.
        {7, 64, 3, "Obj10 Obj10b A", 0},
        {7, 15, 3, "Obj10 Obj10b A", 0},
        {7, 14, -1, "", 4},
        {9, 64, 0, "", 0},
        {0, 64, 0, "", 0},
        {22, 64, -1, "#", 17},
        {12, 64, -1, "", 13},
        {5, 64, -1, "", 13},
    };
    for (const auto& entry : cases) {
        std::string buffer(64, '#');
        m_flag = 0;
        EXPECT_EQ(LenGetAllNamesPerMag(m_lens, entry.index, buffer.data(), entry.size, &m_flag), entry.result)
            << entry.index << " in " << entry.size;
        EXPECT_EQ(m_flag, entry.error ? 1 : 0) << entry.index;
        EXPECT_EQ(LastErrorNumber(), entry.error) << entry.index;
        if (entry.result >= 0) {
            EXPECT_STREQ(buffer.c_str(), entry.names) << entry.index;
        }
    }
}

} // namespace
