/*
 * Checks the copying of service data to a chosen medium, here a folder below the test root. Two
 * results have to be kept apart: a copy method returns 0 when the medium is full and 1 when work
 * may go on, while GetResult tells whether all went well since ResetResult. A missing file
 * therefore gives 1 with a false result. Free space comes from a replaceable query, so the tests
 * can fill the medium at will.
 */
#include "devices/logical/RepairDiskEnvironment.h"

#include "automation/core/AppEnvironment.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestScanPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class RepairDiskEnvironmentTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        medium = Root() / "medium";
        fs::create_directories(medium);
        disk.SetTargetRoot(medium);
        // The lambda reads the member at each call, so a test can change freeSpace later on. An
        // empty optional means that the space could not be found out.
        disk.SetFreeSpaceQuery([this](const fs::path&) { return freeSpace; });
        // Has to follow SetTargetRoot, because without a root no folders are made.
        disk.CreateFolders();
    }
    static fs::path Folder(const CString& path) {
        fs::path folder(path.ToUtf8());
        fs::create_directories(folder);
        return folder;
    }
    static void Write(const fs::path& file, const std::string& text) {
        // Binary mode keeps line ends untranslated, so the file size equals the text length that
        // the space checks count on.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // ASSERT_EQ needs a function returning void, and on failure it leaves this helper, not the
    // calling test.
    void MakeSimulator() {
        auto* driver = Add<CTestScanCtrlDriver>(root);
        scanCtrl->SetPhysicalDevice(driver);
        scanCtrl->Initialize();
        ASSERT_EQ(scanCtrl->GetSystemType(), eSIMULATOR);
    }

    CRepairDiskEnvironment disk;
    fs::path medium;
    std::optional<ULONGLONG> freeSpace = 1 << 20;
};

TEST_F(RepairDiskEnvironmentTest, ASimulatorSystemTakesTheSimulatorTreesButNotItsOwnTree) {
    MakeSimulator();
    const fs::path calibration = Folder(CAppEnvironment::GetInstance().GetCalibrationDataPath());
    for (const char* name :
         {"MACHINE.KZF", "Calibration.ini", "SimulatorBelmor.KZF", "SimulatorArvoka.KZF", "Diag.txt"})
        Write(calibration / name, name);
    disk.ResetResult();
    disk.ExportCalibration();
    // MACHINE.KZF is present in the source, but a simulator system passes it over and still counts
    // as successful.
    EXPECT_EQ(disk.CopyCalibrationFiles(), 1);
    EXPECT_TRUE(disk.GetResult());
    const fs::path copies = medium / "Calibration Data";
    EXPECT_FALSE(fs::exists(copies / "MACHINE.KZF"));
    EXPECT_FALSE(fs::exists(copies / "Calibration.ini"));
    EXPECT_EQ(Read(copies / "SimulatorBelmor.KZF"), "SimulatorBelmor.KZF");
    EXPECT_EQ(Read(copies / "SimulatorArvoka.KZF"), "SimulatorArvoka.KZF");
    EXPECT_EQ(Read(copies / "Diag.txt"), "Diag.txt");
    // Optional files that are missing are no failure.
    EXPECT_FALSE(fs::exists(copies / "TileScan.ini"));
}

TEST_F(RepairDiskEnvironmentTest, AMissingRequiredFileClearsSuccessButTheStepGoesOn) {
    const fs::path calibration = Folder(CAppEnvironment::GetInstance().GetCalibrationDataPath());
    Write(calibration / "SimulatorArvoka.KZF", "tree");
    disk.ResetResult();
    // Here the system was not made a simulator and its required files are missing. The step still
    // returns 1 and copies the tree it finds.
    EXPECT_EQ(disk.CopyCalibrationFiles(), 1);
    EXPECT_FALSE(disk.GetResult());
    EXPECT_EQ(Read(medium / "Calibration Data" / "SimulatorArvoka.KZF"), "tree");
}

