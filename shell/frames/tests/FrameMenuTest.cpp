/*
 * Drives a real main frame through menu entries, key presses, mouse clicks and direct command ids,
 * then checks what the commands did. The fixture fills the GUI action table with rows whose
 * actions only note their ids, so a test reads m_ran to see which actions ran and in what order.
 * Frame() has to run before Entry(), because the lookup goes through the frame it builds. Dialogs,
 * message boxes and help requests are caught by recorders or by a dialog driver, whose answers are
 * queued before the entry that consumes them is triggered. Several tests change registries or
 * singletons shared by the process and put them back at their end.
 */
#include "shell/frames/FrameMain.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/CommandManager.h"
#include "commands/core/GuiAction.h"
#include "commands/core/tests/TestCommands.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgNewTemplateViewer.h"
#include "dialogs/MacroDialogs.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "platform/com/tests/Gadget.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/HookRecorders.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/core/MacroProjects.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/MacroCommands.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace {

// Runs nothing: it notes the id it is asked for and answers the enabled state the test sets.
class NotingAction : public CGUIAAction {
public:
    // Both arguments are kept as references: a later change of the test's flag reaches actions
    // that already exist, and noted ids outlive the action. The vector and the flag must therefore
    // outlive each action made from them.
    NotingAction(std::vector<UINT>& ran, const bool& enabled) : m_ran(ran), m_enabled(enabled) {}
    bool IsEnabled(const NMHDR*) override { return m_enabled; }
    // Each call adds one entry to the vector, so an action that ran twice shows up as a repeated
    // id. The command list is left untouched.
    bool FillCommands(CCommands*, UINT id, const NMHDR*) override {
        m_ran.push_back(id);
        return false;
    }

private:
    std::vector<UINT>& m_ran;
    const bool& m_enabled;
};

// Owns the frame under test and the two values the table's actions share, the ids that ran and the
// enabled flag.
class FrameMenuTest : public platform::testing::WidgetsTest {
protected:
    // The order matters. The frame goes first, while the action table and the message manager
    // still exist; the table is emptied next because its factories capture this fixture and must
    // not outlive it; the base class cleans up last.
    void TearDown() override {
        m_frame.reset();
        CCommandManager::SetTableRows({});
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    // Builds and shows the frame that Entry() searches. A temporary frame first writes a profile
    // to the personal path, so the tested frame starts with that file in place. The action table
    // is filled before the tested frame is created.
    CFrameMain& Frame() {
        const SProfilePaths paths = ProfilePathsUnder(Root());
        CFrameMain(paths).GetLoadSaveHandling()->SaveProfile(paths.personal);
        std::vector<SGuiActionRow> rows;
        // Each factory call makes a fresh NotingAction, but all of them share m_ran and m_enabled,
        // so the order of ids across different actions is kept.
        for (const UINT id : {35021u, 35010u, 35023u, 35316u, 35024u, 35307u, 35320u})
            rows.push_back({id, -1, [this] { return std::make_unique<NotingAction>(m_ran, m_enabled); }});
        // A toggle that acts when it latches, as the overlay's does.
        rows.push_back({kLatchingToggle, kButtonLatched,
                        [this] { return std::make_unique<NotingAction>(m_ran, m_enabled); }});
        CCommandManager::SetTableRows(rows);
        m_frame = std::make_unique<CFrameMain>(paths);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(m_frame->Create());
        m_frame->resize(800, 600);
        m_frame->show();
        return *m_frame;
    }

    // The text is given as the entry carries it, with mnemonic, tab and key, as in "Save
    // \tCtrl+S". Callers that go on to use the pointer mostly check it for null first. Calling
    // this before Frame() would dereference an empty m_frame.
    QAction* Entry(const QString& text) { return MenuEntry(*m_frame, text); }

    static constexpr UINT kLatchingToggle = 35040;

    // Ids in the order the actions ran. Nothing clears it between steps, so a test that checks a
    // second round clears it itself.
    std::vector<UINT> m_ran;
    // Starts false, so a test that triggers entries depending on these actions sets it first. One
    // flag serves all rows; they cannot be enabled separately.
    bool m_enabled = false;
    std::unique_ptr<CFrameMain> m_frame;
};

TEST_F(FrameMenuTest, TheFileEntriesRunTheirGuiActionsAndSaveFollowsItsActionsState) {
    CFrameMain& frame = Frame();
    QAction* save = Entry("Save \tCtrl+S");
    QAction* saveAs = Entry("Save As...");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(saveAs, nullptr);
    // The entries are checked after an explicit update, once for each value of m_enabled. The flag
    // stays true afterwards, since a disabled QAction ignores trigger() and the loop below would
    // note nothing.
    frame.UpdateCommandStates();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(saveAs->isEnabled());
    m_enabled = true;
    frame.UpdateCommandStates();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(saveAs->isEnabled());
    for (const char* text : {"New... \tCtrl+N", "Open... \tCtrl+O", "Save \tCtrl+S", "Save As...", "Save All",
                             "Print Preview \tCtrl+P"}) {
        QAction* entry = Entry(QString::fromUtf8(text));
        ASSERT_NE(entry, nullptr) << text;
        entry->trigger();
    }
    // The ids stand in trigger order: New 35021, Open 35010, Save 35023, Save As 35316, Save All
    // 35024, Print Preview 35307.
    EXPECT_EQ(m_ran, (std::vector<UINT>{35021, 35010, 35023, 35316, 35024, 35307}));
    // The keys the entries name run the same actions.
    m_ran.clear();
    // Qt delivers window shortcuts only in the active window, so the key clicks would be lost if
    // the frame had not become active first.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    for (const QKeyCombination key :
         {Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::Key_P})
        QTest::keyClick(&frame, key.key(), key.keyboardModifiers());
    // Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+P give four ids; 35316 and 35024 drop out because Save As
    // and Save All name no key.
    EXPECT_EQ(m_ran, (std::vector<UINT>{35021, 35010, 35023, 35307}));
    // "System Options" has no menu entry; its command runs the viewer preferences' action.
    frame.OnCommand(CFrameMain::kCommandSystemOptions);
    EXPECT_EQ(m_ran.back(), 35320u);
}

