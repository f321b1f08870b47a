/*
 * Drives the help browser from the outside, through the main window's menu, keys and context
 * numbers, and checks which page opens. The first two tests install the Qt hooks, build a main
 * window, send it a command and then look for a visible CHelpBrowser among the application's
 * top-level widgets. They judge the outcome by the file name of the page shown and, where two help
 * files use the same name, by the page's text. The last test calls a browser directly, without
 * hooks or main window.
 */
#include "shell/app/HelpBrowser.h"

#include "automation/core/AppEnvironment.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/QtTestApp.h"
#include "shell/app/QtHooks.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/frames/tests/ShownMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HelpBrowserTest : public platform::testing::WidgetsTest {
protected:
    // The main window goes first, then the browsers still found among the top-level widgets,
    // hidden ones included, so none reaches the next test. The base class's TearDown comes last.
    void TearDown() override {
        m_frame.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (dynamic_cast<CHelpBrowser*>(widget) != nullptr)
                delete widget;
        RemoveQtHooks();
        CCommandManager::SetTableRows({});
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    // Skips a closed browser even if its object still exists; null means that none is on screen.
    static CHelpBrowser* ShownHelp() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* help = dynamic_cast<CHelpBrowser*>(widget); help != nullptr && help->isVisible())
                return help;
        return nullptr;
    }

    // The folder is dropped, so toc.html of the user help and toc.html of the macro help give the
    // same answer.
    static QString Page(const CHelpBrowser& help) {
        return QFileInfo(help.GetPages()->source().toLocalFile()).fileName();
    }

    std::unique_ptr<CFrameMain> m_frame;
};

TEST_F(HelpBrowserTest, TheHelpMenuShowsTheUserHelpsLocalPagesInTheRunningMainWindow) {
    InstallQtHooks(std::nullopt);
    m_frame = ShownMainFrame(Root());
    ASSERT_NE(m_frame, nullptr);
    const QList<QAction*> menus = m_frame->menuBar()->actions();
    QAction* contents = MenuEntry(menus, "&Contents");
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    CHelpBrowser* help = ShownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Page(*help), "toc.html");
    EXPECT_TRUE(help->GetPages()->toPlainText().contains("Quorvel Help"));
    // Saving a picture does not create its folder, so the folder is made first.
    QDir().mkpath(QUORVEL_ARTIFACT_DIR);
    EXPECT_TRUE(help->grab().save(QString(QUORVEL_ARTIFACT_DIR) + "/main-help.png"));

    // Links lead to the folder's own pages only.
    help->GetPages()->setSource(QUrl("buttonbars.html"), QTextDocument::HtmlResource);
    EXPECT_EQ(Page(*help), "buttonbars.html");
    for (const QUrl& outside : {QUrl("http://127.0.0.1/index.html"), QUrl::fromLocalFile("/etc/passwd"),
                                QUrl("../../../ERROR.TXT")}) {
        help->GetPages()->setSource(outside, QTextDocument::HtmlResource);
        EXPECT_EQ(Page(*help), "buttonbars.html") << outside.toString().toStdString();
    }

    MenuEntry(menus, "Index...")->trigger();
    EXPECT_EQ(Page(*help), "index.html");
    MenuEntry(menus, "&Search...")->trigger();
    EXPECT_EQ(Page(*help), "toc.html");
    // The context of a pool button opens its page; one the map lacks, the contents.
    m_frame->ShowHelpContext(35014);
    EXPECT_EQ(Page(*help), "panels.html");
    m_frame->ShowHelpContext(1);
    EXPECT_EQ(Page(*help), "toc.html");
    // The menu entries and contexts above reused the first window instead of opening others.
    EXPECT_EQ(ShownHelp(), help);

    // Only English help is shipped: the other languages cannot be chosen.
    m_frame->UpdateCommandStates();
    EXPECT_TRUE(MenuEntry(menus, "English")->isEnabled());
    EXPECT_TRUE(MenuEntry(menus, "English")->isChecked());
    EXPECT_FALSE(MenuEntry(menus, "German")->isEnabled());
}

TEST_F(HelpBrowserTest, TheHelpKeyOpensTheContentsAndTheMacroHelpKeyItsOwnFile) {
    InstallQtHooks(std::nullopt);
    platform::HelpRequest asked;
    // Setting an empty handler hands back the installed one, which the recorder below then calls,
    // so the request is noted and the browser still opens. This has to follow InstallQtHooks.
    const platform::HelpHandler shell = platform::SetHelpHandler({});
    platform::SetHelpHandler([&asked, shell](const platform::HelpRequest& request) {
        asked = request;
        shell(request);
    });
    m_frame = ShownMainFrame(Root());
    ASSERT_NE(m_frame, nullptr);
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    QTest::keyClick(m_frame.get(), Qt::Key_F1);
    CHelpBrowser* help = ShownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Page(*help), "toc.html");
    // With this browser closed, ShownHelp below can only find one that the second key brought up.
    help->close();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    QTest::keyClick(m_frame.get(), Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(asked.kind, platform::HelpRequest::Kind::File);
    EXPECT_EQ(asked.command, platform::HelpRequest::Command::Contents);
    EXPECT_TRUE(QString::fromStdWString(asked.file).endsWith("InterfaceHelp.CHM"));
    // The shipped macro help opens at its own contents.
    help = ShownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Page(*help), "toc.html");
    EXPECT_TRUE(help->GetPages()->toPlainText().contains("Quorvel Macro Interface"));
}

TEST_F(HelpBrowserTest, AMissingHelpFileOpensNothing) {
    // Lives on the stack, so it is gone before TearDown deletes the browsers it finds.
    CHelpBrowser help;
    EXPECT_FALSE(help.Show(QString::fromStdString((Root() / "UserHelpGerman.CHM").string()),
                           platform::HelpRequest::Command::Contents));
    EXPECT_TRUE(help.GetPages()->source().isEmpty());
}

} // namespace
