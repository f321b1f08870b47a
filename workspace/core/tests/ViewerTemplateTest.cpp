/*
 * Checks the viewer template record, the search for template files and the saving of a viewer's
 * shape under a name. The record tests build files in memory and read them back, whole or damaged.
 * The fixture then works with real template folders: opening a viewer makes the surface load a
 * template and call the frame creator, which notes the template's width. That width is how the
 * tests tell which file was used, so the files differ in it.
 */
#include "workspace/core/ViewerTemplate.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

template <typename Write> std::vector<BYTE> Bytes(Write write) {
    platform::MemoryArchiveStream stream;
    {
        // The archive is closed and destroyed inside this block, so that everything written has
        // reached the stream before its bytes are returned.
        CArchive archive(stream, CArchive::store);
        write(archive);
        archive.Close();
    }
    return stream.Bytes();
}

// A template of the version with one bar, captioned "Zoom" and numbered as the first one read, in the
// left strip.
std::vector<BYTE> TemplateFile(WORD version, WORD hostVersion = 1) {
    return Bytes([&](CArchive& archive) {
        archive << version;
        // Version 1 holds four flags, 1 1 0 1, where version 2 holds three, 0 1 0. The fields
        // after them therefore lie one DWORD further on in version 1.
        if (version == 1)
            archive << DWORD(1) << DWORD(1) << DWORD(0) << DWORD(1) << DWORD(36140) << DWORD(640)
                    << DWORD(480);
        else
            archive << DWORD(0) << DWORD(1) << DWORD(0) << DWORD(36140) << DWORD(640) << DWORD(480);
        // The left strip has a version of its own, so a bad strip can be put into a good record.
        // The last two values written are the bottom strip: version 1 and no bars.
        archive << hostVersion;
        ButtonBarList bars;
        bars.push_back(std::make_unique<CDescriptorButtonBar>(0, CString(L"Zoom")));
        WriteBarRecords(archive, bars);
        archive << WORD(1) << DWORD(0);
    });
}

CViewerTemplate Read(std::vector<BYTE> bytes) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    CViewerTemplate read;
    // Bars are numbered from 0 in the order they are read. An error thrown by the reading passes
    // through to the caller.
    int next = 0;
    read.Serialize(archive, [&next] { return next++; });
    return read;
}

void Put(const fs::path& path, const std::vector<BYTE>& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes the file at the end of the statement, so the file is complete
    // when Put returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ViewerModel : public CModel, public CModelImageViewerFace {
public:
    CNDAImage* GetImage() override { return nullptr; }
    CModel* GetDocument() override { return nullptr; }
};

class Application : public CMirellApplicationFace {
public:
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override {}
    CModel* GetActiveView() const override { return active; }
    // Set by OpenViewer; saving a template takes its shape from the viewer of this model.
    CModel* active = nullptr;
};

// A viewer frame that tells a fixed shape and keeps the shape it was made with.
class Frame : public QWidget, public CViewerTemplateFrame {
public:
    // The width 321 is in none of the files the tests put down, so a viewer that opens with it
    // must have used a saved template.
    void CaptureTemplate(CViewerTemplate& shape) const override {
        shape.left = true;
        shape.bottom = false;
        shape.lut = true;
        shape.width = 321;
        shape.height = 123;
    }
};

TEST(ViewerTemplateRecordTest, VersionTwoIsReadAndWrittenBackByteForByte) {
    const std::vector<BYTE> file = TemplateFile(2);
    CViewerTemplate read = Read(file);
    EXPECT_FALSE(read.left);
    EXPECT_TRUE(read.bottom);
    EXPECT_FALSE(read.lut);
    EXPECT_EQ(read.width, 640u);
    ASSERT_EQ(read.leftBars.size(), 1u);
    EXPECT_EQ(read.leftBars[0]->GetName(), L"Zoom");
    // Reading gave the bar number 0, the same one TemplateFile wrote, so the renumbering cannot
    // make the bytes differ.
    EXPECT_EQ(Bytes([&](CArchive& archive) { read.Serialize(archive, [] { return 0; }); }), file);
}

TEST(ViewerTemplateRecordTest, VersionOneDropsItsFourthFlag) {
    const CViewerTemplate read = Read(TemplateFile(1));
    EXPECT_TRUE(read.left);
    // The file's single 0 is the bottom flag, so a 1 was stored for this one; false shows that it
    // was discarded and not just read.
    EXPECT_FALSE(read.fourth);
    EXPECT_FALSE(read.bottom);
    EXPECT_TRUE(read.lut);
    EXPECT_EQ(read.height, 480u);
}

