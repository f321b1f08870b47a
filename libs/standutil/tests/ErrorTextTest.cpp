#include "libs/standutil/tests/ZundelTestSupport.h"

#include "platform/testing/ChildProcess.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

class ErrorTextTest : public zundel::testing::ZundelTest {
protected:
    static StandErrorRecord Raise(int32_t number, const char* a1 = nullptr, const char* a2 = nullptr,
                                  const char* a3 = nullptr) {
        StandErrorRecord record{};
        int32_t flag = 0;
        SetError(&flag, 2, 3, number, a1, a2, a3, &record);
        EXPECT_EQ(flag, 1);
        return record;
    }

    // The text the error probe prints when run from a folder of its own whose plug-in folder holds
    // the given files, each a copy of the German stand-in.
    std::string ProbeText(const std::vector<std::string>& plugins, int32_t number) {
        const std::filesystem::path folder = Root() / "program";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "bin");
        std::filesystem::create_directories(folder / "lib" / "varnok" / "plugins");
        const std::filesystem::path probe = folder / "bin" / "probe";
        std::filesystem::copy_file(ERROR_PROBE_PATH, probe);
        const std::filesystem::path stand_in =
            std::filesystem::path(ZUNDEL_PATH).parent_path() / "varnok" / "plugins" / "zundeGER.so";
        for (const std::string& plugin : plugins) {
            const std::filesystem::path target = folder / "lib" / "varnok" / "plugins" / plugin;
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::copy_file(stand_in, target);
        }
        const std::filesystem::path output = Root() / "probe.txt";
        const std::string argument = std::to_string(number);
        platform::testing::ChildProcess child([&] {
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0)
                return 126;
            execl(probe.c_str(), probe.c_str(), argument.c_str(), "x.ini", nullptr);
            return 127;
        });
        EXPECT_EQ(child.ExitCode(), 0);
        return FileBytes(output.string());
    }
};

