#include "shell/app/QtHooks.h"

#include "dialogs/DialogRegistry.h"
#include "dialogs/ValueDialogs.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/QuorvelMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QColorDialog>
#include <QFontDialog>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class QtHooksTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
        RemoveQtHooks();
        // A report window never shown is never closed: it goes with its test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QTextBrowser*>(widget) != nullptr && !widget->isVisible())
                delete widget;
        WidgetsTest::TearDown();
    }
    // The step runs on the window the shell's handler shows modally, once its loop runs (the hook's way
    // onto the GUI thread may run a loop before); a window the step leaves open is closed.
    static void WhenModal(const std::function<void(QWidget&)>& step) {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, step] {
            QWidget* shown = QApplication::activeModalWidget();
            if (shown == nullptr)
                return;
            poll->deleteLater();
            poll->stop();
            step(*shown);
            if (shown->isVisible())
                shown->close();
        });
        poll->start(0);
    }
    std::string RecordedLines() const {
        std::ifstream in(Root() / "boxes.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(QtHooksTest, AReportTopicReachesTheReportWindowAndOtherTopicsFindNoHandler) {
    EXPECT_FALSE(platform::ShowHelpTopic(L"missing.xml"));
    InstallQtHooks(Root() / "boxes.txt");
    // The report cannot be read: the window says so in a box and stays hidden.
    EXPECT_TRUE(platform::ShowHelpTopic((Root() / "missing.xml").wstring()));
    EXPECT_NE(RecordedLines().find("box"), std::string::npos);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QTextBrowser*>(widget) != nullptr) {
            EXPECT_FALSE(widget->isVisible());
        }
    }
    RemoveQtHooks();
    EXPECT_FALSE(platform::ShowHelpTopic(L"missing.xml"));
}

// Shows the box through the installed handler and lets the step act on it once it is open.
int AnswerBox(UINT style, const std::function<void(CQuorvelMessageBox&)>& step) {
    QTimer::singleShot(0, [step] {
        auto* box = dynamic_cast<CQuorvelMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        step(*box);
    });
    return ShowMessageBox(L"Save the changed settings before closing?", nullptr, style);
}

std::function<void(CQuorvelMessageBox&)> Click(UINT id) {
    return [id](CQuorvelMessageBox& box) { QTest::mouseClick(box.GetButton(id), Qt::LeftButton); };
}

std::function<void(CQuorvelMessageBox&)> Press(Qt::Key key) {
    return [key](CQuorvelMessageBox& box) { QTest::keyClick(&box, key); };
}

TEST_F(QtHooksTest, TheProgramsOwnBoxAnswersWithItsButtonIdsAndKeys) {
    InstallQtHooks(std::nullopt);
    const struct {
        UINT style;
        std::function<void(CQuorvelMessageBox&)> step;
        int answer;
    } cases[] = {
        {0x884, Click(20), 20},        {0x884, Click(21), 21},        {0x884, Press(Qt::Key_N), 22},
        {0x884, Press(Qt::Key_Y), 20}, {0x884, Press(Qt::Key_C), 21}, {0x884, Press(Qt::Key_Escape), 21},
        {0x888, Click(22), 22},        {0x888, Click(21), 21},        {0x800, Press(Qt::Key_N), 22},
        {0x800, Press(Qt::Key_C), 21}, {0x800, Press(Qt::Key_O), 20}, {0x822, Press(Qt::Key_A), 21},
    };
    for (const auto& c : cases) {
        // A key the box does not know leaves it open: the window's close ends it as Cancel does.
        const auto step = c.step;
        const int answer = AnswerBox(c.style, [step](CQuorvelMessageBox& box) {
            step(box);
            if (box.isVisible())
                box.close();
        });
        EXPECT_EQ(answer, c.answer) << c.style;
    }
}

TEST_F(QtHooksTest, TheProgramsOwnBoxAsTheProgramShowsIt) {
    InstallQtHooks(std::nullopt);
    const int answer = AnswerBox(0x888, [](CQuorvelMessageBox& box) {
        QApplication::processEvents();
        QDir().mkpath(QUORVEL_ARTIFACT_DIR);
        EXPECT_TRUE(box.grab().save(QUORVEL_ARTIFACT_DIR "/message-box.png"));
        QTest::mouseClick(box.GetButton(20), Qt::LeftButton);
    });
    EXPECT_EQ(answer, 20);
}

TEST_F(QtHooksTest, TheShellsHandlerRunsTheDialogsOwnWindowOrOneMadeByIdAndAnswersItsEndCode) {
    using Driver = platform::testing::DialogDriver;
    RegisterDialogMakers();
    InstallQtHooks(std::nullopt);
    CDlgEditValues dialog;
    dialog.SetRange(0.0, 10.0);
    dialog.SetValue(1.236);
    WhenModal([&dialog](QWidget& shown) {
        EXPECT_EQ(&shown, &dialog);
        EXPECT_EQ(Driver::Text(dialog, CDlgEditValues::kItemValue), "1.24");
        Driver::Type(dialog, CDlgEditValues::kItemValue, "9.5");
        Driver::Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dialog.GetResult(), 9.5);
    WhenModal([](QWidget& shown) { Driver::Click(static_cast<QDialog&>(shown), IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    // By the id alone: the registry makes the dialog, the record goes in and comes back.
    platform::DialogRecord record{{CDlgEditValues::kItemValue, L"2"}};
    WhenModal([](QWidget& shown) {
        auto& made = static_cast<QDialog&>(shown);
        EXPECT_NE(dynamic_cast<CDlgEditValues*>(&made), nullptr);
        EXPECT_EQ(Driver::Text(made, CDlgEditValues::kItemValue), "2");
        Driver::Type(made, CDlgEditValues::kItemValue, "-3.5");
        Driver::Click(made, IDOK);
    });
    EXPECT_EQ(platform::DoModalDialog(CDlgEditValues::kId, record), IDOK);
    EXPECT_EQ(record.at(CDlgEditValues::kItemValue), L"-3.5");

    const HWND message = platform::CreateModelessDialog(CDLGInfoMessage::kId);
    QWidget* shown = platform::WidgetOf<QWidget>(message);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->close();
}

TEST_F(QtHooksTest, TheShellsColourAndFontDialogsAnswerTheChoice) {
    InstallQtHooks(std::nullopt);
    WhenModal([](QWidget& shown) {
        auto* chooser = qobject_cast<QColorDialog*>(&shown);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->currentColor(), QColor(0x56, 0x34, 0x12));
        chooser->setCurrentColor(QColor(0, 0, 255));
        chooser->accept();
    });
    COLORREF colour = 0x123456;
    EXPECT_TRUE(platform::ChooseColour(colour));
    EXPECT_EQ(colour, 0xFF0000u);

    WhenModal([](QWidget& shown) {
        auto* chooser = qobject_cast<QFontDialog*>(&shown);
        ASSERT_NE(chooser, nullptr);
        QFont font = chooser->currentFont();
        font.setItalic(true);
        font.setPixelSize(18);
        chooser->setCurrentFont(font);
        chooser->accept();
    });
    LOGFONTW font{};
    font.lfHeight = -12;
    COLORREF fontColour = 0x00FF00;
    EXPECT_TRUE(platform::ChooseFont(font, fontColour));
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_NEAR(font.lfHeight, -18, 1) << "pixels, give or take the dialog's point sizes";
    EXPECT_EQ(fontColour, 0x00FF00u);
    WhenModal([](QWidget& shown) { static_cast<QDialog&>(shown).reject(); });
    EXPECT_FALSE(platform::ChooseColour(colour));
    // The choosers' windows go with the loop's deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
