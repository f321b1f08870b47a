#include "Applications/core/App_HelpTipMap.h"

#include "foundation/gui/CursorProbe.h"
#include "platform/testing/QtTestApp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A root window at (100, 100) with the cursor and the window under it as the test places them.
class HelpTipMapTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_root = std::make_unique<QWidget>();
        m_root->setGeometry(100, 100, 300, 200);
        m_root->show();
        m_previous = SetCursorProbe({[this] { return m_cursor; }, [this](POINT) { return m_under; }});
        m_map.SetRootWindow(m_root.get(), {L"", L""});
    }
    void TearDown() override {
        SetCursorProbe(m_previous);
        WidgetsTest::TearDown();
    }
    QWidget* Child(QWidget* parent, QRect geometry) {
        auto* child = new QWidget(parent);
        child->setGeometry(geometry);
        child->show();
        return child;
    }
    // The record at a point of the root window's client area.
    SHelpRecord At(int x, int y, QWidget* under = nullptr) {
        m_cursor = POINT{100 + x, 100 + y};
        m_under = under ? under : m_root.get();
        SHelpRecord record{L"none", L""};
        EXPECT_TRUE(m_map.GetRecordAtCursor(record));
        return record;
    }

    std::unique_ptr<QWidget> m_root;
    CApp_HelpTipMap m_map;
    POINT m_cursor{0, 0};
    QWidget* m_under = nullptr;
    SCursorProbe m_previous;
};

TEST_F(HelpTipMapTest, TheSmallestRegisteredWindowUnderTheCursorWinsAndOfEqualOnesTheLater) {
    QWidget* large = Child(m_root.get(), QRect(0, 0, 200, 150));
    QWidget* small = Child(m_root.get(), QRect(10, 10, 50, 40));
    QWidget* twin = Child(m_root.get(), QRect(20, 20, 50, 40));
    ASSERT_TRUE(m_map.AddWindow(large, {L"Large", L""}));
    ASSERT_TRUE(m_map.AddWindow(small, {L"Small", L""}));
    EXPECT_EQ(At(30, 30).m_caption, CString(L"Small"));
    ASSERT_TRUE(m_map.AddWindow(twin, {L"Twin", L""}));
    EXPECT_EQ(At(30, 30).m_caption, CString(L"Twin"));
    EXPECT_EQ(At(150, 100).m_caption, CString(L"Large"));
    // An unregistered part of the root gives the root's (empty) record.
    EXPECT_TRUE(At(250, 180).IsEmpty());
}

TEST_F(HelpTipMapTest, EmptyRecordsAndWindowsOutsideTheRootAreRefused) {
    QWidget* control = Child(m_root.get(), QRect(0, 0, 50, 50));
    EXPECT_FALSE(m_map.AddWindow(control, {L"", L""}));
    QWidget outside;
    QWidget* stranger = Child(&outside, QRect(0, 0, 50, 50));
    EXPECT_FALSE(m_map.AddWindow(stranger, {L"Stranger", L""}));
    // A control inside an unregistered panel is found through the panel's node.
    QWidget* panel = Child(m_root.get(), QRect(100, 0, 150, 150));
    QWidget* inner = Child(panel, QRect(10, 10, 40, 40));
    ASSERT_TRUE(m_map.AddWindow(inner, {L"Inner", L"text"}));
    EXPECT_EQ(At(120, 20, inner), (SHelpRecord{L"Inner", L"text"}));
    EXPECT_TRUE(At(200, 100, panel).IsEmpty());
    // Outside the root window there is no answer.
    m_under = stranger;
    SHelpRecord record;
    EXPECT_FALSE(m_map.GetRecordAtCursor(record));
}

