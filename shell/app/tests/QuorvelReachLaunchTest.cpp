// The real program on the simulated instrument, operated only through its windows: every command id it
// defines is found where a person finds it (a bar of the main window, a strip of the image window, a
// menu entry, a key, or the button pool through Customize) and is invoked from there once, except the
// entries found only in the pool, which a person first puts on a bar. The list goes among the build's
// artifacts as a table.

#include "commands/actions/GuiActionRows.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"
#include "workspace/core/ButtonPool.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using namespace quorvel_testing;

constexpr const char* kMain = "QMainWindow";
constexpr const char* kTitle = "Quorvel";
constexpr const char* kTree = "QTreeWidget";

// The ids this inventory does not reach from a place a person sees.
const std::set<UINT> kStillWithoutPath = {
    // Reached by a person, but not yet through this inventory, which opens no modal panel and no
    // button of the instrument panel: the Acquire menu's series-scan, time-series and sequential-scan
    // panels, and the instrument panel's Z.In and UndoZ.
    35078, 35053, 35125, 35074, 35126,
    // Without a user path:
    35059, // the scan-phase panel
    35117, // the extended-dynamics signal panel
    35118, // the point region of interest
    35114, // the time-lapse dialog
    35115, // the bleach dialog
    35123, // the expansion panel
    35310, // the new window of an experiment, reached as the Window menu's own command
    35319, // the viewer options
    35320, // the viewer preferences
    35330, // the progress view, shown only by the main frame's notices
};

// The menu entries and keys that stand for a command id.
struct SMenuPath {
    UINT id;
    const char* path; // a menu path, or empty for a key
    const char* key;
};
const SMenuPath kMenuPaths[] = {
    {35087, "Acquire/XY Stage...", ""},
    {35105, "Acquire/Scan Field Rotation...", ""},
    {35021, "File/New...", ""},
    {35010, "File/Open...", ""},
    {35023, "File/Save", ""},
    {35316, "File/Save As...", ""},
    {35024, "File/Save All", ""},
    {35307, "File/Print Preview", ""},
    {35007, "", "Ctrl+B"},
};

// Texts that tell a person the command is not there after all.
const char* const kNotThere[] = {"not available", "not implemented", "not yet", "placeholder"};

struct SReach {
    std::string source;
    std::string path;
    bool invoked = false;
    std::string result;
};

std::string IdText(UINT id) {
    return std::to_string(id);
}

class QuorvelReachLaunchTest : public QuorvelLaunchTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& name) {
        quorvel_testing::Picture(m_driver, windowClass, title, name);
    }
    bool TreeHas(const std::string& start) {
        const DriverAnswer shown = m_driver.Text(kMain, kTitle, kTree);
        return std::any_of(shown.fields.begin(), shown.fields.end(),
                           [&](const std::string& entry) { return entry.rfind(start, 0) == 0; });
    }
    // The windows shown now, as "class|title".
    std::set<std::string> Windows() {
        std::set<std::string> shown;
        const DriverAnswer listed = m_driver.Windows();
        for (size_t i = 0; i + 2 < listed.fields.size(); i += 3)
            shown.insert(listed.fields[i] + "|" + listed.fields[i + 1]);
        return shown;
    }
    // What the invocation brought up: each new window's title and texts. A dialog is dismissed as a
    // person dismisses it; a panel stays.
    std::string Outcome(std::set<std::string>& before) {
        std::string outcome;
        // A window may come a moment after the click: the list is read a few times.
        for (int settle = 0; settle < 3; ++settle) {
            for (const std::string& window : Windows()) {
                if (before.count(window) != 0)
                    continue;
                const std::string windowClass = window.substr(0, window.find('|'));
                const std::string title = window.substr(window.find('|') + 1);
                std::string texts;
                const DriverAnswer widgets = m_driver.Widgets(windowClass, title);
                for (size_t i = 2; i < widgets.fields.size(); i += 3)
                    if (!widgets.fields[i].empty())
                        texts += " " + widgets.fields[i];
                outcome += (outcome.empty() ? "" : "; ") + ("'" + title + "'") + texts;
                if (windowClass.find("Dialog") != std::string::npos ||
                    windowClass.find("MessageBox") != std::string::npos || windowClass == "QMenu") {
                    m_driver.Key({"Escape"});
                    m_driver.Gone(windowClass, title, std::chrono::seconds(10));
                } else {
                    before.insert(window);
                }
            }
        }
        return outcome.empty() ? "no window" : outcome;
    }

    UiDriverClient m_driver;
};