// The keys a person reads beside the menu entries, and each entry's path as he reads it ("Tools >
// Service > Show Hardware Tree Window"), its mnemonic and key left out.
void ReadMenus(const QList<QAction*>& actions, const QString& path, std::set<QString>& keys,
               std::vector<QString>& entries) {
    // Goes depth first and adds a submenu's own entry before its children. With path "Tools >
    // Service > ", the text "Show &Hardware Tree Window\tCtrl+H" adds the key Ctrl+H and the entry
    // "Tools > Service > Show Hardware Tree Window".
    for (const QAction* action : actions) {
        if (action->isSeparator())
            continue;
        QString text = action->text();
        if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
            // The round trip through QKeySequence brings the key to Qt's own spelling. The bound
            // keys are written by the same toString(), so the two sets can be compared as plain
            // strings.
            keys.insert(QKeySequence(text.mid(tab + 1).trimmed()).toString());
            text.truncate(tab);
        }
        // trimmed() is needed besides the cut at the tab: "Save \tCtrl+S" leaves "Save " with its
        // blank, and the entry must read "Save".
        const QString entry = path + text.remove(u'&').trimmed();
        entries.push_back(entry);
        if (action->menu() != nullptr)
            ReadMenus(action->menu()->actions(), entry + QStringLiteral(" > "), keys, entries);
    }
}

// Takes any range of QString and replaces an earlier file of that name. A vector is written in its
// own order, a set in sorted order.
void WriteLines(const std::filesystem::path& file, const auto& lines) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::trunc);
    for (const QString& line : lines)
        out << line.toStdString() << '\n';
}

// Returns an empty set when the page cannot be read, because a stream that failed to open yields
// no characters. The caller has to tell that apart from a page without keys.
std::set<QString> KeysOfTheFirstHourPage() {
    std::ifstream file(std::filesystem::path(SHELL_FRAMES_HELP_DIR) / "UserHelp" / "UserHelpEnglish.CHM" /
                       "firsthour.html");
    const QString page = QString::fromStdString({std::istreambuf_iterator<char>(file), {}});
    std::set<QString> keys;
    // Each row of its key table starts with the keys, separated by commas.
    static const QRegularExpression row(QStringLiteral("<tr><td>([^<]*)</td>"));
    // A first cell "Ctrl+N, Ctrl+O" is captured whole and split into two keys, each trimmed and
    // normalised. The pattern admits no "<" inside the cell, so a row whose first cell holds
    // further markup is passed over.
    for (auto match = row.globalMatch(page); match.hasNext();)
        for (const QString& key : match.next().captured(1).split(u',', Qt::SkipEmptyParts))
            keys.insert(QKeySequence(key.trimmed()).toString());
    return keys;
}

