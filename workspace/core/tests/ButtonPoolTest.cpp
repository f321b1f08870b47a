/*
 * Checks the pool of button entries against the string table, the picture lookup and real widgets.
 * A pool made on its own is empty until Build() runs, while a workspace hands out one already
 * filled. Entries are found by command id, and CreateButtonWindow gives an entry a live button
 * under a parent widget. The pool then answers GetButtonPoint from that button, so the later tests
 * follow the button's lifetime: replaced, deleted with the entries, or destroyed with its parent.
 */
#include "workspace/core/ButtonPool.h"
#include "workspace/core/ButtonStrings.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"

#include "controls/Button.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/testing/QtTestApp.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ButtonPoolTest : public platform::testing::WidgetsTest {};

TEST_F(ButtonPoolTest, EveryEntryTakesItsTextsFromTheStringTable) {
    CSurfaceData data;
    // The workspace is given a pointer to data, so data is declared first and destroyed last.
    CDescriptorSurface workspace(&data);
    const CButtonPool& pool = workspace.GetButtonPool();
    const auto all = pool.GetGroup(CButtonPool::kAllGroups);
    // A fatal check: with an empty group the loop below would pass without comparing anything.
    ASSERT_EQ(all.size(), 78u);
    for (const CDescriptorControl* entry : all) {
        const auto texts = LoadButtonTexts(entry->GetCommandId());
        ASSERT_TRUE(texts.has_value()) << entry->GetCommandId();
        // Equality alone would also hold if the entry and the table were both blank, so the
        // caption must have text as well.
        EXPECT_FALSE(entry->GetText().IsEmpty()) << entry->GetCommandId();
        EXPECT_EQ(entry->GetText(), texts->caption);
        EXPECT_EQ(entry->GetSubText(), texts->subCaption);
        EXPECT_EQ(entry->GetHelpText(), texts->toolTip);
    }
    struct Case {
        UINT id;
        const wchar_t* caption;
        const wchar_t* subCaption;
        const wchar_t* toolTip;
    };
    // The loop above shows that pool and table agree, not what they say; these rows pin the words.
    // 35049 has a different caption and sub-caption, Play and Stop, so exchanging the two would
    // show.
    for (const Case& c : {Case{35008, L"Origi", L"Origi", L"Undo projection and topography image"},
                          Case{35049, L"Play", L"Stop", L"Start / stop displaying images as movie"},
                          Case{35131, L"Scale", L"Scale", L"Create a scalebar"}}) {
        const CDescriptorControl* entry = pool.FindButton(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->GetText(), CString(c.caption));
        EXPECT_EQ(entry->GetSubText(), CString(c.subCaption));
        EXPECT_EQ(entry->GetHelpText(), CString(c.toolTip));
    }
    // Ids that send no pool button have no texts: the phase panel's, the window menu's.
    EXPECT_FALSE(LoadButtonTexts(35059).has_value());
    EXPECT_FALSE(LoadButtonTexts(35310).has_value());
}

// A bar's button of a command shows the catalogue's picture where the catalogue lists the command, else
// one drawn for the command; the wizards' Single and Conti show the tool bar's scan buttons' pictures.
TEST_F(ButtonPoolTest, ACommandsPictureIsTheSameOnEveryBar) {
    struct Case {
        UINT command;
        UINT picture;
    };
    // The first four commands map to a picture with another number, the last three to the picture
    // numbered like the command itself.
    for (const Case& c : {Case{35060, 693}, Case{35033, 772}, Case{35001, 36400}, Case{35003, 36402},
                          Case{36401, 36401}, Case{35007, 35007}, Case{35108, 35108}}) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CButtonPool::PictureOf(c.command), c.picture);
    }
    // Together with the rows above this fixes 36400 and 36402 as their own pictures: 35001 gives
    // 36400, and so must 36400.
    EXPECT_EQ(CButtonPool::PictureOf(35001), CButtonPool::PictureOf(36400));
    EXPECT_EQ(CButtonPool::PictureOf(35003), CButtonPool::PictureOf(36402));
}

// Lookups before Build() must fail softly: null, no record, an empty group, and {0, 0} for the
// point.
TEST_F(ButtonPoolTest, AnUnbuiltPoolKnowsNoButton) {
    CButtonPool pool;
    EXPECT_EQ(pool.FindButton(35021), nullptr);
    EXPECT_FALSE(pool.GetRecordById(35021).has_value());
    EXPECT_TRUE(pool.GetGroup(CButtonPool::kAllGroups).empty());
    QWidget parent;
    EXPECT_EQ(pool.CreateButtonWindow(35021, &parent, {0, 0}), nullptr);
    EXPECT_EQ(pool.GetButtonPoint(35021), (POINT{0, 0}));
}

TEST_F(ButtonPoolTest, AnEntrysButtonTellsWhereADragFromItWasLetGo) {
    QWidget view;
    view.setGeometry(40, 30, 300, 200);
    view.show();
    CButtonPool pool;
    pool.Build();
    EXPECT_EQ(pool.GetButtonPoint(35021), (POINT{0, 0}));

    // {60, 10} is the place within the view; the 48 by 48 size comes from the pool.
    CLButton* button = pool.CreateButtonWindow(35021, &view, {60, 10});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), &view);
    EXPECT_EQ(button->geometry(), QRect(60, 10, 48, 48));
    EXPECT_EQ(button->GetId(), 35021u);
    EXPECT_TRUE(button->isVisible());

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // Let go outside the button, where a bar could take the entry.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 120));
    // The release point is relative to the button, the stored one is in screen coordinates. With
    // the view at (40, 30) and the button at (60, 10) in it, (200, 120) becomes (300, 160).
    const QPoint released = button->mapToGlobal(QPoint(200, 120));
    EXPECT_EQ(pool.GetButtonPoint(35021), (POINT{released.x(), released.y()}));
    EXPECT_EQ(pool.GetButtonPoint(35023), (POINT{0, 0}));

    // A new button of the entry replaces the old one; deleting the entries takes their buttons.
    QPointer<CLButton> first = button;
    // QPointer turns null when its widget is destroyed, so the old button must be gone by the time
    // the call returns, not at some later event.
    CLButton* second = pool.CreateButtonWindow(35021, &view, {0, 0});
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first.isNull());
    QPointer<CLButton> last = second;
    pool.DeleteButtons();
    EXPECT_TRUE(last.isNull());
    EXPECT_EQ(pool.FindButton(35021), nullptr);
}

// The view deletes its child button while the pool and its entry live on. The entry must notice
// this, as GetButtonPoint would otherwise reach into a destroyed widget.
TEST_F(ButtonPoolTest, AButtonGoneWithItsViewReportsNoPoint) {
    CButtonPool pool;
    pool.Build();
    {
        QWidget view;
        ASSERT_NE(pool.CreateButtonWindow(35010, &view, {0, 0}), nullptr);
    }
    EXPECT_EQ(pool.GetButtonPoint(35010), (POINT{0, 0}));
}

} // namespace
