/*
 * Checks how a stage keeps dynamics values, named curves and saved points in its configuration
 * file. The fixture writes the configuration and opens one stage before the test body runs; the
 * tests then call the Stg functions on that record and compare the results, the flag, the last
 * error and the raw text of the entries. Reading the raw text pins the stored format, which a set
 * followed by a get would not show. Curves sit under numbered keys beside a count, so creating and
 * deleting have to keep both in step.
 */
#include "libs/standlib/tests/StageTestSupport.h"

#include "platform/testing/ChildProcess.h"

#include <string>
#include <vector>

namespace {

using pelmora::testing::StageData;
using pelmora::testing::TakeLastError;

class StageDynamicsTest : public pelmora::testing::StageTest {
protected:
    // A derived fixture must fill m_extra before calling this, because the text is appended before
    // the stage is opened. The assertion protects the test bodies: googletest skips a body after a
    // fatal failure in SetUp, so they use m_stage without checking it.
    void SetUp() override {
        StageTest::SetUp();
        ConfigureStage(StageData() + m_extra);
        m_stage = Open();
        ASSERT_NE(m_stage, nullptr) << LastErrorText();
    }
    // Reads the file rather than asking the stage, so a test sees the text as stored. A read that
    // returns 0 gives "(none)", which then stands out in the failed comparison.
    std::string Entry(const char* section, const char* key) const {
        char value[512] = {};
        return GetNamedString(section, key, value, sizeof value, (Root() / "data/stage.dat").c_str())
                   ? value
                   : "(none)";
    }
    // Joins count and list so that one comparison covers both: two curves give "2:Alpha,Beta,", no
    // curve gives "0:", and a failed call would show its -1 in front.
    std::string Curves() {
        char list[512] = {};
        const int32_t count = StgGetAllDynCurves(m_stage, list, sizeof list, &m_flag);
        return std::to_string(count) + ":" + list;
    }
    // A failed assertion leaves this helper but not the test that called it, which then goes on
    // with fewer curves.
    void Create(std::initializer_list<const char*> names) {
        for (const char* name : names)
            ASSERT_EQ(StgCreateNewDynCurve(m_stage, name, &m_flag), 1) << name << ": " << LastErrorText();
    }