// A tab bar answers with the record of the tab under the cursor where the bar shows it now: tabs that
// moved after the records were given answer each with its own.
TEST_F(HelpTipMapTest, EachTabAnswersWithItsOwnRecordWhereverItsBarLaysItOutAndGoneWindowsArePurged) {
    auto* tabs = new QTabBar(m_root.get());
    for (const char* text : {"Lo", "Up", "Adv"})
        tabs->addTab(QString::fromLatin1(text));
    tabs->setExpanding(false);
    tabs->setGeometry(0, 0, 300, 40);
    tabs->show();
    ASSERT_TRUE(m_map.AddTabBar(tabs, {{L"Lo", L"low"}, {L"Up", L"up"}, {L"Adv", L"method"}}));
    const QRect before = tabs->tabRect(2);
    // The first tab's caption grows: the others move along.
    tabs->setTabText(0, QStringLiteral("Lo, now read in full"));
    ASSERT_GT(tabs->tabRect(2).center().x(), before.right());
    ASSERT_LT(tabs->tabRect(2).right(), tabs->width());
    const auto atTab = [&](int index) {
        const QPoint middle = tabs->mapTo(m_root.get(), tabs->tabRect(index).center());
        return At(middle.x(), middle.y(), tabs);
    };
    EXPECT_EQ(atTab(0), (SHelpRecord{L"Lo", L"low"}));
    EXPECT_EQ(atTab(2), (SHelpRecord{L"Adv", L"method"}));
    EXPECT_EQ(atTab(1).m_text, CString(L"up"));
    EXPECT_FALSE(m_map.AddTabBar(tabs, {}));
    QWidget* button = Child(m_root.get(), QRect(0, 100, 50, 50));
    ASSERT_TRUE(m_map.AddWindow(button, {L"Button", L""}));
    delete button;
    EXPECT_TRUE(At(10, 110).IsEmpty());
    m_map.RemoveWindow(tabs);
    EXPECT_TRUE(At(10, 10).IsEmpty());
}

// The tip names the control by what a person reads on it now, whatever caption it was registered with:
// a button whose caption changed, a label, a group's title, an owner-drawn button's painted caption.
TEST_F(HelpTipMapTest, TheTipNamesTheControlAsItReads) {
    auto* button = new QPushButton(QStringLiteral("&Next"), m_root.get());
    auto* check = new QCheckBox(QStringLiteral("Rescale && Clip"), m_root.get());
    auto* label = new QLabel(QStringLiteral("Kernel Size"), m_root.get());
    auto* group = new QGroupBox(QStringLiteral("Type of PSF"), m_root.get());
    QWidget* painted = Child(m_root.get(), QRect(0, 0, 10, 10));
    painted->setAccessibleName(QStringLiteral("Generate PSF"));
    QWidget* plain = Child(m_root.get(), QRect(0, 0, 10, 10));
    const std::vector<std::pair<QWidget*, CString>> cases{
        {button, L"Run"},        {check, L"Rescale & Clip"}, {label, L"Kernel Size"},
        {group, L"Type of PSF"}, {painted, L"Generate PSF"}, {plain, L"Key Caption"}};
    int y = 0;
    for (const auto& [control, expected] : cases) {
        control->setGeometry(10, y, 100, 20);
        control->show();
        ASSERT_TRUE(m_map.AddWindow(control, {L"Key Caption", L"What it does."}));
        y += 30;
    }
    button->setText(QStringLiteral("Run"));
    y = 0;
    for (const auto& [control, expected] : cases) {
        const SHelpRecord record = At(50, y + 10, control);
        EXPECT_EQ(std::wstring(record.m_caption.GetString()), std::wstring(expected.GetString()))
            << control->metaObject()->className();
        EXPECT_EQ(std::wstring(record.m_text.GetString()), L"What it does.");
        y += 30;
    }
}

// The window found tells whether it is greyed, by its own state or by the form it lies in.
TEST_F(HelpTipMapTest, TheRecordTellsWhetherTheWindowUnderTheCursorIsGreyed) {
    QWidget* form = Child(m_root.get(), QRect(0, 0, 200, 150));
    QWidget* button = Child(form, QRect(10, 10, 50, 40));
    ASSERT_TRUE(m_map.AddWindow(button, {L"Apply", L"Runs the operation"}));
    const auto greyedAt = [this](int x, int y) {
        m_cursor = POINT{100 + x, 100 + y};
        m_under = m_root.get();
        SHelpRecord record;
        bool greyed = true;
        EXPECT_TRUE(m_map.GetRecordAtCursor(record, &greyed));
        return greyed;
    };
    EXPECT_FALSE(greyedAt(20, 20));
    button->setEnabled(false);
    EXPECT_TRUE(greyedAt(20, 20));
    button->setEnabled(true);
    form->setEnabled(false);
    EXPECT_TRUE(greyedAt(20, 20));
    EXPECT_EQ(At(20, 20).m_caption, CString(L"Apply"));
    // Beside the button lies the root, which is not greyed.
    EXPECT_FALSE(greyedAt(250, 20));
}

} // namespace