TEST_F(QuorvelReachLaunchTest, EveryCommandIdHasAUserPathAndIsInvokedFromIt) {
    std::map<UINT, SReach> reach;
    for (const SGuiActionRow& row : GuiActionRows())
        reach[row.id].source = "GUI action";
    for (const CDescriptorControl* entry : CButtonPool::Get().GetGroup(CButtonPool::kAllGroups)) {
        std::string& source = reach[entry->GetCommandId()].source;
        source += source.empty() ? "pool" : ", pool";
    }

    InstallStore();
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("reach", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    Picture(kMain, kTitle, "reach-1-first-start");

    const auto onBar = [&](UINT id) {
        return bool(m_driver.Enabled(kMain, kTitle, "#command" + IdText(id)));
    };
    for (auto& [id, row] : reach)
        if (onBar(id))
            row.path = "main window bar";

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/XY Stage..."));
    // The simulated instrument has no XY stage: the panel says so once, then shows its pages.
    ASSERT_TRUE(m_driver.Wait("QDialog", "Stage"));
    ASSERT_TRUE(m_driver.Click("QDialog", "Stage", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Wait("QWidget", "Stage Control"));
    Picture("QWidget", "Stage Control", "reach-2-xy-stage");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan Field Rotation..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Scan Field Rotation"));
    Picture("QDialog", "Scan Field Rotation", "reach-2-scan-field-rotation");
    ASSERT_TRUE(m_driver.Click("QDialog", "Scan Field Rotation", "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Scan Field Rotation"));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return TreeHas("Experiment1"); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return TreeHas("Image001"); }));
    // The image window comes with the shipped template's strips.
    ASSERT_TRUE(Eventually([&] { return onBar(35038) && onBar(35062); }));
    Picture(kMain, kTitle, "reach-3-image-window");
    for (auto& [id, row] : reach)
        if (row.path.empty() && onBar(id))
            row.path = "image window strip";
    for (const SMenuPath& menu : kMenuPaths)
        if (reach[menu.id].path.empty() || reach[menu.id].path == "main window bar")
            reach[menu.id].path =
                *menu.path != '\0' ? std::string("menu ") + menu.path : std::string("key ") + menu.key;
    for (auto& [id, row] : reach)
        if (row.path.empty() && CButtonPool::Get().FindButton(id) != nullptr)
            row.path = "Tools > Customize... > Commands > All Commands: " +
                       CButtonPool::Get().FindButton(id)->GetHelpText().ToUtf8();

    // Each is invoked once from where a person finds it; a toggle is let go again. A new experiment
    // comes last: with it active, the scanned one could no longer be saved.
    std::vector<UINT> order;
    for (const auto& [id, row] : reach)
        if (id != kGuiActionFileNew)
            order.push_back(id);
    order.push_back(kGuiActionFileNew);
    std::set<std::string> shown = Windows();
    for (const UINT id : order) {
        SReach& row = reach[id];
        SCOPED_TRACE(id);
        const bool button = row.path == "main window bar" || row.path == "image window strip";
        if (button) {
            const auto record = CButtonPool::Get().GetRecordById(id);
            const int presses = record && record->type != 0 ? 2 : 1;
            for (int press = 0; press < presses && onBar(id); ++press) {
                row.invoked = bool(m_driver.Click(kMain, kTitle, "#command" + IdText(id)));
                row.result += (row.result.empty() ? "" : " / ") + Outcome(shown);
            }
        } else if (row.path.rfind("menu ", 0) == 0) {
            const DriverAnswer chosen = m_driver.Menu(kMain, kTitle, row.path.substr(5));
            row.invoked = bool(chosen);
            row.result = chosen ? Outcome(shown) : chosen.error;
        } else if (row.path.rfind("key ", 0) == 0) {
            row.invoked = bool(m_driver.Key({row.path.substr(4)}));
            row.result = Outcome(shown);
        }
    }

    const fs::path table = fs::path(QUORVEL_ARTIFACT_DIR) / "command-reach.tsv";
    std::ofstream out(table, std::ios::trunc);
    out << "id\tdefined by\tuser path\tinvoked\twhat came of it\n";
    std::vector<UINT> withoutPath, listedButReached, notThere;
    for (const auto& [id, row] : reach) {
        out << id << '\t' << row.source << '\t' << (row.path.empty() ? "none" : row.path) << '\t'
            << (row.invoked ? "yes" : "no") << '\t' << row.result << '\n';
        const bool listed = kStillWithoutPath.count(id) != 0;
        if (row.path.empty() && !listed)
            withoutPath.push_back(id);
        if (!row.path.empty() && listed)
            listedButReached.push_back(id);
        for (const char* text : kNotThere)
            if (row.result.find(text) != std::string::npos)
                notThere.push_back(id);
    }
    out.close();
    EXPECT_TRUE(withoutPath.empty()) << ::testing::PrintToString(withoutPath) << " have no user path, see "
                                     << table;
    EXPECT_TRUE(listedButReached.empty())
        << ::testing::PrintToString(listedButReached) << " are reached now: take them off the list";
    EXPECT_TRUE(notThere.empty()) << ::testing::PrintToString(notThere) << " answer that they are not there";
    for (const auto& [id, row] : reach) {
        if (row.path.rfind("Tools", 0) != 0 && !row.path.empty()) {
            EXPECT_TRUE(row.invoked) << id << " from " << row.path;
        }
    }

    // The experiments the commands made are not kept.
    program.Terminate();
    while (m_driver.Wait("QDialog", "Quorvel - Question", std::chrono::seconds(10)))
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
    EXPECT_EQ(program.ExitCode(), 0);
}

} // namespace