TEST_F(FrameMenuTest, EveryKeyThatAMenuEntryOrTheHelpNamesIsBound) {
    CFrameMain& frame = Frame();
    std::set<QString> bound;
    // A key may be bound by a free-standing QShortcut or by an action's own shortcut; either one
    // counts, so both kinds are gathered into one set.
    for (const QShortcut* shortcut : frame.findChildren<QShortcut*>())
        bound.insert(shortcut->key().toString());
    for (const QAction* action : frame.findChildren<QAction*>())
        if (!action->shortcut().isEmpty())
            bound.insert(action->shortcut().toString());
    const std::set<QString> inHelp = KeysOfTheFirstHourPage();
    // Without this check an unreadable page would add no keys, and the test would pass without
    // having compared the help at all.
    ASSERT_GT(inHelp.count(QStringLiteral("Ctrl+B")), 0u) << "the help's key table was read";
    std::set<QString> named;
    std::vector<QString> entries;
    ReadMenus(frame.menuBar()->actions(), {}, named, entries);
    named.insert(inHelp.begin(), inHelp.end());
    // The README's check looks up the entries and keys it names here.
    WriteLines(std::filesystem::path(SHELL_FRAMES_ARTIFACT_DIR) / "menu-entries.txt", entries);
    WriteLines(std::filesystem::path(SHELL_FRAMES_ARTIFACT_DIR) / "bound-keys.txt", bound);
    // Collected before the check, so that one failure names each unbound key and not just the
    // first.
    std::vector<std::string> unbound;
    for (const QString& key : named)
        if (bound.count(key) == 0)
            unbound.push_back(key.toStdString());
    EXPECT_TRUE(unbound.empty()) << ::testing::PrintToString(unbound);
}

// The click of a bar button reaches the frame besides the button's notices: a GUI action runs once for
// its latch, on the main window's own bars as on the menu's pages.
TEST_F(FrameMenuTest, AToggleOnAMainWindowBarOrAMenuPageRunsItsLatchActionOncePerLatch) {
    CFrameMain& frame = Frame();
    m_enabled = true;
    CDescriptorSurface& surface = *frame.GetDescriptorSurface();
    // Makes a bar with a single toggle on it. The local button dies when the lambda returns, which
    // is why the test later takes the button from the bar's own list.
    const auto barOf = [](int id) {
        auto bar = std::make_unique<CDescriptorButtonBar>(id, L"Overlay");
        auto button = std::make_unique<CDescriptorControl>();
        button->SetCommandId(kLatchingToggle);
        button->ApplyPoolEntry();
        button->SetExtraIds({1});
        bar->AddButtonCopy(*button);
        return bar;
    };
    // The bars are moved into the surface's views, so these ids are the way to find them again.
    constexpr int kToolBarBar = 91, kPageBar = 92;
    surface.FindToolBarViewDescriptor()->AddBar(barOf(kToolBarBar));
    surface.FindMenuViewDescriptor()->AddBar(barOf(kPageBar));
    // The bars are added after the frame was shown. Both views are laid out and pending events
    // handled first, because the clicks below need buttons that have a visible window.
    surface.FindToolBarViewDescriptor()->Relayout();
    surface.FindMenuViewDescriptor()->Relayout();
    QCoreApplication::processEvents();
    for (const CDescriptorButtonBar* bar : {surface.FindToolBarViewDescriptor()->Find(kToolBarBar),
                                            surface.FindMenuViewDescriptor()->Find(kPageBar)}) {
        ASSERT_NE(bar, nullptr);
        SCOPED_TRACE(bar->GetId());
        // Cleared for each bar; otherwise the second bar would start with the 35040 noted for the
        // first one.
        m_ran.clear();
        QWidget* button = bar->GetButtons().front()->GetWindow();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        // The comparison is with the whole vector, so a click that reached the action by two
        // routes would give {35040, 35040} and fail.
        EXPECT_EQ(m_ran, std::vector<UINT>{kLatchingToggle});
        // Let go, the toggle has no action to run.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(m_ran, std::vector<UINT>{kLatchingToggle});
    }
}

