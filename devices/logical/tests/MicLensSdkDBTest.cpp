#include "devices/logical/MicLensSdkDB.h"
#include "devices/logical/Objective.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The stand library's lens database as the two readers see it: fields per key, unit factors per field.
struct FakeLensDatabase {
    std::map<std::string, std::map<std::string, std::string>> entries;
    std::map<std::string, std::string> factors{{"Magnification", "1"},
                                               {"Aperture", "100"},
                                               {"FocusDistance", "1000"},
                                               {"FocusOffset", "1"},
                                               {"RelBrightness", "10"}};
    std::vector<std::string> keys;
};
FakeLensDatabase* g_database = nullptr;

// Copies as the library does: at most the buffer, with no terminating zero when the text fills it.
void CopyOut(const std::string& text, char* buffer, LONG size) {
    std::memcpy(buffer, text.data(), std::min(text.size() + 1, size_t(size)));
}

void FakeGetData(void*, const char* key, const char* field, char* buffer, LONG size, LONG* error) {
    g_database->keys.push_back(key);
    const auto entry = g_database->entries.find(key);
    const auto value =
        entry == g_database->entries.end() ? decltype(entry->second.end())() : entry->second.find(field);
    if (entry == g_database->entries.end() || value == entry->second.end()) {
        *error = 17;
        return;
    }
    CopyOut(value->second, buffer, size);
    *error = 0;
}

void FakeGetUnitFactor(void*, const char* field, char* buffer, LONG size, LONG* error) {
    const auto factor = g_database->factors.find(field);
    if (factor == g_database->factors.end()) {
        *error = 3;
        return;
    }
    CopyOut(factor->second, buffer, size);
    *error = 0;
}

class MicLensSdkDBTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        g_database = &fake;
        objective = Add<CObjective>(plain);
    }
    void TearDown() override {
        g_database = nullptr;
        LogicalDeviceFixture::TearDown();
    }

    // An objective entry with every field, the given texts replacing the defaults.
    void AddEntry(const std::string& key, std::map<std::string, std::string> texts) {
        std::map<std::string, std::string> fields = {
            {"Magnification", "63"}, {"Aperture", "140"},    {"FocusDistance", "140"},
            {"FocusOffset", "2.5"},  {"RelBrightness", "8"}, {"Description", "PL APO 63x/1.40 OIL"},
            {"Phase", "-"},          {"Icr", "D"},           {"ImmType", "OIL"},
            {"CoverGlass", "0.17"}};
        for (auto& [field, text] : texts)
            fields[field] = text;
        fake.entries[key] = fields;
    }

    bool Fill(LONG orderNumber) {
        objective->SetOrderNumber(orderNumber);
        return database.FillObjective(objective);
    }

    FakeLensDatabase fake;
    CMicLensSdkDB database{reinterpret_cast<void*>(42), &FakeGetData, &FakeGetUnitFactor};
    CObjective* objective = nullptr;
};

TEST_F(MicLensSdkDBTest, FillingReadsTheEntryOfTheOrderNumbersLastSixDigits) {
    AddEntry("123", {});
    EXPECT_TRUE(Fill(1000123));
    EXPECT_EQ(fake.keys.front(), "123");
    EXPECT_EQ(fake.keys.size(), 11u);
    EXPECT_DOUBLE_EQ(objective->GetMagnification(), 63.0);
    EXPECT_DOUBLE_EQ(objective->GetNumericalAperture(), 1.4);
    EXPECT_DOUBLE_EQ(objective->GetResolutionXY(), 0.4 * 568 / 1.4);
    EXPECT_DOUBLE_EQ(objective->GetFocusDepth(), 0.14);
    EXPECT_DOUBLE_EQ(objective->GetFreeWorkingDistance(), 0.14);
    EXPECT_DOUBLE_EQ(objective->GetRelBrightness(), 0.8);
    EXPECT_EQ(objective->GetType(), L"PL APO");
    EXPECT_EQ(objective->GetImmersion(), L"OIL");
    EXPECT_EQ(objective->GetICPrism(), L"D");
    EXPECT_EQ(objective->GetCoverGlass(), L"0.17");
    EXPECT_FALSE(objective->IsUV());
}

