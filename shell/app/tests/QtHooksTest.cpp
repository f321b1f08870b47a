#include "shell/app/QtHooks.h"

#include "platform/UiHooks.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QTextBrowser>
#include <fstream>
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

} // namespace
