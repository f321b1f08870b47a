/*
 * Drives the report view through its panel buttons and parameters and checks the page it shows,
 * the files it writes and the dialogs it asks for. The fixture keeps links inside the test by
 * recording them, and supplies a stub experiment with a settable path. Tests of opening and saving
 * call MakeView, then MakeReport, and hand the report over with AddToReport; before that last call
 * the two commands are cleared without effect. The folder rule of the export is checked on its
 * own, without a view.
 */
#include "Applications/quantification/gui/App_QuantView_Report.h"
#include "Applications/quantification/gui/App_Application_Quantification.h"
#include "Applications/quantification/gui/App_QuantView_Graph.h"
#include "Applications/quantification/gui/App_QuantView_Table.h"
#include "Applications/quantification/gui/tests/QuantViewFixture.h"

#include "Applications/framework/App_ObserverWidgets.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/MirellExperiment.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_Report.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "panels/core/StageButton.h"
#include "platform/Folders.h"
#include "platform/print/Printing.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/App_WebBrowserLayouter.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// An experiment whose file is the given path.
class CPathExperiment : public CMirellExperiment {
public:
    // Save reports success without writing, so a test that needs the experiment's file on disk has
    // to create it itself. The path is the one answer that varies.
    bool Save() override { return true; }
    void SetNameAndDescription(const CString&, const CString&) override {}
    bool RemoveImage(CNDAImage*, bool) override { return false; }
    bool SetPathAndFormat(const CString&, const SFileFormat&) override { return false; }
    DWORD GetModifiedDataSize() override { return 0; }
    LONG GetImageCounter() override { return 0; }
    LONG NextImageCounter() override { return 0; }
    void GiveBackImageNumber(const CString&) override {}
    bool IsImageNameFree(const CString&) override { return true; }
    CString MakeUniqueImageName(const CString& base) override { return base; }
    CNDImageCollection* GetImageCollection() override { return nullptr; }
    bool AddImage(CNDAImage*, LONG) override { return false; }
    void UpdateParentGUI() override {}
    CString GetPathName() override { return path; }

    CString path;
};

// Hands out a pointer to its own member, so the object must stay alive while it is registered as
// the application face.
class CExperimentApplication : public CMirellApplicationFace {
public:
    CMirellExperiment* GetActiveExperiment() override { return &experiment; }
    void UpdateGUI() override {}
    CPathExperiment experiment;
};

CString CaptionOf(const CStageButton& button) {
    CString caption;
    button.GetCaption(caption);
    return caption;
}