TEST(ViewerTemplateRecordTest, UnknownVersionsOfTheRecordOrAStripFail) {
    // The first case breaks the record's version and the second the left strip's, inside a valid
    // record. The source name and line are values the error carries, and they tell the two
    // failures apart.
    const struct {
        WORD version, hostVersion;
        const wchar_t* source;
        int line;
    } cases[] = {{3, 1, L"DescriptorMirellViewer", 325}, {2, 2, L"DescriptorMirellViewerLeftButtons", 210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version * 10 + c.hostVersion);
        try {
            Read(TemplateFile(c.version, c.hostVersion));
            ADD_FAILURE() << "accepted";
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetCode(), 0x20005300u);
            EXPECT_EQ(error->GetFile(), CString(c.source));
            EXPECT_EQ(error->GetLine(), c.line);
        }
    }
    // Destroys the shared message manager, so that the errors raised here do not carry over into
    // later tests.
    CLMessageManager::DestroyInstance();
}

// A damaged disk changes any byte of a template: each read gives a viewer shape, the file's or the
// default, and reads nothing beyond what the file holds.
TEST(ViewerTemplateRecordTest, EveryChangedByteOfATemplateFileGivesAShape) {
    const std::vector<BYTE> original = TemplateFile(2);
    const fs::path file = fs::path(::testing::TempDir()) / "ChangedByte.PRT";
    // The masks flip all bits, the highest or the lowest. The version's first byte 0x02, for
    // example, becomes 0xFD, 0x82 and 0x03, so values far off and close by are both tried.
    for (const BYTE change : {BYTE(0xFF), BYTE(0x80), BYTE(0x01)}) {
        for (std::size_t at = 0; at < original.size(); ++at) {
            std::vector<BYTE> damaged = original;
            damaged[at] ^= change;
            Put(file, damaged);
            CViewerTemplate read;
            int next = 0;
            // Unlike a direct Serialize, which throws on an unknown version, this call has to come
            // back without an exception for any of the damaged files.
            LoadViewerTemplate(read, CString::FromUtf8(file.string()), [&next] { return next++; });
            // The file holds one bar, so a damaged count must not lead to a long list of bars,
            // however large it has become.
            EXPECT_LE(read.leftBars.size() + read.bottomBars.size(), 2u) << "byte " << at;
        }
    }
    fs::remove(file);
    CLMessageManager::DestroyInstance();
}

class ViewerTemplateTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        CUserEnvironment::GetInstance().Initialize(true);
        m_program = CAppEnvironment::GetInstance().GetTemplatesPath().ToUtf8();
        m_user = CUserEnvironment::GetInstance().GetTemplatesFolder().ToUtf8();
        fs::create_directories(m_program);
        fs::create_directories(m_user);
        CMirellApplicationFace::Set(&m_application);
        m_previous = CDescriptorMirellViewer::SetFrameCreator([this](CDescriptorMirellViewer& descriptor) {
            // Noted while the frame is being made, which is the moment the descriptor has its
            // template; OpenViewer returns the last entry.
            m_shapes.push_back(descriptor.GetTemplate().width);
            return new Frame;
        });
    }
    void TearDown() override {
        // The models leave the surface while the application, the environments and the frame
        // creator are still in place.
        for (auto& model : m_models)
            m_surface.OnRemoveModel(model.get());
        // The creator set in SetUp captures this fixture, so leaving it installed would let later
        // viewers call into a destroyed object.
        CDescriptorMirellViewer::SetFrameCreator(m_previous);
        CMirellApplicationFace::Set(nullptr);
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }
    // A new viewer that becomes the active view; the width of the template it was made with.
    DWORD OpenViewer() {
        m_models.push_back(std::make_unique<ViewerModel>());
        // The frame has to be created within this call, since the width is read from the list
        // right after it.
        m_surface.OnNewModel(m_models.back().get());
        m_application.active = m_models.back().get();
        return m_shapes.back();
    }
    // A template file of the version 2 form with the width.
    static std::vector<BYTE> OfWidth(DWORD width) {
        std::vector<BYTE> bytes = TemplateFile(2);
        // The width follows the 2 bytes of the version and four DWORDs, at offset 18. This holds
        // for version 2; in version 1 five DWORDs come before it.
        std::memcpy(bytes.data() + 2 + 4 * 4, &width, 4);
        return bytes;
    }

    fs::path m_program, m_user;
    Application m_application;
    CSurfaceData m_data;
    CDescriptorSurface m_surface{&m_data};
    std::vector<std::unique_ptr<ViewerModel>> m_models;
    std::vector<DWORD> m_shapes;
    CDescriptorMirellViewer::FrameCreator m_previous;
    platform::testing::DialogRecorder m_dialogs;
    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(ViewerTemplateTest, TheUsersTemplateComesBeforeTheShippedOneAndTheChosenNameServesOneViewer) {
    Put(m_program / "Lite Template.PRT", OfWidth(700));
    Put(m_program / "Wide.PRT", OfWidth(900));
    Put(m_user / "Wide.PRT", OfWidth(950));
    // The two bytes read as version 9, which the record does not know.
    Put(m_user / "Broken.PRT", {0x09, 0x00});
    EXPECT_EQ(OpenViewer(), 700u) << "the default template";
    m_surface.SetPendingTemplateName(L"Wide");
    EXPECT_EQ(OpenViewer(), 950u);
    m_surface.SetPendingTemplateName(L"Wide");
    // The flag turns the search round: the shipped file with 900 is taken although the user's with
    // 950 has the same name.
    m_surface.SetShippedTemplateFlag();
    EXPECT_EQ(OpenViewer(), 900u);
    EXPECT_EQ(OpenViewer(), 700u) << "the name and the flag are used once";
    m_surface.SetPendingTemplateName(L"Broken");
    // A broken or missing template that was asked for by name leads to the built-in shape, not to
    // the default template file with its 700.
    EXPECT_EQ(OpenViewer(), CViewerTemplate::kDefaultWidth);
    m_surface.SetPendingTemplateName(L"Missing");
    EXPECT_EQ(OpenViewer(), CViewerTemplate::kDefaultWidth) << "a name no folder holds";
}

