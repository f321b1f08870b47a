#include "shell/app/QtHooks.h"

#include "platform/UiHooks.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/QuorvelMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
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
        WidgetsTest::TearDown();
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

} // namespace