    // Text placed behind the standard data. It should begin with a section header, or its keys
    // would fall into the last standard section.
    std::string m_extra;
    void* m_stage = nullptr;
};

TEST_F(StageDynamicsTest, DynamicsByNumberAreKeptInTheConfiguration) {
    // A negative value and one beyond 16 bits show that neither sign nor width is lost on the way
    // through the text.
    const int32_t values[] = {5, -3, 70000};
    // Without a server the hardware target falls back to the configuration too.
    for (const int32_t target : {1, 2}) {
        EXPECT_EQ(StgSetDynamics(m_stage, 2, 1, values, 3, target, &m_flag), 1);
        EXPECT_EQ(m_flag, 0);
    }
    // Number and direction together form the key: 2 and 1 give Curve21.
    EXPECT_EQ(Entry("StageDynamicsByNo", "Curve21"), "5 -3 70000");
    // Filled with nines so that the 0 expected in the fourth element proves the call clears what
    // the three stored values do not reach.
    int32_t read[4] = {9, 9, 9, 9};
    EXPECT_EQ(StgGetDynamics(m_stage, 2, 1, read, 4, 1, &m_flag), 1);
    EXPECT_EQ(std::vector<int32_t>(read, read + 4), (std::vector<int32_t>{5, -3, 70000, 0}));

    // Nothing was set for number 1 and direction 0, so the entry is missing and the error text has
    // to name its key.
    EXPECT_EQ(StgGetDynamics(m_stage, 1, 0, read, 4, 1, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    const StandErrorRecord last = TakeLastError();
    EXPECT_EQ(last.errorNumber, 13);
    EXPECT_NE(std::string(last.text).find("Curve10"), std::string::npos) << last.text;

    // Each row breaks one range: the number runs from 1 to 3, the direction is 0 or 1, the place
    // is 1 or 2. Setter and getter must refuse alike.
    const struct {
        int32_t number;
        int32_t direction;
        int32_t place;
    } refused[] = {{0, 0, 1}, {4, 0, 1}, {1, 2, 1}, {1, -1, 2}, {1, 0, 0}, {1, 0, 3}};
    for (const auto& c : refused) {
        EXPECT_EQ(StgSetDynamics(m_stage, c.number, c.direction, values, 3, c.place, &m_flag), 0);
        EXPECT_EQ(LastErrorNumber(), 17);
        EXPECT_EQ(StgGetDynamics(m_stage, c.number, c.direction, read, 3, c.place, &m_flag), 0);
        EXPECT_EQ(LastErrorNumber(), 17);
    }
}

TEST_F(StageDynamicsTest, LongValueListsStopBeforeTheBufferEnds) {
    const std::vector<int32_t> values(100, -1000000);
    // A list too long for the entry is shortened, not refused, so the result is still 1.
    EXPECT_EQ(StgSetDynamics(m_stage, 3, 0, values.data(), int32_t(values.size()), 1, &m_flag), 1);
    const std::string written = Entry("StageDynamicsByNo", "Curve30");
    // Each value takes eight characters and a separating blank, so n whole values take 9n - 1: 56
    // give 503, while 57 would give 512. The 512 bytes in Entry hold 511 characters, so the reader
    // does not do the cutting.
    EXPECT_LE(written.size(), 510u);
    EXPECT_GT(written.size(), 500u);
    EXPECT_EQ(written.back(), '0') << "no value is cut";
}

TEST_F(StageDynamicsTest, CurvesAreListedCreatedAndRefused) {
    EXPECT_EQ(Curves(), "0:");
    Create({"Alpha", "Beta"});
    EXPECT_EQ(Curves(), "2:Alpha,Beta,");
    EXPECT_EQ(Entry("StageDynamicsByName", "CurveNo"), "2");
    EXPECT_EQ(Entry("StageDynamicsByName", "Curve1"), "Alpha,,,") << "a new entry has its data fields to set";

    // "lph" is refused like a duplicate because it occurs inside "Alpha": a new name is compared
    // with parts of the existing ones. A comma would split the entry's fields, and a line break
    // would end the entry and begin another line of the file.
    const struct {
        const char* name;
        int32_t error;
    } refused[] = {{"Beta", 31}, {"lph", 31}, {"A,B", 17}, {"Line\nCurve3=x", 17}, {"Gamma\r", 17}};
    for (const auto& c : refused) {
        EXPECT_EQ(StgCreateNewDynCurve(m_stage, c.name, &m_flag), 0) << c.name;
        EXPECT_EQ(LastErrorNumber(), c.error) << c.name;
    }
    EXPECT_EQ(Curves(), "2:Alpha,Beta,") << "a refused name leaves the file as it was";

    // "Alpha,Beta," has 11 characters and needs 12 bytes with its terminator, so 11 bytes fail and
    // 12 are just enough.
    char small[11] = {};
    EXPECT_EQ(StgGetAllDynCurves(m_stage, small, sizeof small, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 4);
    char fits[12] = {};
    EXPECT_EQ(StgGetAllDynCurves(m_stage, fits, sizeof fits, &m_flag), 2);
}

TEST_F(StageDynamicsTest, TheThirtyFirstCurveIsTooMany) {
    // The names run from C101 to C130. Their equal length keeps any of them from being part of
    // another, which would be refused as a duplicate.
    for (int i = 1; i <= 30; ++i)
        ASSERT_EQ(StgCreateNewDynCurve(m_stage, ("C" + std::to_string(100 + i)).c_str(), &m_flag), 1) << i;
    // "D" occurs in no earlier name, so the refusal can come from the number of curves alone.
    EXPECT_EQ(StgCreateNewDynCurve(m_stage, "D", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 30);
    EXPECT_EQ(Entry("StageDynamicsByName", "CurveNo"), "30");
}

TEST_F(StageDynamicsTest, DeletingMovesTheLaterCurvesDown) {
    Create({"One", "Two", "Three"});
    const int32_t control[] = {3};
    // Gives the third curve a data field, so that the checks below can tell whether the whole
    // entry moves or just its name.
    StgSetDynCurveData(m_stage, "Three", "Control", control, 1, &m_flag);
    const std::string third = Entry("StageDynamicsByName", "Curve3");

    EXPECT_EQ(StgDeleteDynCurve(m_stage, "Two", &m_flag), 1) << LastErrorText();
    EXPECT_EQ(Curves(), "2:One,Three,");
    EXPECT_EQ(Entry("StageDynamicsByName", "Curve2"), third);
    EXPECT_EQ(Entry("StageDynamicsByName", "Curve3"), third) << "the last key stays beyond the count";

    // "Four" is nowhere in the list and gives 32; "On" is found inside "One" but equals no name
    // and gives 17.
    EXPECT_EQ(StgDeleteDynCurve(m_stage, "Four", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 32);
    EXPECT_EQ(StgDeleteDynCurve(m_stage, "On", &m_flag), 0) << "part of a name is no curve";
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(Curves(), "2:One,Three,");

    // A curve created again in the key left behind takes only its name.
    Create({"Four"});
    // Curve3 still held "Three,3,,", so the new curve reads "Four,3,,". A caller that needs empty
    // fields has to set them after creating.
    EXPECT_EQ(Entry("StageDynamicsByName", "Curve3"), "Four" + third.substr(third.find(',')));
}

TEST_F(StageDynamicsTest, DeletingTheOnlyCurveEmptiesTheList) {
    EXPECT_EQ(StgDeleteDynCurve(m_stage, "Any", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 32);
    Create({"Single"});
    // With a single curve in the list, part of its name is enough to delete it, unlike "On" in the
    // longer list above.
    EXPECT_EQ(StgDeleteDynCurve(m_stage, "ingl", &m_flag), 1);
    EXPECT_EQ(Curves(), "0:");
    EXPECT_EQ(Entry("StageDynamicsByName", "CurveNo"), "0");
}

TEST_F(StageDynamicsTest, CurveDataIsCheckedAndKeptInItsField) {
    Create({"Fast"});
    const int32_t control[] = {2};
    const int32_t mode[] = {1};
    const int32_t values[] = {10, 20, 30};
    EXPECT_EQ(StgSetDynCurveData(m_stage, "Fast", "Control", control, 1, &m_flag), 1) << LastErrorText();
    EXPECT_EQ(StgSetDynCurveData(m_stage, "Fast", "Mode", mode, 1, &m_flag), 1);
    EXPECT_EQ(StgSetDynCurveData(m_stage, "Fast", "Values", values, 3, &m_flag), 1);
    // Commas separate name, control, mode and values; blanks separate the values within the last
    // field.
    EXPECT_EQ(Entry("StageDynamicsByName", "Curve1"), "Fast,2,1,10 20 30");
    int32_t read[4] = {};
    // The result is the number of elements asked for, 4, not the three stored; the rest is filled
    // with 0.
    EXPECT_EQ(StgGetDynCurveData(m_stage, "Fast", "Values", read, 4, &m_flag), 4);
    EXPECT_EQ(std::vector<int32_t>(read, read + 4), (std::vector<int32_t>{10, 20, 30, 0}));
    EXPECT_EQ(StgGetDynCurveData(m_stage, "Fast", "Control", read, 1, &m_flag), 1);
    EXPECT_EQ(read[0], 2);

    // Control 0 and 4 lie outside its range, Mode 2 is no mode, and "Speed" is not a field of a
    // curve.
    const struct {
        const char* field;
        int32_t first;
    } refused[] = {{"Control", 4}, {"Control", 0}, {"Mode", 2}, {"Speed", 1}};
    for (const auto& c : refused) {
        EXPECT_EQ(StgSetDynCurveData(m_stage, "Fast", c.field, &c.first, 1, &m_flag), 0)
            << c.field << c.first;
        EXPECT_EQ(LastErrorNumber(), 17);
    }
    EXPECT_EQ(StgGetDynCurveData(m_stage, "Fast", "Speed", read, 1, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);

    // An unknown curve is no error of its own.
    EXPECT_EQ(StgSetDynCurveData(m_stage, "Slow", "Mode", mode, 1, &m_flag), 0);
    // The getter returns -1 with the flag clear, so a caller has to look at the result as well as
    // the flag.
    EXPECT_EQ(StgGetDynCurveData(m_stage, "Slow", "Mode", read, 1, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);
}

TEST_F(StageDynamicsTest, PointsAreStoredAndReadInOtherProcesses) {
    int32_t x = 0, y = 0;
    EXPECT_EQ(StgGetSavedPoint(m_stage, 4, &x, &y, &m_flag), 1);
    // The call succeeds, so a caller cannot tell a point never saved from one saved at (-1, -1).
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1, -1)) << "a point never saved";
    EXPECT_EQ(StgSavePoint(m_stage, 4, -120, 2147483647, &m_flag), 1);
    EXPECT_EQ(Entry("StagePoints", "Point4"), "-120;2147483647");
    EXPECT_EQ(StgGetSavedPoint(m_stage, 4, &x, &y, &m_flag), 1);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-120, 2147483647));

    // The child opens a stage of its own, so it can know the point just through what was stored.
    // It reports by exit code, since a failed expectation in the child would not reach this
    // process.
    platform::testing::ChildProcess child([] {
        int32_t flag = 0, x = 0, y = 0;
        void* stage = StgOpn("Stage", 0, &flag);
        const int32_t read = stage ? StgGetSavedPoint(stage, 4, &x, &y, &flag) : 0;
        StgClo(stage, &flag);
        return read == 1 && x == -120 && y == 2147483647 ? 0 : 1;
    });
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST_F(StageDynamicsTest, PointsRefuseBadArguments) {
    int32_t x = 0, y = 0;
    EXPECT_EQ(StgSavePoint(m_stage, -1, 1, 1, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(StgGetSavedPoint(m_stage, -1, &x, &y, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);

    // Copied first, so that the last check compares with whatever record stood before the two
    // calls with a missing pointer or handle.
    StandErrorRecord before{};
    PelmoraGetLastError(&before);
    EXPECT_EQ(StgGetSavedPoint(m_stage, 1, &x, nullptr, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(StgSavePoint(nullptr, 1, 1, 1, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), before.errorNumber) << "a missing argument leaves the last error";
}

class StagePointEntryTest : public StageDynamicsTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which writes the file. Point1 has a key without
        // value, Point2 an x without the semicolon and y.
        m_extra = "[StagePoints]\r\nPoint1=\r\nPoint2=17\r\n";
        StageDynamicsTest::SetUp();
    }
};

TEST_F(StagePointEntryTest, AnEmptyEntryIsMissingAndAPartlyWrittenOneKeepsTheRest) {
    int32_t x = 0, y = 0;
    // A key with no value fails with 13, whereas a point whose key was never written succeeds with
    // (-1, -1).
    EXPECT_EQ(StgGetSavedPoint(m_stage, 1, &x, &y, &m_flag), 0);
    const StandErrorRecord last = TakeLastError();
    EXPECT_EQ(last.errorNumber, 13);
    EXPECT_NE(std::string(last.text).find("Point1"), std::string::npos) << last.text;
    EXPECT_EQ(StgGetSavedPoint(m_stage, 2, &x, &y, &m_flag), 1);
    // Both variables started at 0, so the -1 comes from the call: the part missing behind 17 keeps
    // the default.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(17, -1));
}

} // namespace