TEST_F(ErrorTextTest, FillsTheRecordWithTheFormattedText) {
    const StandErrorRecord missing = Raise(34);
    EXPECT_EQ(missing.componentId, 2);
    EXPECT_EQ(missing.errorClass, 3);
    EXPECT_EQ(missing.errorNumber, 34);
    EXPECT_STREQ(missing.text, "No error text found.");

    const struct {
        const char* a1;
        const char* a2;
        const char* a3;
        const char* expected;
    } cases[] = {
        {"Pos1", "Focus", "zdrive.dat", "Could not find entry Pos1 in section Focus of file zdrive.dat."},
        {"Pos1", "Focus", nullptr, "Could not find entry Pos1 in section Focus of file ."},
        {"Pos1", nullptr, nullptr, "Could not find entry Pos1 in section  of file ."},
        {nullptr, nullptr, nullptr, "Could not find entry %s in section %s of file %s."},
        {"%s", "100%", "%n", "Could not find entry %s in section 100% of file %n."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Raise(13, c.a1, c.a2, c.a3).text, c.expected);

    EXPECT_STREQ(Raise(3, "Lamp1").text, "Component Lamp1 was not yet  open.");
    EXPECT_STREQ(Raise(36, "a.ini").text, "Could not  write data into file a.ini.");
    EXPECT_STREQ(Raise(512).text, "Port of PC could not be set to  required values.");
    EXPECT_STREQ(Raise(35).text,
                 "The number of holes of the revolving nosepiece of the stand and the selection done "
                 "within the the configuration  program do not match.");
    EXPECT_STREQ(Raise(817).text, "Phase ring is in condenser disk.");

    const std::string longName(400, 'n');
    const StandErrorRecord cut = Raise(18, longName.c_str());
    EXPECT_EQ(std::string(cut.text), ("File " + longName).substr(0, 260));

    int32_t flag = 0;
    EXPECT_EQ(SetError(&flag, 1, 3, 0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(flag, 1);
}

TEST_F(ErrorTextTest, TakesTheTextsOfTheLanguageLibraryWhenThereIsOne) {
    SetSettings({{L"Lang", L"GER"}});
    EXPECT_STREQ(Raise(13, "Pos1", "Focus", "a.dat").text,
                 "Eintrag Pos1 in Abschnitt Focus der Datei a.dat nicht gefunden.");
    EXPECT_STREQ(Raise(800).text, "Kein Fehlertext gefunden.");
    EXPECT_EQ(ProbeText({"zundeGER.so"}, 18), "Datei x.ini nicht gefunden.");
    EXPECT_EQ(ProbeText({}, 18), "File x.ini could not be found.");
}

TEST_F(ErrorTextTest, OnlyThreeCapitalLettersNameALanguageLibrary) {
    // Each code's library would be there under the name the code makes; none of them is loaded.
    const struct {
        const wchar_t* code;
        const char* library;
    } cases[] = {
        {L"GE", "zundeGE.so"}, {L"GERM", "zundeGERM.so"}, {L"../", "zunde../.so"}, {L"ger", "zundeger.so"}};
    for (const auto& c : cases) {
        SetSettings({{L"Lang", c.code}});
        EXPECT_EQ(ProbeText({c.library}, 18), "File x.ini could not be found.") << c.library;
    }
    SetSettings({{L"Lang", L"FRA"}});
    EXPECT_EQ(ProbeText({"zundeGER.so"}, 18), "File x.ini could not be found.");
}

TEST_F(ErrorTextTest, LibraryExportsItsFunctionsByName) {
    // The ordinals of the Windows library, kept to name each export.
    const struct {
        const char* name;
        int ordinal;
    } exports[] = {
        {"ExistFile", 1},
        {"GetDate", 2},
        {"ScaleInt", 3},
        {"DoubleFile", 4},
        {"LinIpolInt", 5},
        {"BinToAsc", 6},
        {"GetNamedString", 7},
        {"GetNamedInt", 8},
        {"GetNamedSubstringString", 9},
        {"GetNamedSubstringIndex", 10},
        {"GetNamedArrayElement", 11},
        {"GetNamedStringIndirect", 12},
        {"RplNamedString", 13},
        {"RplNamedInt", 14},
        {"GetNamedStringPos", 15},
        {"RplNamedSubstringString", 16},
        {"RplNamedData", 17},
        {"GetNamedData", 18},
        {"TestNoneString", 19},
        {"LcvGetDataHandleSize", 20},
        {"LcvInitDataHandle", 21},
        {"LcvLogToPhy", 22},
        {"LcvPhyToLog", 23},
        {"LcvToAsc", 24},
        {"LcvNewLogDataUnit", 25},
        {"LcvGetMinLogDataValue", 26},
        {"LcvGetMaxLogDataValue", 27},
        {"LcvSetMinLogDataValue", 28},
        {"LcvSetMaxLogDataValue", 29},
        {"LcvGetLogDataNames", 30},
        {"LcvScaleInt", 31},
        {"LcvLinIpolInt", 32},
        {"LcvBinToAsc", 33},
        {"LcvGetNamedInt", 34},
        {"LcvGetNamedArrayElement", 35},
        {"LcvRplNamedInt", 36},
        {"SetError", 37},
        {"GetVarnokRootDir", 38},
        {"GetVarnokLang", 39},
        {"GetPelmoraStand", 40},
        {"GetPelmoraStandPort", 41},
        {"GetPelmoraStandComp", 42},
        {"GetPelmoraServerEnabled", 43},
        {"GetPelmoraServer", 44},
        {"GetPelmoraServerApi", 45},
        {"GetPelmoraMode", 46},
        {"GetPelmoraPort", 47},
        {"GetPelmoraImagePathCount", 48},
        {"GetPelmoraImagePathDeviceCount", 49},
        {"GetPelmoraMultiInstances", 50},
        {"GetPelmoraOpticalPath", 51},
        {"GetPsiServer", 52},
        {"GetPsiServerApi", 53},
        {"GetPsiServerData", 54},
        {"GetPsiGlobalData", 55},
        {"GetPsiOperData", 56},
        {"GetPsiNextLayer", 57},
        {"GetPsiGlobalDataSection", 58},
        {"GetPsiOperationalDataSection", 59},
        {"GetPsiNextLayerServer", 60},
        {"GetPsiNextLayerServerApi", 61},
        {"GetPsiNextLayerServerData", 62},
        {"GetPsiNextLayerGlobalDataSection", 63},
        {"GetPsiNextLayerOperationalDataSection", 64},
        {"GetVarnokFirstSetup", 65},
        {"SetVarnokFirstSetup", 66},
        {"GetVarnokLogConfFile", 67},
        {"GetVarnokPhyConfFile", 68},
        {"SetVarnokLang", 69},
        {"GetVarnokSDKVersion", 70},
        {"DruskSDKChangeLogConfFile", 71},
        {"DruskSDKChangeRoot", 72},
        {"DruskSDKChangeLang", 73},
        {"DruskSDKChangePhyConfFile", 74},
        {"CreateStrTokEx", 75},
        {"GetStrTokEx", 76},
        {"CloseStrTokEx", 77},
    };
    void* library = dlopen(ZUNDEL_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (size_t i = 0; i < std::size(exports); ++i) {
        EXPECT_EQ(exports[i].ordinal, int(i + 1));
        EXPECT_NE(dlsym(library, exports[i].name), nullptr)
            << exports[i].name << " (ordinal " << exports[i].ordinal << ")";
    }
    dlclose(library);
}

} // namespace