TEST_F(FrameMenuTest, TheViewTogglesSwitchTheirBarsAndShowTheStateTheyLeave) {
    CFrameMain& frame = Frame();
    // Pairs an entry with a function that asks the real widget on each call, so the check mark is
    // compared with what is on screen and not with a stored flag.
    struct Case {
        const char* text;
        std::function<bool()> shown;
    };
    CDescriptorSurface* surface = frame.GetDescriptorSurface();
    for (const Case& c :
         {Case{"&Status Bar", [&] { return frame.GetMainStatusBar()->isVisible(); }},
          Case{"Container", [&] { return surface->FindToolBarViewDescriptor()->IsWindowVisible(); }},
          Case{"Mirell-Menu", [&] { return surface->FindMenuViewDescriptor()->IsWindowVisible(); }}}) {
        QAction* entry = Entry(QString::fromUtf8(c.text));
        ASSERT_NE(entry, nullptr) << c.text;
        frame.UpdateCommandStates();
        ASSERT_TRUE(c.shown()) << c.text;
        EXPECT_TRUE(entry->isChecked()) << c.text;
        entry->trigger();
        frame.UpdateCommandStates();
        EXPECT_FALSE(c.shown()) << c.text;
        EXPECT_FALSE(entry->isChecked()) << c.text;
        // The second trigger brings the bar back, so each one ends its round visible.
        entry->trigger();
        EXPECT_TRUE(c.shown()) << c.text;
    }
    // The loop left the status bar visible, so this single trigger hides it, and the surface data
    // must then report 0.
    Entry("&Status Bar")->trigger();
    EXPECT_EQ(frame.GetSurfaceData()->IsStatusBarVisible(), 0);
    // Without a panel box the control-panel status bar cannot be switched.
    frame.UpdateCommandStates();
    EXPECT_FALSE(Entry("Control Panel Status Bar")->isEnabled());
    EXPECT_FALSE(Entry("Image Properties")->isEnabled());
}

// The application with its macro host ready on a gadget, once SetUpHost ran.
struct MacroApp : CMyAppClass {
    // The member initialisers run before this body, so projects already exists here. The host
    // itself starts only in SetUpHost(), once the user environment and the gadget's type library
    // are in place.
    MacroApp() {
        CUserEnvironment::GetInstance().Initialize(true);
        platform::com::RegisterTypeLibrary(GadgetLibrary());
        gadget = CComObject<Gadget>::Create();
    }
    ~MacroApp() override {
        // Undone in reverse: the projects go first because their host was given the gadget, then
        // the gadget, its type library and at last the user environment.
        projects.reset();
        gadget->Release();
        platform::com::UnregisterTypeLibrary(LIBID_GadgetLib, 1, 0);
        CUserEnvironment::ReleaseInstance();
    }
    // Kept apart from the constructor so that a test can look at the menu before the host is ready
    // as well as after.
    void SetUpHost() { projects->InitMacroHost(static_cast<IGadgetEx*>(gadget), nullptr); }
    // This override and the two below forward to projects, so a caller that asks the application
    // about macros sees the state SetUpHost() made.
    bool IsMacroHostReady() const override { return projects->IsMacroHostReady(); }
    CVBAProjectDoc* GetUserMacroProject() const override { return projects->GetUserProject(); }
    CVBAProjectDoc* GetCompanyMacroProject() const override { return projects->GetCompanyProject(); }

    // Owned through one reference that the destructor releases. Its level shows what a replayed
    // macro did.
    CComObject<Gadget>* gadget = nullptr;
    std::unique_ptr<CMacroProjects> projects = std::make_unique<CMacroProjects>();
};

void RunLevelCommand(const wchar_t* line) {
    // The command is created with new and never deleted here; ExecuteAndRelease() takes it over,
    // so it must not be used after the call.
    GetCommandLogic()->ExecuteAndRelease(
        new commands_testing::TestCommand(L"level", commands_testing::Failure::None, line));
}