// A file that cannot be opened gives an empty string, so the searches for "Statistics" fail as
// expectations instead of throwing.
std::string ReadAll(const fs::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The view keeps a pointer to the report it was given, so m_report is declared before m_view and
// outlives it.
class QuantViewReportTest : public QuantViewFixture {
protected:
    void SetUp() override {
        QuantViewFixture::SetUp();
        // SetLinkOpener returns the opener it replaces, which TearDown puts back. Returning true
        // reports the link as opened, while the URL is just recorded.
        m_opener = SetLinkOpener([this](const QUrl& url) {
            m_opened.push_back(url);
            return true;
        });
        CMirellApplicationFace::Set(&m_application);
    }
    void TearDown() override {
        // The stub and the lambda belong to this fixture, so both registrations are undone before
        // it is destroyed. The view goes before the base TearDown, since it is bound to the host
        // of the base fixture.
        CMirellApplicationFace::Set(nullptr);
        SetLinkOpener(m_opener);
        m_view.reset();
        QuantViewFixture::TearDown();
    }
    CApp_QuantView_Report& MakeView() {
        m_view = std::make_unique<CApp_QuantView_Report>();
        Open(*m_view);
        m_view->show();
        return *m_view;
    }
    // Clicks the tool-panel button of that caption.
    void Press(const char* caption) {
        // A button without a stage button is skipped. A caption that matches nothing clicks
        // nothing and raises no failure, so a test has to check the effect of the press.
        for (CApp_Observer_Button* button : Controls<CApp_Observer_Button>(*m_view))
            if (CStageButton* stage = button->GetStageButton();
                stage && CaptionOf(*stage) == CString(caption))
                QTest::mouseClick(stage, Qt::LeftButton);
    }
    // A saved report where the application writes its reports, with the entries the filler adds or one
    // empty entry.
    void MakeReport(const std::function<void(CApp_Report&)>& fill = {}) {
        const fs::path folder = CApp_Application_Quantification::ReportFolder();
        ASSERT_FALSE(folder.empty());
        const fs::path file = folder / "run.xml";
        m_report.CreateDocument(Path(file));
        if (fill)
            fill(m_report);
        else
            m_report.AddBrief(L"Statistics");
        ASSERT_TRUE(m_report.Save());
    }
    // These commands are bool parameters that a press sets and the view clears once it has dealt
    // with them, so a value still true means an unfinished command.
    bool AllReset() {
        for (const uint32_t id :
             {m_view->GetOpenId(), m_view->GetPrintId(), m_view->GetSaveId(), m_view->GetExportId()})
            if (Own<bool>(*m_view, id))
                return false;
        return true;
    }

    CExperimentApplication m_application;
    LinkOpener m_opener;
    std::vector<QUrl> m_opened;
    CApp_Report m_report{SUserData{}};
    std::unique_ptr<CApp_QuantView_Report> m_view;
};

TEST_F(QuantViewReportTest, TheButtonsStandAboveTheNavigationAndThePageFollowsTheApplicationsAddress) {
    MakeView();
    const std::vector<CApp_Observer_Button*> buttons = Controls<CApp_Observer_Button>(*m_view);
    ASSERT_EQ(buttons.size(), 4u);
    const char* captions[] = {"Open in Browser", "Print Report", "Save Report as", "Export as"};
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Buttons are 40 high at a step of 50: tops at 20, 70, 120 and 170, which leaves gaps of
        // 10.
        EXPECT_EQ(buttons[i]->geometry(), QRect(30, 20 + 50 * int(i), 130, 40)) << i;
        ASSERT_NE(buttons[i]->GetStageButton(), nullptr);
        EXPECT_EQ(CaptionOf(*buttons[i]->GetStageButton()), CString(captions[i])) << i;
    }
    const std::vector<CApp_Observer_ReportButtons*> navigation =
        Controls<CApp_Observer_ReportButtons>(*m_view);
    ASSERT_EQ(navigation.size(), 1u);
    EXPECT_EQ(navigation[0]->geometry(), QRect(20, 535, 150, 45));
    EXPECT_EQ(m_view->GetBrowserWindow()->geometry(), QRect(205, 20, 575, 560));

    // The statistics table and the graphs of the quantification, as the application reports them.
    CApp_TableManager::CreateInstance();
    {
        CApp_QuantView_Table table;
        Open(table);
        CApp_QuantView_Graph graph(true, true);
        Open(graph);
        MakeReport([&](CApp_Report& report) {
            EXPECT_TRUE(table.AddToReport(report, report.AddBrief(L"Statistics")));
            EXPECT_TRUE(graph.AddToReport(report, report.AddBrief(L"Graphs")));
        });
        // Taken off the change manager before the block destroys them, so that the address set
        // below notifies no destroyed view.
        host.GetOwnChangeManager().RemoveObserver(&table);
        host.GetOwnChangeManager().RemoveObserver(&graph);
    }
    CApp_TableManager::ReleaseInstance();
    host.Set(host.ids.WebBrowserAdress, m_report.GetFullPath());
    ASSERT_NE(m_view->GetBrowser()->GetBrowser(), nullptr);
    EXPECT_EQ(m_view->GetBrowser()->GetAddress(), m_report.GetFullPath());
    const QString page = m_view->GetBrowser()->GetBrowser()->toPlainText();
    // The entries were added as "Statistics" and "Graphs"; the page is expected to show them with
    // the suffix _00, next to text that the two views wrote.
    for (const char* shown : {"Statistics_00", "Graphs_00", "Mean", "Channel 2"})
        EXPECT_TRUE(page.contains(shown)) << shown << ": " << page.toStdString();
    Screenshot(*m_view, "quant-report-view.png");
}

