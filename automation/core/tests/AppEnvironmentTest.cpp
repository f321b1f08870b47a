/*
 * Checks the names, folders, log paths and language choices that the application's environment
 * object gives out. The fixture points the share folder below the test's root and releases the
 * singleton before and after each test, so that every test starts with a fresh instance. The
 * language tests also put help files on disk, because SetLanguage accepts a language only when its
 * file is there.
 */
#include "automation/core/AppEnvironment.h"

#include "platform/Folders.h"
#include "platform/testing/HermeticTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class AppEnvironmentTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        SetFolder("VARNOK_SHARE_DIR", Root() / "share");
        // The instance outlives a single test, so one left over would bring its language along.
        // After the release the next Environment() call builds a new one.
        CAppEnvironment::ReleaseInstance();
    }
    void TearDown() override {
        // Released here as well, so that code running later in the same process does not meet a
        // language set by this test.
        CAppEnvironment::ReleaseInstance();
        HermeticTest::TearDown();
    }

    // Fetched anew on each call, so a test that releases the instance in between does not go on
    // with a reference to the old one.
    static CAppEnvironment& Environment() { return CAppEnvironment::GetInstance(); }

    // The environment's folder paths end with a separator, which a joined filesystem path lacks,
    // so it is added here: data/logs gives the root followed by /data/logs/.
    CString Folder(const std::string& relative) const {
        return CString::FromUtf8((Root() / relative).string()) + L"/";
    }

    // Leaves exactly these files in the user-help folder.
    void PlaceUserHelp(const std::vector<std::string>& files) const {
        const std::filesystem::path folder = Root() / "share" / "Help" / "UserHelp";
        // Files of an earlier case would otherwise still count. An empty list leaves a folder that
        // exists but holds nothing.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete when the function returns.
        for (const auto& file : files)
            std::ofstream(folder / file) << "help";
    }
};