TEST_F(FrameMenuTest, AMacroIsRecordedWithPausesAndStopsAndRunReplaysIt) {
    MacroApp app;
    platform::testing::DialogRecorder dialogs;
    platform::testing::MessageBoxRecorder boxes;
    CFrameMain& frame = Frame();
    QAction* record = Entry("&Record a New Macro...");
    QAction* pause = Entry("&Pause Recording");
    QAction* run = Entry("Run Macros \tAlt+F9");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(run, nullptr);
    frame.UpdateCommandStates();
    EXPECT_FALSE(record->isEnabled());
    EXPECT_FALSE(run->isEnabled());
    // With no host the entry is disabled, so triggering it must not bring up a dialog.
    record->trigger();
    EXPECT_TRUE(dialogs.Asked().empty());

    app.SetUpHost();
    ASSERT_TRUE(app.IsMacroHostReady());
    frame.UpdateCommandStates();
    EXPECT_TRUE(record->isEnabled());
    EXPECT_FALSE(pause->isEnabled());
    // A name that is no macro name brings the dialog back with what was entered.
    dialogs.AnswerRecord({{CDlgRecordMacro::kItemName, L"Two words"}});
    dialogs.AnswerRecord({{CDlgRecordMacro::kItemName, L"Tally"}});
    // One trigger consumes both answers. The first dialog offers "Macro1" and gets "Two words",
    // which is refused with one message box; the second opens with "Two words" still in it and
    // gets "Tally", which starts the recording.
    record->trigger();
    const auto asked = dialogs.Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].id, CDlgRecordMacro::kId);
    EXPECT_EQ(asked[0].record.at(CDlgRecordMacro::kItemName), L"Macro1");
    // rfind with position 0 tests for a prefix; what follows "Macro recorded " is left open.
    EXPECT_EQ(asked[0].record.at(CDlgRecordMacro::kItemDescription).rfind(L"Macro recorded ", 0), 0u);
    EXPECT_EQ(asked[1].record.at(CDlgRecordMacro::kItemName), L"Two words");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    ASSERT_TRUE(app.GetUserMacroProject()->IsRecording());
    ASSERT_NE(frame.GetMacroToolBar(), nullptr);
    EXPECT_TRUE(frame.GetMacroToolBar()->isVisible());
    EXPECT_FALSE(record->isEnabled());

    // Level = 5 is sent while recording, Level = 99 during the pause and Level = 7 after resuming,
    // so the replay at the end must leave the level at 7.
    RunLevelCommand(L"Level = 5");
    pause->trigger();
    // Pause and resume are one entry whose text changes. The pointer is kept because a lookup by
    // "&Pause Recording" would not match while the recording is paused.
    EXPECT_EQ(pause->text(), "R&esume Recording");
    QAction* paused = MenuEntry(frame.GetMacroToolBar()->actions(), "Pause");
    ASSERT_NE(paused, nullptr);
    EXPECT_TRUE(paused->isChecked());
    RunLevelCommand(L"Level = 99");
    pause->trigger();
    EXPECT_EQ(pause->text(), "&Pause Recording");
    RunLevelCommand(L"Level = 7");
    Entry("&Stop Recording")->trigger();
    EXPECT_FALSE(frame.GetMacroToolBar()->isVisible());
    EXPECT_FALSE(app.GetUserMacroProject()->IsRecording());
    EXPECT_FALSE(GetCommandLogic()->IsRecording());

    // The run dialog lists the new macro in the user's module: a root runs nothing, the macro replays.
    app.gadget->level = 0;
    platform::testing::DialogDriver driver;
    // Queued before the trigger, since the step has to run while the modal dialog is open. An
    // ASSERT that fails in here leaves only this lambda, not the test.
    driver.Next([&](QDialog& dialog) {
        QTreeWidget& tree = dynamic_cast<CDlgRunMacros&>(dialog).GetTree();
        QTreeWidgetItem* module = tree.topLevelItem(1)->child(0);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->text(0).toStdWString(), app.GetUserMacroProject()->GetModuleName());
        const QList<QTreeWidgetItem*> tally = tree.findItems("Tally", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(tally.size(), 1);
        // Confirming a root brings the message and leaves the dialog open, which is why the same
        // dialog can go on to select Tally and be confirmed again.
        tree.setCurrentItem(tree.topLevelItem(1));
        platform::testing::DialogDriver::Click(dialog, IDOK);
        EXPECT_EQ(boxes.Shown().back().text, L"Can't run the selected macro.");
        tree.setCurrentItem(tally.front());
        platform::testing::DialogDriver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR,
                                                    "run-macros-in-frame.png");
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    run->trigger();
    EXPECT_EQ(app.gadget->level, 7);
}