TEST_F(QuantViewReportTest, BackAndForwardMoveThroughThePagesShown) {
    MakeView();
    const fs::path folder = platform::DataDir() / "Reports" / "pages";
    fs::create_directories(folder);
    for (const char* name : {"first", "second"})
        std::ofstream(folder / (std::string(name) + ".html")) << "<p>" << name << " page</p>";
    QTextBrowser* browser = m_view->GetBrowser()->GetBrowser();
    host.Set(host.ids.WebBrowserAdress, Path(folder / "first.html"));
    host.Set(host.ids.WebBrowserAdress, Path(folder / "second.html"));
    EXPECT_EQ(browser->toPlainText(), QString("second page"));
    EXPECT_TRUE(Own<bool>(*m_view, m_view->GetBackPossibleId())) << "the browser can go back";
    // Back and forward are commands like the buttons: set to true, carried out, then cleared by
    // the view. The history holds first and second, so back leads to first and forward returns to
    // second.
    SetOwn(*m_view, m_view->GetBackId(), true);
    EXPECT_FALSE(Own<bool>(*m_view, m_view->GetBackId()));
    EXPECT_EQ(browser->toPlainText(), QString("first page"));
    SetOwn(*m_view, m_view->GetForwardId(), true);
    EXPECT_FALSE(Own<bool>(*m_view, m_view->GetForwardId()));
    EXPECT_EQ(browser->toPlainText(), QString("second page"));
}

TEST_F(QuantViewReportTest, WithoutAWriterOpenAndSaveOnlyResetTheirParameters) {
    MakeView();
    MakeReport();
    platform::testing::DialogRecorder dialogs;
    Press("Open in Browser");
    Press("Save Report as");
    EXPECT_TRUE(AllReset());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(dialogs.Asked().empty());

    // This call makes the report known to the view; the node may be empty here. The same press as
    // above now opens the file.
    ASSERT_TRUE(m_view->AddToReport(m_report, {}));
    Press("Open in Browser");
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].toLocalFile().toStdString(), m_report.GetFullPath().ToUtf8());

    std::vector<platform::PrintDialogRequest> printed;
    // The handler captures printed by reference, so it is removed right after the press, before
    // the vector goes out of scope. A default answer suffices, as the test just counts the
    // requests.
    platform::SetPrintDialogHandler([&printed](const platform::PrintDialogRequest& request) {
        printed.push_back(request);
        return platform::PrintDialogAnswer{};
    });
    Press("Print Report");
    platform::SetPrintDialogHandler(nullptr);
    EXPECT_EQ(printed.size(), 1u) << "the page goes to the print dialog";
    EXPECT_TRUE(AllReset());

    // Clone returns an object that the caller owns. The reference cast throws if the clone is of
    // another type, and the clone shares the report instead of copying it.
    std::unique_ptr<CApp_QuantView> clone(m_view->Clone());
    EXPECT_EQ(dynamic_cast<CApp_QuantView_Report&>(*clone).GetReport(), &m_report);
    host.GetOwnChangeManager().RemoveObserver(clone.get());
}