// Names come without a folder and extensions with their dot, except from
// GetProfileExtensionWithoutDot. GetLiteProfileName carries no extension; the folder test below
// sees .PRO added in the full path.
TEST_F(AppEnvironmentTest, NamesAndExtensions) {
    const CAppEnvironment& environment = Environment();
    const std::vector<std::pair<CString, const wchar_t*>> cases = {
        {environment.GetProgramFileName(), L"Quorvel"},
        {environment.GetHardwareTreeFileName(), L"MACHINE.KZF"},
        {environment.GetErrorFileName(), L"ERROR.TXT"},
        {environment.GetLogFileName(), L"QUORVEL.LOG"},
        {environment.GetCalibrationDataFolderName(), L"Calibration Data"},
        {environment.GetTemplatesFolderName(), L"Templates"},
        {environment.GetIPSFolderName(), L"Instrument Parameter Settings"},
        {environment.GetFRETConfigurationFolderName(), L"FRET Configuration"},
        {environment.GetFRAPConfigurationFolderName(), L"FRAP Configuration"},
        {environment.GetFLIPConfigurationFolderName(), L"FLIP Configuration"},
        {environment.GetMacrosFolderName(), L"Macros"},
        {environment.GetUserSettingsFolderName(), L"User Settings"},
        {environment.GetPanelboxTemplatesFolderName(), L"Panelbox Templates"},
        {environment.GetXMLFolderName(), L"XML"},
        {environment.GetHardwareTreeExtension(), L".KZF"},
        {environment.GetPrtExtension(), L".PRT"},
        {environment.GetProfileExtensionWithoutDot(), L"PRO"},
        {environment.GetProfileExtension(), L".PRO"},
        {environment.GetPanelboxExtension(), L".PBO"},
        {environment.GetLastRecentExtension(), L".LST"},
        {environment.GetIPSExtension(), L".IPS"},
        {environment.GetSequenceExtension(), L".SEQ"},
        {environment.GetFRETExtension(), L".FRET"},
        {environment.GetFRAPExtension(), L".FRAP"},
        {environment.GetFLIPExtension(), L".FLIP"},
        {environment.GetMacroExtension(), L".MAC"},
        {environment.GetXMLExtension(), L".XML"},
        {environment.GetXSLExtension(), L".XSL"},
        {environment.GetXSDExtension(), L".XSD"},
        {environment.GetCompanyMacrosName(), L"Varnok Macros"},
        {environment.GetMacroLibraryName(), L"Macro Library"},
        {environment.GetTransformFileName(), L"Transform.xls"},
        {environment.GetCalibrationFileName(), L"Calibration.ini"},
        {environment.GetDiagnosisFileName(), L"Diag.txt"},
        {environment.GetWelvarTestFileName(), L"WELVAR_test.txt"},
        {environment.GetTileScanFileName(), L"TileScan.ini"},
        {environment.GetLiteProfileName(), L"QuorvelLiteProfile"},
        {environment.GetSimulatorBelmorTreeFileName(), L"SimulatorBelmor.KZF"},
        {environment.GetSimulatorArvokaTreeFileName(), L"SimulatorArvoka.KZF"},
        {environment.GetRepositoryTreeFileName(), L"Repository.KZF"},
        {environment.GetTemplateTreeFileName(), L"Template.KZF"},
        {environment.GetInterfaceHelpFileName(), L"InterfaceHelp.CHM"},
        {GetVersionText(), L"2.61 Build 1538"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual.Str(), expected);
    // The same number ends the version text in the table, so the two expectations have to change
    // together.
    EXPECT_EQ(GetBuildNumber(), 1538);
}

TEST_F(AppEnvironmentTest, FoldersLieBelowTheDataAndShareFoldersAndEndWithASeparator) {
    const CAppEnvironment& environment = Environment();
    // The expected paths are relative to the test's root. SetUp above moves only the share folder,
    // so the data entries rest on the data folder that the base fixture provides.
    const std::vector<std::pair<CString, std::string>> cases = {
        {environment.GetLogFolder(), "data/logs"},
        {environment.GetCalibrationDataPath(), "data/Calibration Data"},
        {environment.GetTemplatesPath(), "data/Templates"},
        {environment.GetIPSPath(), "data/Instrument Parameter Settings"},
        {environment.GetFRETConfigurationPath(), "data/FRET Configuration"},
        {environment.GetMacrosPath(), "data/Macros"},
        {environment.GetUserSettingsPath(), "data/User Settings"},
        {environment.GetPanelboxTemplatesPath(), "data/Panelbox Templates"},
        {environment.GetCachePath(), "data/Cache"},
        {environment.GetUserHelpPath(), "share/Help/UserHelp"},
        {environment.GetMacroHelpPath(), "share/Help/MacroHelp/English"},
        {environment.GetTutorialsPath(), "share/Help/Tutorials"},
        {environment.GetXMLPath(), "share/XML"},
    };
    for (const auto& [actual, relative] : cases)
        EXPECT_EQ(actual, Folder(relative));

    // The program path is compared with what the platform reports and not with a folder below the
    // root, but it ends with a separator like the others.
    EXPECT_EQ(environment.GetProgramPath(), CString::FromUtf8(platform::ProgramDir().string()) + L"/");
    EXPECT_EQ(environment.GetMachineFilePath(), Folder("data/Calibration Data") + L"MACHINE.KZF");
    EXPECT_EQ(environment.GetLiteProfilePath(),
              environment.GetUserSettingsPath() + L"/QuorvelLiteProfile.PRO"); // the doubled separator stays

    // The paths follow the data folder, as tests and settings move it.
    SetFolder("VARNOK_DATA_DIR", Root() / "other");
    // The reference was taken before the move, so this holds only if the path is worked out on
    // each call and not kept from the construction.
    EXPECT_EQ(environment.GetCalibrationDataPath(), Folder("other/Calibration Data"));
}

TEST_F(AppEnvironmentTest, StoredLogPathsResolveIntoTheLogFolder) {
    const CString logs = Folder("data/logs");
    // A leading Log folder, in either of these letter cases and with either separator, stands for
    // the current log folder, and the rest of the path is kept below it. The last three are not
    // resolved: one starts in Log but steps back out of it, one names another folder and one is
    // absolute.
    const std::vector<std::pair<const wchar_t*, CString>> cases = {
        {L"Log\\HWM.log", logs + L"HWM.log"},
        {L".\\Log\\", logs},
        {L"log/HWTUpdate/20260101_10_00", logs + L"HWTUpdate/20260101_10_00"},
        {L"Log\\..\\Calibration Data\\MACHINE.KZF", L""},
        {L"Calibration Data\\x.log", L""},
        {L"/var/log/x", L""},
    };
    // The stored path is added to the message, since the loop's line alone would not tell which
    // case failed.
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(Environment().ResolveLogPath(stored), expected) << CString(stored).ToUtf8();
}

// Code 3 is English. No help file has been placed here, so the starting language does not depend
// on the file check that SetLanguage makes.
TEST_F(AppEnvironmentTest, AFreshInstanceSpeaksEnglish) {
    EXPECT_EQ(Environment().GetLanguage(), 3);
    EXPECT_EQ(Environment().GetUserHelpFileName(), L"UserHelpEnglish.CHM");
    EXPECT_EQ(Environment().GetContentsFileName(), L"Inhaltsuebersicht_en.HTM");
}

// SetLanguage looks for the user help file that belongs to the code and ends at English, 3, when
// it is missing. With UserHelpNorwegian.CHM in the folder code 9 stays 9; with an empty folder it
// becomes 3.
TEST_F(AppEnvironmentTest, ALanguageNeedsItsUserHelpFile) {
    // code is the language asked for and language the one expected afterwards; they differ in the
    // cases that fall back.
    struct Case {
        std::vector<std::string> files;
        int32_t code;
        int32_t language;
        const wchar_t* userHelp;
        const wchar_t* contents; // shows the help language
    };
    // The language and its contents page are separate: Norwegian is accepted, yet its contents
    // page is the English one. Codes 0 and 11 belong to the plain UserHelp.CHM, so the German file
    // alone does not satisfy code 0.
    const std::vector<Case> cases = {
        {{"UserHelpGerman.CHM"}, 6, 6, L"UserHelpGerman.CHM", L"Inhaltsuebersicht.HTM"},
        {{"UserHelpDanish.CHM"}, 1, 1, L"UserHelpDanish.CHM", L"Inhaltsuebersicht_da.HTM"},
        {{"UserHelpNorwegian.CHM"}, 9, 9, L"UserHelpNorwegian.CHM", L"Inhaltsuebersicht_en.HTM"},
        {{}, 9, 3, L"UserHelpEnglish.CHM", L"Inhaltsuebersicht_en.HTM"},
        // The search ignores letter case, the name proper must match exactly; the extension may differ.
        {{"userhelpgerman.chm"}, 6, 3, L"UserHelpEnglish.CHM", L"Inhaltsuebersicht_en.HTM"},
        {{"UserHelpGerman.chm"}, 6, 6, L"UserHelpGerman.CHM", L"Inhaltsuebersicht.HTM"},
        {{"UserHelp.CHM"}, 0, 0, L"UserHelp.CHM", L"Inhaltsuebersicht_en.HTM"},
        {{"UserHelp.CHM"}, 11, 11, L"UserHelp.CHM", L"Inhaltsuebersicht_en.HTM"},
        {{"UserHelpGerman.CHM"}, 0, 3, L"UserHelpEnglish.CHM", L"Inhaltsuebersicht_en.HTM"},
        {{}, 11, 3, L"UserHelpEnglish.CHM", L"Inhaltsuebersicht_en.HTM"},
    };
    for (const Case& each : cases) {
        // Adds the code to every failure below. Codes 0, 6, 9 and 11 occur in more than one case,
        // so the expected values are needed as well to find the right one.
        SCOPED_TRACE(each.code);
        // The files must be there before SetLanguage is called, as it searches the folder at that
        // moment. One instance serves all the cases.
        PlaceUserHelp(each.files);
        Environment().SetLanguage(5); // a language before, so that a fall-back shows
        Environment().SetLanguage(each.code);
        EXPECT_EQ(Environment().GetLanguage(), each.language);
        EXPECT_EQ(Environment().GetUserHelpFileName(), each.userHelp);
        EXPECT_EQ(Environment().GetContentsFileName(), each.contents);
    }
}

// SelectLanguage returns the language's name and moves the contents page without needing a user
// help file, as none is placed here. Spanish gets the English page; because it follows Italian,
// the check also shows that the earlier page does not linger.
TEST_F(AppEnvironmentTest, SelectingALanguageSetsOnlyItsHelpLanguage) {
    EXPECT_EQ(Environment().SelectLanguage(5), L"French");
    EXPECT_EQ(Environment().GetContentsFileName(), L"Inhaltsuebersicht_fr.HTM");
    EXPECT_EQ(Environment().SelectLanguage(8), L"Italian");
    EXPECT_EQ(Environment().GetContentsFileName(), L"Inhaltsuebersicht_it.HTM");
    EXPECT_EQ(Environment().SelectLanguage(10), L"Spanish");
    EXPECT_EQ(Environment().GetContentsFileName(), L"Inhaltsuebersicht_en.HTM");
    EXPECT_EQ(Environment().SelectLanguage(-1), L"");
    // Four selections have gone by, the last with an unknown code, and the language is still that
    // of a fresh instance.
    EXPECT_EQ(Environment().GetLanguage(), 3);
    EXPECT_FALSE(Environment().HasUserHelp(L"English")); // no user-help folder at all
}

TEST_F(AppEnvironmentTest, ReleaseGivesAFreshInstance) {
    PlaceUserHelp({"UserHelpGerman.CHM"});
    Environment().SetLanguage(6);
    // If German had not been taken, the checks after the release would pass without showing
    // anything, so the test ends here in that case.
    ASSERT_EQ(Environment().GetLanguage(), 6);
    // Calls without a release between them give the same object.
    EXPECT_EQ(&Environment(), &CAppEnvironment::GetInstance());
    CAppEnvironment::ReleaseInstance();
    // The German help file is still in the folder, so English here comes from the new instance and
    // not from a missing file.
    EXPECT_EQ(Environment().GetLanguage(), 3);
    EXPECT_EQ(Environment().GetContentsFileName(), L"Inhaltsuebersicht_en.HTM");
}

} // namespace