TEST_F(FrameMenuTest, AReadOnlyMacroFileIsToldAndTheEditorOpensOnlyWhenTheOperatorGoesOn) {
    MacroApp app;
    app.SetUpHost();
    platform::testing::MessageBoxRecorder boxes;
    std::vector<QUrl> opened;
    // The replacement captures the local vector by reference, so the previous opener has to be put
    // back before the test returns.
    const LinkOpener previous = SetLinkOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    CFrameMain& frame = Frame();
    const std::filesystem::path file = app.GetUserMacroProject()->GetPath();
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // Answers are used in the order given: the first trigger gets No and opens nothing, the second
    // gets Yes and opens the file.
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    QAction* editor = Entry("&Visual Basic Editor\tAlt+F11");
    ASSERT_NE(editor, nullptr);
    editor->trigger();
    EXPECT_TRUE(opened.empty());
    editor->trigger();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Access denied");
    EXPECT_NE(boxes.Shown()[0].text.find(L" is read only."), std::wstring::npos);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0].toLocalFile().toStdString()), file);
    // Writable again before the frame closes, so nothing that runs from here on meets a read-only
    // file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    SetLinkOpener(previous);
    frame.OnClose();
}

// Notes what the tools commands tell the application, in place of acting on it.
struct ToolsApp : CMyAppClass {
    void SaveHardwareTree() override { ++saves; }
    void OnMicroscopeConfigured(bool confirmed) override { microscope.push_back(confirmed); }
    void SetExitWithoutSaving(bool exit) override { withoutSaving = exit; }
    int saves = 0;
    // A list and not a flag, so a test can see how often the call came and with which value each
    // time.
    std::vector<bool> microscope;
    bool withoutSaving = false;
};

TEST_F(FrameMenuTest, TheToolsEntriesSayWhatIsNotAvailableYet) {
    // As before the dialogs' library registered its makers.
    for (const UINT id : {394u, 782u, 164u})
        CDialogMakers::Register(id, {});
    ToolsApp app;
    platform::testing::MessageBoxRecorder boxes;
    CFrameMain& frame = Frame();
    for (const char* text : {"Objective... \tCtrl+J", "&Microscope... \tCtrl+M", "S&tains... \tCtrl+T"}) {
        QAction* entry = Entry(QString::fromUtf8(text));
        ASSERT_NE(entry, nullptr) << text;
        entry->trigger();
        ASSERT_FALSE(boxes.Shown().empty()) << text;
        EXPECT_NE(boxes.Shown().back().text.find(L" is not available yet."), std::wstring::npos) << text;
    }
    // The message quotes the entry's label without its key: "Objective... \tCtrl+J" appears as
    // "Objective...".
    EXPECT_EQ(boxes.Shown()[0].text, L"\"Objective...\" is not available yet.");
    EXPECT_EQ(boxes.Shown().size(), 3u);
    // The keys reach the same commands.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_J, Qt::CTRL | Qt::Key_M, Qt::CTRL | Qt::Key_T})
        QTest::keyClick(&frame, key.key(), key.keyboardModifiers());
    // Three boxes came from the entries and one more from each of the three keys.
    EXPECT_EQ(boxes.Shown().size(), 6u);
    // These commands do not go through the fixture's action rows, so no id is noted.
    EXPECT_TRUE(m_ran.empty());
    EXPECT_EQ(app.saves, 0);
}

