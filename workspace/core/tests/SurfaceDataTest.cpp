/*
 * Checks a block of workspace settings: its defaults, its storing and loading across format
 * versions, and how it resolves template names against files on disk. Stored and Load run
 * Serialize over an archive in memory, while Block produces hand-written bytes so that older
 * layouts can be fed to Load. The template tests create small files in the folders named by the
 * environment singletons. The fixture releases those singletons after each test, so none of their
 * state carries over.
 */
#include "workspace/core/SurfaceData.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/HexFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::vector<BYTE> Stored(CSurfaceData& data) {
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        data.Serialize(archive);
        // Closing the archive flushes what it still buffers into the stream; the bytes are read
        // only after that.
        archive.Close();
    }
    return stream.Bytes();
}

// An exception raised by Serialize passes through to the caller, which the tests of unknown
// versions and short blocks rely on.
void Load(CSurfaceData& data, std::vector<BYTE> bytes) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    data.Serialize(archive);
}

// The items every version starts with: the two viewer words, the template name and the eight legend texts.
void WriteCommonStart(CArchive& archive, WORD version) {
    // The casts fix the stored width of each number, since the archive writes according to the
    // operand's type. The second viewer word, 2, comes back as the viewer count, and the last
    // text, "user", as the user name.
    archive << version << LONG(0) << LONG(2) << CString(L"Tpl");
    for (const wchar_t* text : {L"a1", L"a2", L"c1", L"c2", L"c3", L"c4", L"inst", L"user"})
        archive << CString(text);
}

template <typename Write> std::vector<BYTE> Block(Write write) {
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        write(archive);
        archive.Close();
    }
    return stream.Bytes();
}

void Touch(const fs::path& path) {
    // An output stream does not create missing folders, so the parents are made first.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

class SurfaceDataTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        // The singletons would otherwise live on into the next test; they go before the base class
        // tears down its own part.
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        CLMessageManager::DestroyInstance();
        HermeticTest::TearDown();
    }
};

TEST_F(SurfaceDataTest, FreshBlockHasTheDefaults) {
    CSurfaceData data;
    EXPECT_EQ(data.GetOpenViewersAtStart(), 1);
    EXPECT_EQ(data.GetViewerCountAtStart(), 1);
    SUserData user;
    data.GetUserData(user);
    EXPECT_EQ(user.institute, L"Institute");
    EXPECT_EQ(user.address1, L"Address 1");
    EXPECT_EQ(user.address2, L"Address 2");
    EXPECT_EQ(user.userName, L"User Name");
    EXPECT_EQ(user.comments,
              (std::array<CString, 4>{L"Comment 1", L"Comment 2", L"Comment 3", L"Comment 4"}));
    EXPECT_EQ(data.GetLanguage(), 3);
    EXPECT_EQ(data.GetMonitorChoice(), 36190);
    EXPECT_EQ(data.GetMonitorLayout(), 36215);
    EXPECT_EQ(data.IsStatusBarVisible(), 1);
    EXPECT_EQ(data.IsPanelBoxBarVisible(), 1);
    EXPECT_TRUE(data.GetShowUnderflow());
    EXPECT_TRUE(data.GetStartupIPSName().IsEmpty());
}