TEST_F(QuantViewReportTest, ANewReportIsSavedInAFolderOfItsNameAndAnExistingFileWhereItIs) {
    MakeView();
    MakeReport();
    m_view->AddToReport(m_report, {});
    const fs::path results = Root() / "results";
    fs::create_directories(results);
    platform::testing::DialogRecorder dialogs;
    // The chosen name does not exist yet, so the view puts a folder of that name in between:
    // results/Report.xml becomes results/Report/Report.xml.
    dialogs.AnswerPath((results / "Report.xml").wstring());
    Press("Save Report as");
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    const platform::DialogRequest asked = dialogs.Asked()[0];
    EXPECT_EQ(asked.kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_TRUE(asked.overwritePrompt);
    EXPECT_EQ(asked.defaultExtension, L"XML");
    EXPECT_TRUE(fs::is_regular_file(results / "Report" / "Report.xml"));
    EXPECT_FALSE(fs::exists(results / "Report.xml"));
    EXPECT_NE(ReadAll(results / "Report" / "Report.xml").find("Statistics"), std::string::npos);

    // An existing file is replaced as chosen, after the dialog asked.
    { std::ofstream(results / "Old.xml") << "old"; }
    // Old.xml exists by now, so it is overwritten in place and no folder Old appears.
    dialogs.AnswerPath((results / "Old.xml").wstring());
    Press("Save Report as");
    EXPECT_NE(ReadAll(results / "Old.xml").find("Statistics"), std::string::npos);
    EXPECT_FALSE(fs::exists(results / "Old"));

    dialogs.Answer(platform::DialogAnswer{}); // cancelled
    Press("Save Report as");
    EXPECT_EQ(dialogs.Asked().size(), 3u);
    EXPECT_TRUE(AllReset());
}

TEST_F(QuantViewReportTest, TheExportProposesNumberedNamesAndWritesTheResultsWhereChosen) {
    platform::testing::DialogRecorder dialogs;
    // Never passed to Open, so it has no quantification to export; the command is still cleared.
    CApp_QuantView_Report unbound;
    unbound.resize(800, 600);
    unbound.Create(nullptr);
    SetOwn(unbound, unbound.GetExportId(), true);
    EXPECT_TRUE(dialogs.Asked().empty()) << "no quantification, no export";
    EXPECT_FALSE(Own<bool>(unbound, unbound.GetExportId()));

    MakeView();
    // An experiment not saved yet names a file that is not there: the export starts in the home folder.
    const fs::path experiment = Root() / "data" / "Exp1" / "Exp1.xvk";
    m_application.experiment.path = Path(experiment);
    Press("Export as");
    EXPECT_EQ(dialogs.Asked().back().folder, QDir::homePath().toStdWString());
    fs::create_directories(experiment.parent_path());
    std::ofstream(experiment) << "saved";
    // Cancelled proposals still count, up to the one after 99.
    std::wstring last;
    // The press above already used up a number. A two-digit count that wraps after 99 meets 99
    // within 100 steps from any start, so 101 is enough, and the bound also ends the loop if the
    // name never comes.
    for (int i = 0; i < 101 && last != L"quantification_99.txt"; ++i) {
        Press("Export as");
        last = dialogs.Asked().back().path;
    }
    ASSERT_EQ(last, L"quantification_99.txt");
    const platform::DialogRequest asked = dialogs.Asked().back();
    EXPECT_EQ(asked.title, L"Export Quantifications as Text File");
    // The experiment lies in data/Exp1, a folder of its own name, so the proposal starts one level
    // up, in data.
    EXPECT_EQ(asked.folder, (Root() / "data").wstring());
    EXPECT_TRUE(asked.overwritePrompt);

    const fs::path file = Root() / "export.txt";
    dialogs.AnswerPath(file.wstring());
    Press("Export as");
    // After 99 the count starts again at 00. The proposal is recorded even though the answer picks
    // export.txt.
    EXPECT_EQ(dialogs.Asked().back().path, L"quantification_00.txt");
    EXPECT_TRUE(AllReset());
    const std::string text = ReadAll(file);
    for (const char* name : {"R1", "R2"})
        EXPECT_NE(text.find(name), std::string::npos) << text;
}

// ExportFolderFor works on the path alone: none of these files is created here, so the fallback
// for an experiment not yet saved is decided before it is called.
TEST(QuantViewReportFolders, TheExportStartsBesideTheExperimentsOwnFolder) {
    // The result moves one level up when the folder carries the file's base name and the extension
    // is xvk, in capitals or not. Exp1/Exp1.xvk gives /data; Results/Exp1.xvk stays in Results
    // because the names differ; Exp1.tif stays because of its extension. A file in the root stays
    // there, and an empty path gives the home folder.
    const struct {
        const char* experiment;
        fs::path folder;
    } cases[] = {
        {"/data/Exp1/Exp1.xvk", "/data"},
        {"/data/Exp1/Exp1.XVK", "/data"},
        {"/data/Results/Exp1.xvk", "/data/Results"},
        {"/data/Exp1/Exp1.tif", "/data/Exp1"},
        {"/Exp1.xvk", "/"},
        {"", QDir::homePath().toStdString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CApp_QuantView_Report::ExportFolderFor(c.experiment), c.folder) << c.experiment;
}

} // namespace