TEST_F(FrameMenuTest, TheToolsDialogsRunOnceTheirMakersAreRegistered) {
    ToolsApp app;
    platform::testing::DialogRecorder dialogs;
    platform::testing::MessageBoxRecorder boxes;
    // With a maker registered the commands go on to their dialogs and no longer report them as not
    // available; the outcome of each dialog comes from the answers queued in the recorder.
    for (const UINT id : {394u, 782u, 164u, 523u})
        CDialogMakers::Register(id,
                                [](const platform::DialogRequest&) { return std::make_unique<QDialog>(); });
    CFrameMain& frame = Frame();
    // New and Open offer themselves, as they do in the program.
    m_enabled = true;
    // The objective dialog twice leaves one, placed at (50, 170).
    QPointer<QWidget> first = new QWidget, second = new QWidget;
    // Each answer hands the frame the window of a modeless dialog. QPointer turns null when its
    // widget is deleted, which is how the test sees the first window go once the second arrives.
    dialogs.Answer(platform::DialogAnswer{IDOK, {}, {}, 0, 0, 0, {}, platform::HandleOf(first)});
    dialogs.Answer(platform::DialogAnswer{IDOK, {}, {}, 0, 0, 0, {}, platform::HandleOf(second)});
    Entry("Objective... \tCtrl+J")->trigger();
    Entry("Objective... \tCtrl+J")->trigger();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->pos(), QPoint(50, 170));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(dialogs.Asked()[0].kind, platform::DialogRequest::Kind::Modeless);

    // Stains confirmed save the hardware tree; the microscope tells whether it was confirmed.
    dialogs.AnswerRecord({});
    // One answer is queued for two triggers: the first is confirmed, the second finds no answer
    // and counts as cancelled. The saves therefore stop at 1, and the microscope below reports
    // true, then false.
    Entry("S&tains... \tCtrl+T")->trigger();
    Entry("S&tains... \tCtrl+T")->trigger();
    EXPECT_EQ(app.saves, 1);
    dialogs.AnswerRecord({});
    Entry("&Microscope... \tCtrl+M")->trigger();
    Entry("&Microscope... \tCtrl+M")->trigger();
    EXPECT_EQ(app.microscope, (std::vector<bool>{true, false}));
    // Index 4 is the first microscope request: the objective asked twice (0 and 1) and stains
    // twice (2 and 3) before it.
    EXPECT_EQ(dialogs.Asked()[4].id, 782u);
    EXPECT_EQ(dialogs.Asked()[4].record.at(1290), L"");

    // The template chooser leads to New or Open only when confirmed.
    dialogs.AnswerRecord({{1165, L"Own"}});
    // The queued answer goes to New, so the first Open is left without one and runs nothing; the
    // second Open has its own. That gives 35021, then 35010.
    Entry("New (Template)...")->trigger();
    Entry("Open (Template)...")->trigger();
    dialogs.AnswerRecord({{1165, L"Own"}});
    Entry("Open (Template)...")->trigger();
    EXPECT_EQ(m_ran, (std::vector<UINT>{35021, 35010}));
    EXPECT_TRUE(boxes.Shown().empty());

    Entry("Exit Quorvel Without Saving HW-Tree")->trigger();
    EXPECT_TRUE(app.withoutSaving);
    // Leaving closes the frame, which drops its surface and also destroys the modeless objective
    // window that was still open.
    EXPECT_EQ(frame.GetDescriptorSurface(), nullptr);
    EXPECT_TRUE(second.isNull());
    // The makers live in a registry shared by the whole process, so they are taken out again for
    // the tests that follow.
    for (const UINT id : {394u, 782u, 164u, 523u})
        CDialogMakers::Register(id, {});
}

TEST_F(FrameMenuTest, NewFromTemplateChoosesAmongTheTemplatesOfBothFoldersAndRunsNewOnlyWhenConfirmed) {
    using Driver = platform::testing::DialogDriver;
    RegisterDialogMakers();
    Driver driver;
    // Requests go to the real dialogs: the registered maker builds one, and the driver plays its
    // next queued step on it. The lambdas hold the driver by reference.
    driver.SetFallback([&driver](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&driver](QDialog& dialog) { return driver.Run(dialog); });
    });
    CUserEnvironment::GetInstance().Initialize(true);
    for (const CString& folder : {CAppEnvironment::GetInstance().GetTemplatesPath(),
                                  CUserEnvironment::GetInstance().GetTemplatesFolder()}) {
        // The same file name goes into both folders, so the list must show two entries that differ
        // only in their folder.
        std::filesystem::create_directories(folder.ToUtf8());
        std::ofstream(std::filesystem::path(folder.ToUtf8()) / "Own.PRT") << "x";
    }
    Frame();
    m_enabled = true;
    driver.Next([](QDialog& dialog) {
        auto& list = dynamic_cast<CDlgNewTemplateViewer&>(dialog).GetList();
        ASSERT_EQ(list.count(), 2) << "a namesake in both folders is listed twice";
        list.item(1)->setSelected(true);
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, "viewer-template-new.png");
        Driver::Click(dialog, IDOK);
    });
    // The second step belongs to Open and cancels it, so New's id stays the only one noted.
    driver.Next([](QDialog& dialog) { Driver::Click(dialog, IDCANCEL); });
    Entry("New (Template)...")->trigger();
    Entry("Open (Template)...")->trigger();
    EXPECT_EQ(m_ran, std::vector<UINT>{35021});
    CUserEnvironment::ReleaseInstance();
}