TEST_F(RepairDiskEnvironmentTest, AFileMustBeSmallerThanTheFreeSpace) {
    const fs::path source = Root() / "file.PRT";
    Write(source, std::string(100, 'x'));
    struct Case {
        std::optional<ULONGLONG> free;
        int answer;
        bool success;
    };
    // The file has 100 bytes. With 100 free it does not fit and the answer is 0, with the result
    // left true; 101 is the first size that will do. Unknown space gives 1, but no copy and a
    // false result.
    for (const Case& c : {Case{100, 0, true}, Case{101, 1, true}, Case{std::nullopt, 1, false}}) {
        freeSpace = c.free;
        disk.ResetResult();
        // Removes the copy of the case before, so that the check for existence speaks for this
        // case.
        fs::remove(medium / "copy.PRT");
        EXPECT_EQ(disk.CopyFileChecked(source, medium / "copy.PRT"), c.answer);
        EXPECT_EQ(disk.GetResult(), c.success);
        EXPECT_EQ(fs::exists(medium / "copy.PRT"), c.answer == 1 && c.success);
    }
}

TEST_F(RepairDiskEnvironmentTest, CopiesArriveWritableAndARepeatedStepOverwrites) {
    const fs::path templates = Folder(CAppEnvironment::GetInstance().GetTemplatesPath());
    Write(templates / "a.PRT", "first");
    Write(templates / "b.prt", "lower case");
    Write(templates / "c.txt", "not a template");
    // A read-only source would normally hand its permissions on to the copy, which then could not
    // be replaced.
    fs::permissions(templates / "a.PRT", fs::perms::owner_read);
    disk.ResetResult();
    ASSERT_EQ(disk.CopyTemplates(), 1);
    const fs::path copy = medium / "Templates" / "a.PRT";
    EXPECT_TRUE((fs::status(copy).permissions() & fs::perms::owner_write) != fs::perms::none);
    EXPECT_TRUE(fs::exists(medium / "Templates" / "b.prt"));
    EXPECT_FALSE(fs::exists(medium / "Templates" / "c.txt"));

    // The source needs its write permission back before the test can change its text.
    fs::permissions(templates / "a.PRT", fs::perms::owner_write, fs::perm_options::add);
    Write(templates / "a.PRT", "second");
    // Now the copy is read-only, and the repeated step must overwrite it all the same.
    fs::permissions(copy, fs::perms::owner_read);
    EXPECT_EQ(disk.CopyTemplates(), 1);
    EXPECT_EQ(Read(copy), "second");
    EXPECT_TRUE(disk.GetResult());
}

TEST_F(RepairDiskEnvironmentTest, AFullMediumEndsTheStepAtOnce) {
    const fs::path settings = Folder(CAppEnvironment::GetInstance().GetIPSPath());
    Write(settings / "a.IPS", "x");
    Write(settings / "b.IPS", std::string(50, 'y'));
    Write(settings / "c.IPS", "z");
    freeSpace = 10;
    EXPECT_EQ(disk.CopyParameterSettings(), 0);
    EXPECT_TRUE(fs::exists(medium / "Instrument Parameter Settings" / "a.IPS"));
    // With 10 bytes free a.IPS fits and b.IPS with 50 ends the step. c.IPS would fit again but is
    // not tried; the test counts on the order a, b, c.
    EXPECT_FALSE(fs::exists(medium / "Instrument Parameter Settings" / "c.IPS"));
}

TEST_F(RepairDiskEnvironmentTest, WithoutAChosenMediumNothingIsWrittenAndTheCopiesFail) {
    CRepairDiskEnvironment unset;
    const fs::path profiles = Folder(CAppEnvironment::GetInstance().GetUserSettingsPath());
    Write(profiles / "CompanyProfile.PRO", "p");
    unset.CreateFolders();
    // No medium is a failure of the copy, not a full medium, hence 1 with a false result.
    EXPECT_EQ(unset.CopyCompanyProfiles(), 1);
    EXPECT_FALSE(unset.GetResult());
    // The path is relative, so this looks in the working directory, where a copy without a root
    // could have ended up.
    EXPECT_FALSE(fs::exists("User Settings"));
}

} // namespace
