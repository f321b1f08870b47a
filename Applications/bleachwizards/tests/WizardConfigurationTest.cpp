/*
 * Checks how the FRAP wizard's settings are turned into a configuration file and back. The first
 * two tests call the static helpers alone: the splitting of seconds into the words of a
 * SYSTEMTIME, and the rule for companion file names. The others drive the validator through a
 * fixture that fills the record, saves it, or writes the XML by hand and loads it. They then
 * compare the record, the parameters and what the scanner was asked to execute. Saving and loading
 * are done from step 1, once the working copies exist.
 */
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/bleachwizards/WizardTiming.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using E = SFrapParamIds;

TEST(WizardTimingTest, IntervalsRoundToTheMillisecondAndSpreadTheirSecondsOverTheRecord) {
    struct SCase {
        double seconds;
        WORD day, hour, minute, second, millisecond;
    };
    // 0.9996 s rounds to 1000 ms and must carry into the seconds, giving 1 s and 0 ms. 70000.5 s
    // is 19 h (68400 s), 26 min (1560 s), 40 s and 500 ms. 5184000 s is 60 days, so the day word
    // holds a plain count that may exceed a month. A negative interval gives zeros.
    for (const SCase& c :
         {SCase{2.3, 0, 0, 0, 2, 300}, SCase{1.25, 0, 0, 0, 1, 250}, SCase{0.9996, 0, 0, 0, 1, 0},
          SCase{70000.5, 0, 19, 26, 40, 500}, SCase{5184000.0, 60, 0, 0, 0, 0}, SCase{-1.0, 0, 0, 0, 0, 0}}) {
        SYSTEMTIME base{};
        // A marker to show that only the day and time words are overwritten.
        base.wYear = 7;
        const SYSTEMTIME period = WizardTiming::WithInterval(base, c.seconds);
        EXPECT_EQ(period.wYear, 7) << "the other words stay";
        EXPECT_EQ(period.wDay, c.day) << c.seconds;
        EXPECT_EQ(period.wHour, c.hour) << c.seconds;
        EXPECT_EQ(period.wMinute, c.minute) << c.seconds;
        EXPECT_EQ(period.wSecond, c.second) << c.seconds;
        EXPECT_EQ(period.wMilliseconds, c.millisecond) << c.seconds;
        // Milliseconds gives just the part below a second, 300 for 2.3, not the whole interval.
        EXPECT_EQ(WizardTiming::Milliseconds(c.seconds), c.millisecond) << c.seconds;
        // A negative interval has become zero, so it cannot be read back. The others come back
        // rounded to the millisecond: 0.9996 returns as 1.0.
        if (c.seconds >= 0) {
            EXPECT_DOUBLE_EQ(WizardTiming::ToSeconds(period), std::round(c.seconds * 1000) / 1000);
        }
    }
}

TEST(WizardConfigurationFileTest, OnlyAPlainNameInsideTheFolderIsACompanion) {
    CString path;
    EXPECT_TRUE(CWizardConfigurationFile::CompanionPath(L"/cfg/A/", L"Init.IPS", path));
    EXPECT_EQ(path, CString(L"/cfg/A/Init.IPS"));
    // Backslashes and a drive prefix are refused on any platform, and so is "a..b", although it
    // could not leave the folder: two dots in a row are enough.
    for (const wchar_t* bad : {L"", L".", L"..", L"../Init.IPS", L"sub/Init.IPS", L"/etc/passwd",
                               L"C:Init.IPS", L"..\\Init.IPS", L"a..b"})
        EXPECT_FALSE(CWizardConfigurationFile::CompanionPath(L"/cfg/A/", bad, path)) << CString(bad).ToUtf8();
    // The trailing slash is kept, the form in which CompanionPath is given its folder above.
    EXPECT_EQ(CWizardConfigurationFile::FolderOf(L"/cfg/A/A.FRAP"), CString(L"/cfg/A/"));
}