TEST_F(FrameMenuTest, TheToolsMenuEndsWithTheServicePopup) {
    CFrameMain& frame = Frame();
    QMenu* tools = nullptr;
    for (QAction* top : frame.menuBar()->actions())
        if (top->text() == "&Tools")
            tools = top->menu();
    ASSERT_NE(tools, nullptr);
    QStringList texts;
    for (QAction* entry : tools->actions())
        texts << entry->text();
    // The comparison fixes the order as well as the texts. The empty string is the separator
    // before the Service popup.
    EXPECT_EQ(texts,
              (QStringList{"Legend Info... \tCtrl+L", "Objective... \tCtrl+J", "&Microscope... \tCtrl+M",
                           "S&tains... \tCtrl+T", "Settings...", "Customize...", "", "&Service"}));
    QStringList service;
    for (QAction* entry : tools->actions().back()->menu()->actions())
        service << entry->text();
    EXPECT_EQ(service,
              (QStringList{"Show &Hardware Tree Window\tCtrl+H", "Exit Quorvel Without Saving HW-Tree",
                           "Find XY Offset (in Image)", "Determine Z Resolution (in Image)"}));
    // popup() returns at once, so events are processed after each call to let the menu appear
    // before its picture is taken.
    tools->popup(frame.mapToGlobal(QPoint(120, 20)));
    QApplication::processEvents();
    tools->actions().back()->menu()->popup(frame.mapToGlobal(QPoint(330, 150)));
    QApplication::processEvents();
    platform::testing::DialogDriver::Screenshot(*tools, SHELL_FRAMES_ARTIFACT_DIR, "main-tools-menu.png");
    platform::testing::DialogDriver::Screenshot(*tools->actions().back()->menu(), SHELL_FRAMES_ARTIFACT_DIR,
                                                "main-service-menu.png");
    tools->hide();
}

TEST_F(FrameMenuTest, TutorialsOpensTheLanguagesTutorialInTheHelpOrSaysItIsMissing) {
    platform::testing::MessageBoxRecorder boxes;
    platform::testing::HelpRecorder help;
    Frame();
    // Set before the path is asked for, so the tutorial is looked for under the test's own root,
    // where it does not exist yet.
    SetFolder("VARNOK_SHARE_DIR", Root() / "share");
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    const CString file = environment.GetTutorialsPath() + environment.GetTutorialFileName();
    Entry("Tutorials")->trigger();
    EXPECT_TRUE(help.Seen().empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.rfind(L"Can't open the tutorial ", 0), 0u);
    // This creates a folder at the tutorial's path, not a file; its being there is enough for the
    // command to ask for the help.
    std::filesystem::create_directories(file.ToUtf8());
    Entry("Tutorials")->trigger();
    ASSERT_EQ(help.Seen().size(), 1u);
    EXPECT_EQ(help.Seen()[0].kind, platform::HelpRequest::Kind::File);
    EXPECT_EQ(help.Seen()[0].command, platform::HelpRequest::Command::Contents);
    EXPECT_EQ(help.Seen()[0].file, file.Str());
    // Still the one box from the first attempt: the successful one adds none.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(FrameMenuTest, TheTestCommandsTellThatNoViewerIsOpenAndAskForTheTestHelpPage) {
    platform::testing::MessageBoxRecorder boxes;
    platform::testing::HelpRecorder help;
    CFrameMain& frame = Frame();
    // The commands are sent by id, so the test does not depend on a menu entry for them.
    frame.OnCommand(CFrameMain::kCommandNoViewerTest);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"No viewer open. Please press single or continuous scan button.");
    frame.OnCommand(CFrameMain::kCommandHelpTest);
    ASSERT_FALSE(help.Seen().empty());
    EXPECT_EQ(help.Seen().back().kind, platform::HelpRequest::Kind::Context);
    EXPECT_EQ(help.Seen().back().contextId, 0x99999999u);
    // Without the repair-disk dialog the command says so.
    CDialogMakers::Register(861u, {});
    frame.OnCommand(CFrameMain::kCommandRepairDisk);
    EXPECT_EQ(boxes.Shown().back().text, L"\"Create Repairdisk\" is not available yet.");
}

TEST_F(FrameMenuTest, ExitClosesTheFrame) {
    CFrameMain& frame = Frame();
    Entry("E&xit")->trigger();
    // The fixture still owns the frame object after it closed, so its state can be read here;
    // TearDown() deletes it.
    EXPECT_EQ(frame.GetDescriptorSurface(), nullptr);
    EXPECT_FALSE(frame.isVisible());
}

} // namespace