TEST_F(MicLensSdkDBTest, TheDescriptionRefinesImmersionUVAndTechnique) {
    struct SCase {
        std::string description;
        std::string immersion;
        std::string phase;
        std::wstring expectedImmersion;
        std::wstring expectedTechnique;
        bool uv;
    };
    const SCase cases[] = {
        {"PL APO 63x/1.40 IMM OIL UV", "IMM", "-", L"OIL", L"", true},
        {"PL FLUOR 10x/0.30 CORR", "DRY", "-", L"CORR", L"", false},
        {"PL 40x/1.25 IMM/CORR", "IMM", "-", L"IMM/CORR", L"", false},
        {"N PLAN 10x/0.25 PH1 BD", "DRY", "P", L"DRY", L"P BD", false},
        {"N PLAN 20x/0.40 POL", "DRY", "-", L"DRY", L"POL", false},
        // A word that starts the description does not count.
        {"CORR 5x/0.12", "DRY", "", L"DRY", L"", false},
    };
    LONG key = 1;
    for (const SCase& scenario : cases) {
        AddEntry(std::to_string(key), {{"Description", scenario.description},
                                       {"ImmType", scenario.immersion},
                                       {"Phase", scenario.phase}});
        // The fill only ever sets these.
        objective->SetTechnique(CString());
        objective->SetUV(false);
        EXPECT_TRUE(Fill(key++)) << scenario.description;
        EXPECT_EQ(objective->GetImmersion(), scenario.expectedImmersion) << scenario.description;
        EXPECT_EQ(objective->GetTechnique(), scenario.expectedTechnique) << scenario.description;
        EXPECT_EQ(objective->IsUV(), scenario.uv) << scenario.description;
    }
}

TEST_F(MicLensSdkDBTest, TheDescriptionShowsItsMarksAsBlanks) {
    AddEntry("5", {{"Description", "PL#APO\x15"
                                   "10x"}});
    bool failed = true;
    EXPECT_EQ(database.GetDescription(5, failed), L"PL APO 10x");
    EXPECT_FALSE(failed);
    EXPECT_EQ(database.GetLensText(5, "Nothing", failed), L"");
    EXPECT_TRUE(failed);
}

TEST_F(MicLensSdkDBTest, AClosedDatabaseFailsEveryRead) {
    AddEntry("7", {});
    const CMicLensSdkDB closed(nullptr, &FakeGetData, &FakeGetUnitFactor);
    bool failed = false;
    EXPECT_EQ(closed.GetMagnification(7, failed), -1.0);
    EXPECT_TRUE(failed);
    failed = false;
    EXPECT_EQ(closed.GetImmType(7, failed), L"");
    EXPECT_TRUE(failed);
    objective->SetOrderNumber(7);
    EXPECT_FALSE(closed.FillObjective(objective));
    EXPECT_EQ(objective->GetMagnification(), -1.0);
    EXPECT_EQ(objective->GetDescription(), L"");
    EXPECT_TRUE(fake.keys.empty());
    EXPECT_FALSE(database.FillObjective(nullptr));
}

TEST_F(MicLensSdkDBTest, AFactorOfZeroOrATextThatIsNoNumberFailsTheRead) {
    AddEntry("9", {{"Aperture", "n/a"}});
    bool failed = false;
    EXPECT_EQ(database.GetAperture(9, failed), -1.0);
    EXPECT_TRUE(failed);
    fake.factors["Magnification"] = "0";
    EXPECT_EQ(database.GetMagnification(9, failed), -1.0);
    EXPECT_TRUE(failed);
    fake.factors["Magnification"] = "abc";
    EXPECT_EQ(database.GetMagnification(9, failed), -1.0);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(Fill(9));
    EXPECT_DOUBLE_EQ(objective->GetFocusOffset(), 2.5);
}