class FrapConfigurationTest : public FrapTest {
protected:
    void SetUp() override {
        FrapTest::SetUp();
        folder = Root() / "FRAP Configuration" / "Cells";
        std::filesystem::create_directories(folder);
        file = folder / "Cells.FRAP";
    }
    CString File() const { return CString::FromUtf8(file.string()); }
    // Binary mode keeps line ends as they are, so the golden comparison is byte for byte.
    std::string Read(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    // Leaves the set-up step forward and back, so that the working copies exist.
    void StoreWorkingCopies() {
        // From step 0 to 1, on to 2, which leaves the set-up step, and back to 1. A failing ASSERT
        // here ends only this helper, not the test that called it.
        Next();
        Next();
        Back();
        ASSERT_EQ(Step(), 1u);
    }
    // The millisecond parts are not set here, yet the golden file has 300, 300, 250, 500 and 500,
    // so saving must derive them from the intervals.
    void FillRecord() {
        CApp_PersistentInformation_FRAP& record = Record();
        record.frames = {10, 2, 30, 40, 0};
        record.intervals = {2.3, 2.3, 1.25, 70000.5, 0.5};
        record.changeFormatOnBleaching = true;
        record.useRoiZoomIn = false;
        record.useFastAsCan = false;
        record.postBleachExtended = true;
        auto* roi = new CROI();
        record.bleachRois->AddWithFreeNumber(roi);
    }
    // The golden test compares this text whole, so the header comments, the root element and the
    // order of the attributes all count.
    std::string Configuration(const std::string& attributes) const {
        return "<?xml "
               "version=\"1.0\"?><!--Quorvel--><!--Varnok--><!--www.varnok.com--><FRAPExperimentFiles " +
               attributes + "/>";
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(FrapConfigurationTest, TheWriterMatchesTheGoldenFileAndWritesItsThreeCompanions) {
    StoreWorkingCopies();
    FillRecord();
    ASSERT_TRUE(validator->SaveConfiguration(File())) << (TakeBoxes().empty() ? "" : "box shown");
    EXPECT_EQ(
        Read(file),
        Configuration("FrapInit=\"FrapInit.IPS\" FrapBleach=\"FrapBleach.IPS\" "
                      "FrapBleachRois=\"FrapBleachRois.roi\" Frames_PreBleach=\"10\" Frames_Bleach=\"2\" "
                      "Frames_PostBleach1=\"30\" Frames_PostBleach2=\"40\" Frames_PostBleach3=\"0\" "
                      "tFrames_PreBleach=\"2.3\" tFrames_Bleach=\"2.3\" tFrames_PostBleach1=\"1.25\" "
                      "tFrames_PostBleach2=\"70000.5\" tFrames_PostBleach3=\"0.5\" "
                      "tmsFrames_PreBleach=\"300\" tmsFrames_Bleach=\"300\" tmsFrames_PostBleach1=\"250\" "
                      "tmsFrames_PostBleach2=\"500\" tmsFrames_PostBleach3=\"500\" "
                      "ChangeFormatOnBleaching=\"1\" UseRoiZoomIn=\"0\" UseFastAsCan=\"0\" "
                      "PostBleachExtended=\"1\""));
    for (const char* companion : {"FrapInit.IPS", "FrapBleach.IPS", "FrapBleachRois.roi"})
        EXPECT_TRUE(std::filesystem::exists(folder / companion)) << companion;
}

TEST_F(FrapConfigurationTest, AWrittenConfigurationReadsBackEqual) {
    StoreWorkingCopies();
    FillRecord();
    ASSERT_TRUE(validator->SaveConfiguration(File()));
    // The reset puts the record back to its defaults; without it the comparisons below would pass
    // on values that had never left the record.
    SetCommon(SWizardCommonIds::eGlobalResetCount, int32_t(2));
    ASSERT_EQ(Record().frames[0], 1) << "reset";
    ASSERT_TRUE(validator->LoadConfiguration(File()));
    EXPECT_EQ(Record().frames, (std::array<int32_t, 5>{10, 2, 30, 40, 0}));
    EXPECT_EQ(Record().intervals, (std::array<double, 5>{2.3, 2.3, 1.25, 70000.5, 0.5}));
    EXPECT_EQ(Record().intervalMilliseconds, (std::array<int32_t, 5>{300, 300, 250, 500, 500}));
    EXPECT_TRUE(Record().changeFormatOnBleaching);
    EXPECT_TRUE(Record().postBleachExtended);
    EXPECT_TRUE(Record().initSettingValid);
    EXPECT_EQ(Record().bleachRois->GetCount(), 1);
    EXPECT_EQ(Get<int32_t>(E::eFramesPreBleach), 10);
    // The interval ids follow one another in the order of the array, so + 3 is the second
    // post-bleach phase.
    EXPECT_EQ(Get<double>(E::eTFramesPreBleach + 3), 70000.5);
    EXPECT_TRUE(Get<bool>(E::eDoFormatChange));
    EXPECT_TRUE(Get<bool>(E::ePostBleachExtended));
    EXPECT_EQ(scanner->executed,
              (std::vector<std::wstring>{CString::FromUtf8((folder / "FrapInit.IPS").string()).Str()}))
        << "the init file of the configuration with the acquire mask";
    EXPECT_TRUE(std::filesystem::exists(UserSettings() / "FrapInit.IPS")) << "the working copy again";
    EXPECT_EQ(scanner->shownRegions, std::vector<LONG>{1}) << "the bleach regions shown in the viewer";
    ASSERT_NE(Record().firstBleachRoi, nullptr);
    EXPECT_EQ(Record().firstBleachRoi->GetNumber(), 1);

    Next();
    EXPECT_TRUE(validator->LoadConfiguration(L"/nowhere.FRAP")) << "elsewhere than step 1 nothing is read";
}

// The counts without the flags, which each test adds for itself; the space at the end separates
// the next attribute. The interval of 1.5 s agrees with its 500 ms.
const std::string kCounts =
    "Frames_PreBleach=\"3\" Frames_Bleach=\"1\" Frames_PostBleach1=\"5\" "
    "Frames_PostBleach2=\"0\" Frames_PostBleach3=\"0\" tFrames_PreBleach=\"1.5\" "
    "tFrames_Bleach=\"1.5\" tFrames_PostBleach1=\"1.5\" tFrames_PostBleach2=\"1.5\" "
    "tFrames_PostBleach3=\"1.5\" tmsFrames_PreBleach=\"500\" tmsFrames_Bleach=\"500\" "
    "tmsFrames_PostBleach1=\"500\" tmsFrames_PostBleach2=\"500\" "
    "tmsFrames_PostBleach3=\"500\" ";

TEST_F(FrapConfigurationTest, TheReaderRefusesFilesOfOtherWizardsAndAppliesFlagsOnlyUpToAMissingOne) {
    // The root element is right here and the attribute names are foreign; in the next file it is
    // the other way round.
    Write(Configuration("FrapXTInit=\"FrapXTInit.IPS\" FrapXTBleach=\"FrapXTBleach.IPS\" "
                        "FrapXTBleachRois=\"FrapXTBleachRois.roi\""));
    EXPECT_FALSE(validator->LoadConfiguration(File()));
    Write("<FLIPExperimentFiles FrapInit=\"a\"/>");
    EXPECT_FALSE(validator->LoadConfiguration(File()));
    Write("not xml");
    EXPECT_FALSE(validator->LoadConfiguration(File()));
    EXPECT_EQ(Record().frames[0], 1) << "nothing changed";

    // UseRoiZoomIn is left out. The load fails, but the counts and the flag before the gap are
    // already applied, so a false result does not mean an unchanged record.
    Write(Configuration("FrapInit=\"a.IPS\" FrapBleach=\"b.IPS\" FrapBleachRois=\"c.roi\" " + kCounts +
                        "ChangeFormatOnBleaching=\"1\" UseFastAsCan=\"1\" PostBleachExtended=\"1\""));
    EXPECT_FALSE(validator->LoadConfiguration(File()));
    EXPECT_EQ(Record().frames[0], 3);
    EXPECT_EQ(Get<int32_t>(E::eFramesPreBleach), 3);
    EXPECT_TRUE(Record().changeFormatOnBleaching);
    EXPECT_TRUE(Get<bool>(E::eDoFormatChange));
    EXPECT_FALSE(Record().useFastAsCan) << "after the missing UseRoiZoomIn";
    EXPECT_FALSE(Record().postBleachExtended);
    EXPECT_TRUE(scanner->executed.empty()) << "no companion read";
    EXPECT_TRUE(TakeBoxes().empty()) << "refused without a message";
}

TEST_F(FrapConfigurationTest, CompanionNamesAreHonouredButOnlyInsideTheFolder) {
    StoreWorkingCopies();
    FillRecord();
    ASSERT_TRUE(validator->SaveConfiguration(File()));
    // With the standard name gone from the folder, the load can succeed only by using the name in
    // the attribute.
    std::filesystem::rename(folder / "FrapInit.IPS", folder / "Low.IPS");
    // The file really exists two folders above Cells, so "../../Outside.IPS" is refused for its
    // path and not because nothing is there.
    std::filesystem::copy_file(folder / "FrapBleach.IPS", Root() / "Outside.IPS");
    // All four flags are present, since a missing one would end the load before the companions.
    const std::string flags = "ChangeFormatOnBleaching=\"0\" UseRoiZoomIn=\"0\" UseFastAsCan=\"0\" "
                              "PostBleachExtended=\"0\"";
    Write(Configuration(
        "FrapInit=\"Low.IPS\" FrapBleach=\"FrapBleach.IPS\" FrapBleachRois=\"FrapBleachRois.roi\" " +
        kCounts + flags));
    EXPECT_TRUE(validator->LoadConfiguration(File()));
    ASSERT_EQ(scanner->executed.size(), 1u);
    EXPECT_EQ(CString(scanner->executed[0]).ToUtf8(), (folder / "Low.IPS").string());

    // The init name stays good and only the bleach name is bad. Nothing may be executed even so,
    // which means the names are checked before the first companion is used.
    for (const char* bad : {"../../Outside.IPS", "sub/Low.IPS", "/etc/hostname"}) {
        scanner->executed.clear();
        Write(Configuration(std::string("FrapInit=\"Low.IPS\" FrapBleach=\"") + bad +
                            "\" FrapBleachRois=\"FrapBleachRois.roi\" " + kCounts + flags));
        EXPECT_FALSE(validator->LoadConfiguration(File())) << bad;
        EXPECT_TRUE(scanner->executed.empty()) << bad;
    }
}

} // namespace
