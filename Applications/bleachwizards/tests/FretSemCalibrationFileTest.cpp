/*
 * Writes six calibration values to a file and reads them back, and feeds the reader files that are
 * unusual, damaged or absent. Each test works in a folder of its own, while a recorder collects
 * the messages that Load() and Save() show. A failed load has to return false, show one message
 * and leave the caller's values as they were.
 */
#include "Applications/bleachwizards/App_FretSemCalibrationFile.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace F = FretSemCalibrationFile;

class FretSemCalibrationFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the run's seed go into the folder name, so the tests do not meet
        // each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("fret-calibration-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    CString PathOf(const char* name) const { return CString::FromUtf8((folder / name).string()); }
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    void Write(const char* name, const std::string& text) const { std::ofstream(folder / name) << text; }
    std::vector<std::wstring> Messages() const {
        std::vector<std::wstring> texts;
        for (const auto& box : boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }

    std::filesystem::path folder;
    platform::testing::MessageBoxRecorder boxes;
    // The values a target holds before loading. A file that fails must leave the nines in place.
    const SFretSemCalibration old{{9, 9, 9, 9, 9, 9}};
};

TEST_F(FretSemCalibrationFileTest, SixValuesRoundTripExactly) {
    // 0.1 and 1/3 have no exact binary form, so they come back equal only if enough digits are
    // written.
    const SFretSemCalibration saved{{0.1, 1.0 / 3.0, 2.5e-17, 12.75, -0.0, 4095.0}};
    ASSERT_TRUE(F::Save(PathOf("c.tqn"), saved));
    SFretSemCalibration loaded = old;
    ASSERT_TRUE(F::Load(PathOf("c.tqn"), loaded));
    EXPECT_EQ(loaded, saved);
    EXPECT_TRUE(Messages().empty());
    std::ifstream file(folder / "c.tqn");
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("<Quorvel_FRET_SE_CALIBRATION FactorA=\"0.1\""), std::string::npos) << text;
    EXPECT_NE(text.find("BackgroundC=\"4095\""), std::string::npos) << text;
}

TEST_F(FretSemCalibrationFileTest, ReadsAnyRootNameAndTheLeadingNumberOfEachValue) {
    Write("other.tqn", "<?xml version=\"1.0\"?><Other FactorA=\"1.5 x\" FactorB=\"2\" FactorC=\"3\" "
                       "BackgroundA=\"4\" BackgroundB=\"5\" BackgroundC=\" 6e1\"/>");
    SFretSemCalibration loaded = old;
    ASSERT_TRUE(F::Load(PathOf("other.tqn"), loaded));
    // "1.5 x" is read as 1.5 and " 6e1" as 60: leading blanks and trailing text are passed over.
    EXPECT_EQ(loaded, (SFretSemCalibration{{1.5, 2, 3, 4, 5, 60}}));
}

TEST_F(FretSemCalibrationFileTest, FailuresShowTheirMessageAndChangeNothing) {
    Write("partial.tqn",
          "<R FactorA=\"1\" FactorB=\"2\" FactorC=\"3\" BackgroundA=\"4\" BackgroundB=\"5\"/>");
    Write("unparsable.tqn",
          "<R FactorA=\"1\" FactorB=\"x\" FactorC=\"3\" BackgroundA=\"4\" BackgroundB=\"5\" "
          "BackgroundC=\"6\"/>");
    Write("noxml.tqn", "not xml at all <");
    const std::vector<std::pair<const char*, const wchar_t*>> cases{{"partial.tqn", F::kCorrupt},
                                                                    {"unparsable.tqn", F::kCorrupt},
                                                                    {"noxml.tqn", F::kCannotLoad},
                                                                    {"missing.tqn", F::kCannotLoad}};
    // The first file lacks BackgroundC and the second has a bad FactorB after a good FactorA, so a
    // loader that filled values in as it went would be caught.
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        SFretSemCalibration loaded = old;
        // Messages pile up over the cases, so each case is measured against the count before it.
        const size_t before = boxes.Shown().size();
        EXPECT_FALSE(F::Load(PathOf(name), loaded));
        EXPECT_EQ(loaded, old);
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(Messages().back(), message);
    }
    EXPECT_FALSE(F::Save(PathOf("no-such-folder/c.tqn"), old));
    EXPECT_EQ(Messages().back(), F::kCannotSave);
    EXPECT_EQ(boxes.Shown().back().ownStyle, std::optional<UINT>(0x800u));
}

} // namespace