TEST_F(SurfaceDataTest, VersionTenBlockIsReadAndWrittenBackByteForByte) {
    // The stored bytes serve twice: as input for loading and, at the end, as the exact output
    // expected from storing. Nearly every value differs from the defaults, so a field that was
    // skipped on reading would be noticed.
    auto fixture = platform::testing::ReadHexFile(fs::path(WORKSPACE_CORE_TEST_DATA) / "surface-v10.hex");
    CSurfaceData data;
    Load(data, {fixture.begin(), fixture.end()});

    EXPECT_EQ(data.GetOpenViewersAtStart(), 0);
    EXPECT_EQ(data.GetViewerCountAtStart(), 3);
    SUserData user;
    data.GetUserData(user);
    EXPECT_EQ(user.institute, L"I");
    EXPECT_EQ(user.address1, L"A");
    EXPECT_EQ(user.address2, L"B");
    EXPECT_EQ(user.userName, L"U");
    EXPECT_EQ(user.comments, (std::array<CString, 4>{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(data.GetMonitorChoice(), 36191);
    EXPECT_EQ(data.GetStartupIPSName(), L"P");
    EXPECT_EQ(data.GetFullScreenOnTop(), 1);
    EXPECT_EQ(data.IsStatusBarVisible(), 0);
    EXPECT_EQ(data.IsPanelBoxBarVisible(), 1);
    // The stored language is kept rather than dropped, so that writing the block loses nothing.
    EXPECT_EQ(data.GetLanguage(), 6);
    EXPECT_EQ(data.GetMonitorLayout(), 36217);
    EXPECT_EQ(data.GetStageOption(), 2);
    EXPECT_FALSE(data.GetShowUnderflow());

    EXPECT_EQ(Stored(data), std::vector<BYTE>(fixture.begin(), fixture.end()));
}

TEST_F(SurfaceDataTest, VersionOneSkipsTheWordBeforeTheMonitorChoiceAndKeepsTheRest) {
    CSurfaceData data;
    // A version 1 block ends after the monitor choice and has no place for this name, so loading
    // must leave the value already held. The word 0x7777 precedes the choice and must not be taken
    // for it.
    data.SetStartupIPSName(L"kept");
    Load(data, Block([](CArchive& archive) {
             WriteCommonStart(archive, 1);
             archive << LONG(0x7777) << LONG(36200);
         }));
    EXPECT_EQ(data.GetViewerCountAtStart(), 2);
    EXPECT_EQ(data.GetUserName(), L"user");
    EXPECT_EQ(data.GetMonitorChoice(), 36200);
    EXPECT_EQ(data.GetStartupIPSName(), L"kept");
    EXPECT_EQ(data.IsStatusBarVisible(), 1);
}

TEST_F(SurfaceDataTest, VersionsSevenAndNineTreatTheLanguageWordAsThePartSays) {
    // Builds the same block for both versions, with each version's additions at the end: the
    // monitor layout from version 8 and the stage option from version 9. The last word of the
    // common part, 7, is the language.
    auto write = [](WORD version) {
        return Block([version](CArchive& archive) {
            WriteCommonStart(archive, version);
            archive << LONG(36191) << LONG(-1) << CString(L"ips") << LONG(1) << CString(L"panel") << LONG(0)
                    << LONG(0) << LONG(7);
            if (version >= 8)
                archive << LONG(36217);
            if (version >= 9)
                archive << LONG(4);
        });
    };
    CSurfaceData seven;
    // Setting 5 first separates three outcomes: the stored 7 taken over, the held 5 kept, or the
    // default 3 restored. Version 7 restores 3 and version 9 keeps 5, so neither takes the stored
    // word.
    seven.SetLanguage(5);
    Load(seven, write(7));
    EXPECT_EQ(seven.GetLanguage(), 3);
    EXPECT_EQ(seven.IsStatusBarVisible(), 0);
    EXPECT_EQ(seven.IsPanelBoxBarVisible(), 0);
    // Version 7 carries no layout word, so the default stays.
    EXPECT_EQ(seven.GetMonitorLayout(), 36215);

    CSurfaceData nine;
    nine.SetLanguage(5);
    Load(nine, write(9));
    EXPECT_EQ(nine.GetLanguage(), 5);
    EXPECT_EQ(nine.GetMonitorLayout(), 36217);
    EXPECT_EQ(nine.GetStageOption(), 4);
    // A version 9 block ends before this flag, which therefore keeps its default.
    EXPECT_TRUE(nine.GetShowUnderflow());
}

TEST_F(SurfaceDataTest, UnknownVersionFailsWithTheFormatError) {
    // These are the neighbours of 1 and 10, the lowest and highest versions that other tests load.
    for (WORD version : {WORD(0), WORD(11)}) {
        CSurfaceData data;
        try {
            Load(data, Block([version](CArchive& archive) { WriteCommonStart(archive, version); }));
            ADD_FAILURE() << "version " << version << " was accepted";
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetCode(), 0x20005300u);
            EXPECT_EQ(error->GetFile(), L"SurfaceData");
            // File and line are compared as literals, so a change to what the error reports fails
            // here.
            EXPECT_EQ(error->GetLine(), 329);
        }
        // The block does contain the text "user", yet the default name remains: the version is
        // rejected before the name is applied.
        EXPECT_EQ(data.GetUserName(), L"User Name");
    }
}

TEST_F(SurfaceDataTest, ShortBlockRaisesTheArchiveError) {
    // Version 10 promises more fields than the common start, so reading runs past the end of the
    // data.
    auto bytes = Block([](CArchive& archive) { WriteCommonStart(archive, 10); });
    CSurfaceData data;
    EXPECT_THROW(Load(data, bytes), CArchiveException);
}

TEST_F(SurfaceDataTest, ShowUnderflowGoesThroughTheApplicationSetting) {
    bool modelValue = false;
    CSurfaceData data;
    // The setting is a pair of functions, one that reads and one that writes. Once it is installed
    // the block answers with the model's value: false here, although a fresh block says true.
    data.SetShowUnderflowSetting({[&] { return modelValue; },
                                  [&](bool show) {
                                      modelValue = show;
                                      return true;
                                  }});
    EXPECT_FALSE(data.GetShowUnderflow());
    EXPECT_TRUE(data.SetShowUnderflow(true));
    EXPECT_TRUE(modelValue);
    modelValue = false;
    // Writing takes the model's value of the moment.
    EXPECT_EQ(Stored(data).back(), 0);
}

TEST_F(SurfaceDataTest, TemplateNamePrefersTheLiteTemplateElseTheLastFile) {
    const fs::path templates = CAppEnvironment::GetInstance().GetTemplatesPath().ToUtf8();
    CSurfaceData data;
    data.SetTemplateName(L"Old");
    // With no template on disk neither the chosen name nor a default can be found, so the answer
    // is empty.
    EXPECT_TRUE(data.GetTemplateName().IsEmpty());

    Touch(templates / "Alpha.PRT");
    Touch(templates / "Zeta.PRT");
    // This name sorts after Zeta, but its extension keeps it from being picked as the last
    // template.
    Touch(templates / "Zulu.txt");
    EXPECT_EQ(data.GetTemplateName(), L"Zeta");

    // The preferred template wins although it sorts before Zeta, and it is found on the next call,
    // so the folder is looked at again each time a default is needed.
    Touch(templates / "Lite Template.PRT");
    EXPECT_EQ(data.GetTemplateName(), L"Lite Template");
}

TEST_F(SurfaceDataTest, AChosenTemplateNameStaysWhileItsFileExists) {
    CUserEnvironment::GetInstance().Initialize(true);
    const fs::path templates = CAppEnvironment::GetInstance().GetTemplatesPath().ToUtf8();
    const fs::path personal = CUserEnvironment::GetInstance().GetTemplatesFolder().ToUtf8();
    Touch(templates / "Lite Template.PRT");
    Touch(templates / "Zeta.PRT");
    // The extension is in lower case here, unlike the program templates, and is accepted too.
    Touch(personal / "Mine.prt");
    CSurfaceData data;
    EXPECT_EQ(data.GetTemplateName(), L"Lite Template");
    // Program and personal templates alike; an empty choice means none.
    for (const wchar_t* chosen : {L"Zeta", L"Mine", L""}) {
        data.SetTemplateName(chosen);
        EXPECT_EQ(data.GetTemplateName(), chosen);
        // Asked twice on purpose: the first answer must not use up or replace the choice.
        EXPECT_EQ(data.GetTemplateName(), chosen);
    }
    // A choice whose file went falls back to the default, and the default no longer follows the old choice.
    data.SetTemplateName(L"Mine");
    fs::remove(personal / "Mine.prt");
    EXPECT_EQ(data.GetTemplateName(), L"Lite Template");
    // The file is back, but the call above found it gone and forgot the choice, so the name does
    // not return by itself.
    Touch(personal / "Mine.prt");
    EXPECT_EQ(data.GetTemplateName(), L"Lite Template");

    // The name saved with a workspace is the choice after loading; a workspace without one leaves the
    // default.
    data.SetTemplateName(L"Zeta");
    CSurfaceData loaded;
    Load(loaded, Stored(data));
    EXPECT_EQ(loaded.GetTemplateName(), L"Zeta");
    CSurfaceData none;
    none.SetTemplateName(L"");
    // This object still held "Zeta", whose file exists, so the default below shows that loading
    // discards the earlier choice. An empty name set directly stays an empty answer, whereas one
    // loaded from a block counts as no choice.
    Load(loaded, Stored(none));
    EXPECT_EQ(loaded.GetTemplateName(), L"Lite Template");
}

TEST_F(SurfaceDataTest, PanelTemplatePathPrefersTheProgramFolder) {
    CUserEnvironment::GetInstance().Initialize(true);
    const CString programFolder = CAppEnvironment::GetInstance().GetPanelboxTemplatesPath();
    const CString userFolder = CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder();
    // Stops the test before any file is created unless the user folder lies under the test's own
    // root.
    ASSERT_EQ(userFolder.Find(CString::FromUtf8(Root().string())), 0);
    CSurfaceData data;
    EXPECT_TRUE(data.GetPanelTemplatePath().IsEmpty());

    data.SetPanelTemplateName(L"Bar");
    // A name alone is not enough; the path stays empty until the file exists in one of the two
    // folders.
    EXPECT_TRUE(data.GetPanelTemplatePath().IsEmpty());
    Touch(fs::path(userFolder.ToUtf8()) / "Bar.PBO");
    // The user folder comes without a trailing separator and the program folder with one, hence
    // the slash here and none in the last check.
    EXPECT_EQ(data.GetPanelTemplatePath(), userFolder + L"/Bar.PBO");
    // Now both folders hold the file, and the program folder takes precedence.
    Touch(fs::path(programFolder.ToUtf8()) / "Bar.PBO");
    EXPECT_EQ(data.GetPanelTemplatePath(), programFolder + L"Bar.PBO");
}

} // namespace