TEST_F(ViewerTemplateTest, SavingWritesTheActiveViewersShapeUnderANameTheUserMayUse) {
    Put(m_program / "Lite Template.PRT", OfWidth(700));
    EXPECT_EQ(m_surface.SaveViewerTemplate(), L"");
    OpenViewer();
    // A cancelled dialog saves nothing and shows no message, which is why the list of texts below
    // has no entry for it.
    m_dialogs.Answer(platform::DialogAnswer{IDCANCEL, {}});
    EXPECT_EQ(m_surface.SaveViewerTemplate(), L"");
    // Refused are the name of a shipped template, an empty name and one that would lead out of the
    // user's folder.
    for (const wchar_t* refused : {L"Lite Template", L"", L"../Escaped"}) {
        m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, refused}});
        EXPECT_EQ(m_surface.SaveViewerTemplate(), L"") << fs::path(refused);
    }
    m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, L"Mine"}});
    // The suggestion is just what the dialog is filled with; the name returned is the one
    // answered.
    EXPECT_EQ(m_surface.SaveViewerTemplate(L"Suggested"), L"Mine");

    std::vector<std::wstring> texts;
    for (const auto& box : m_boxes.Shown())
        texts.push_back(box.text);
    // One text for the save without a viewer and three for the refused names, in the order they
    // were shown.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"No Viewer active !", L"Wrong name for new template !",
                                                L"Wrong name for new template !",
                                                L"Wrong name for new template !"}));
    EXPECT_EQ(m_dialogs.Asked().back().id, CPanelBoxBar::kTemplateNameDialogId);
    EXPECT_EQ(m_dialogs.Asked().back().record.at(CPanelBoxBar::kTemplateNameItem), L"Suggested");
    EXPECT_FALSE(fs::exists(m_user.parent_path() / "Escaped.PRT"));
    EXPECT_EQ(fs::directory_iterator(m_user)->path().filename(), "Mine.PRT");

    m_surface.SetPendingTemplateName(L"Mine");
    EXPECT_EQ(OpenViewer(), 321u);
}

TEST_F(ViewerTemplateTest, ATemplateListedWithItsExtensionInAnyCaseIsTheFileOpenedAndSavedOver) {
    Put(m_program / "Shipped.prt", OfWidth(800));
    Put(m_user / "Mine.Prt", OfWidth(600));
    m_surface.SetPendingTemplateName(L"Shipped");
    EXPECT_EQ(OpenViewer(), 800u);
    m_surface.SetPendingTemplateName(L"Mine");
    EXPECT_EQ(OpenViewer(), 600u);

    // The file on disk ends in .Prt. Writing to a fixed .PRT would leave two files for one name on
    // a file system that tells case apart.
    m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, L"Mine"}});
    EXPECT_EQ(m_surface.SaveViewerTemplate(), L"Mine");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(m_user))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<fs::path>{"Mine.Prt"}) << "the save replaced the file the name was found in";
    m_surface.SetPendingTemplateName(L"Mine");
    EXPECT_EQ(OpenViewer(), 321u);
}

TEST_F(ViewerTemplateTest, ASaveThatCannotBeWrittenSaysSo) {
    // Without an active viewer the save would stop earlier, with a different message.
    OpenViewer();
    // With the folder gone the file cannot be created; the save then returns an empty name instead
    // of the chosen one.
    fs::remove_all(m_user);
    m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, L"Mine"}});
    EXPECT_EQ(m_surface.SaveViewerTemplate(), L"");
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, L"Can't save template.");
}

} // namespace