TEST_F(MicLensSdkDBTest, AFullBufferIsReadWithinItsSize) {
    const std::string full(CMicLensSdkDB::kBufferSize, 'A');
    AddEntry("11", {{"CoverGlass", full + "overflow"}});
    bool failed = true;
    EXPECT_EQ(database.GetCoverGlass(11, failed), CString::FromUtf8(full));
    EXPECT_FALSE(failed);
}

// The stand library's calls as the lens database makes them: which stand opened, which closed.
struct FakeStand {
    bool openFails = false;
    bool lensFails = false;
    std::string opened;
    std::vector<void*> closed;
};
FakeStand* g_stand = nullptr;
char g_ownStand;
char g_lens;

void* FakeOpenStand(const char*, const char* logicalFile, const char* physicalFile, const char* language,
                    int32_t* flag) {
    g_stand->opened = std::string(logicalFile) + " " + physicalFile + " " + language;
    *flag = g_stand->openFails ? 1 : 0;
    return g_stand->openFails ? nullptr : &g_ownStand;
}
void* FakeComponentHandle(void*, const char* name, int32_t* flag) {
    *flag = g_stand->lensFails || std::string(name) != "Lens" ? 1 : 0;
    return *flag ? nullptr : &g_lens;
}
void FakeCloseStand(void* stand, int32_t*) {
    g_stand->closed.push_back(stand);
}

TEST_F(MicLensSdkDBTest, OpensTheLensComponentOnAGivenStandOrOnItsOwn) {
    CMicLensSdkDB::InstallStandCalls(
        {&FakeOpenStand, &FakeComponentHandle, &FakeCloseStand, &FakeGetData, &FakeGetUnitFactor});
    char shared = 0;
    const struct {
        bool useShared;
        void* stand;
        bool openFails;
        bool lensFails;
        bool open;
        bool ownOpened;
    } cases[] = {
        {true, &shared, false, false, true, false}, {true, nullptr, false, false, true, true},
        {false, &shared, false, false, true, true}, {false, nullptr, true, false, false, true},
        {true, &shared, false, true, false, false},
    };
    for (const auto& c : cases) {
        FakeStand stand{c.openFails, c.lensFails, {}, {}};
        g_stand = &stand;
        {
            CMicLensSdkDB lens;
            lens.Open(c.useShared, c.stand);
            EXPECT_EQ(lens.IsOpen(), c.open);
            EXPECT_EQ(stand.opened.empty(), !c.ownOpened);
            if (c.open) {
                AddEntry("234567", {});
                objective->SetOrderNumber(1234567);
                EXPECT_TRUE(lens.FillObjective(objective));
            }
            lens.Close();
            EXPECT_FALSE(lens.IsOpen());
            // Only a stand of its own is closed, once.
            EXPECT_EQ(stand.closed.size(), c.ownOpened && !c.openFails ? 1u : 0u);
        }
        EXPECT_EQ(stand.closed.size(), c.ownOpened && !c.openFails ? 1u : 0u);
    }
    CMicLensSdkDB::InstallStandCalls({});
    g_stand = nullptr;
}

TEST_F(MicLensSdkDBTest, OrderNumbersKeepTheirLastSixDigits) {
    for (const auto& [number, normal] :
         {std::pair<LONG, LONG>{1234567, 234567}, {999999, 999999}, {1000000, 0}, {12, 12}, {0, 0}})
        EXPECT_EQ(CMicLensSdkDB::NormalizeOrderNumber(number), normal) << number;
}

TEST_F(MicLensSdkDBTest, StaysClosedWithoutTheStandCalls) {
    CMicLensSdkDB lens;
    lens.Open(false, nullptr);
    EXPECT_FALSE(lens.IsOpen());
}

} // namespace
