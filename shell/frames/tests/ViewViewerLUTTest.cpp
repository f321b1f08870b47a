// The LUT strip of a viewer frame and its per-channel sliders, on real image-window models and the
// real LUT catalogue.

#include "shell/views/ViewViewerLUT.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "controls/bars/MenueControl.h"
#include "dialogs/DlgLutSelect.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDColourSchemes.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDLookUpTable.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/views/ViewViewerLUTInteractor.h"

#include <QTest>
#include <gtest/gtest.h>
#include <regex>

namespace {

using documents_testing::DocumentsTest;

struct SEntry {
    BYTE red, green, blue;
    bool operator==(const SEntry&) const = default;
};

// An index outside the table fails the test with that index and gives a black entry, as the struct
// starts as zeros.
SEntry EntryOf(CNDLookUpTable& table, uint32_t index) {
    SEntry entry{};
    EXPECT_TRUE(table.GetEntryRGB(index, entry.red, entry.green, entry.blue)) << index;
    return entry;
}

// A table of n entries whose entry i reads (i, tag, 255 - i) for n of 256 or less.
std::unique_ptr<CNDLookUpTable> Ramp(uint32_t n, BYTE tag) {
    auto table = std::make_unique<CNDLookUpTable>();
    table->SetEntryCount(n);
    table->WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& entries) {
        // Entry 64 of Ramp(256, 1) reads (64, 1, 191). Red gives the index and green the table, so
        // one entry tells where it was copied from.
        for (uint32_t i = 0; i < n; ++i)
            entries.SetRGB(i, BYTE(i), tag, BYTE(255 - i));
    });
    return table;
}

class ViewViewerLUTTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
        m_parent = std::make_unique<QWidget>();
    }
    void TearDown() override {
        // The strip goes before its parent, because a Qt parent deletes its children and m_strip
        // would then delete the strip a second time.
        m_strip.reset();
        m_parent.reset();
        DocumentsTest::TearDown();
        // The queue stays set until the base class has ended the documents, so whatever they still
        // post while closing finds it.
        platform::GuiQueue::SetMain(nullptr);
    }

    CModelImageViewer& Window(uint32_t channels) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Three", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, channels}});
        // The experiment owns the window; the reference holds only as long as the experiment stays
        // open.
        CModelImageViewer& window = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        window.SelectImage(L"Three");
        return window;
    }
    // The model is set before Create, and UpdateInteractors then makes one slider for each channel
    // of the selected image. A second call replaces the strip, which ends references to the
    // earlier one. The tests pass a width of 20 for each channel and 20 for the axis.
    CViewViewerLUT& Strip(CModelImageViewer& window, int width = 80) {
        m_strip = std::make_unique<CViewViewerLUT>();
        m_strip->SetModel(&window);
        m_strip->Create(m_parent.get(), RECT{0, 0, width, 200});
        m_strip->UpdateInteractors();
        return *m_strip;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<CViewViewerLUT> m_strip;
};

TEST_F(ViewViewerLUTTest, ThreeChannelsShareTheStripBeforeTheAxisColumn) {
    CViewViewerLUT& strip = Strip(Window(3));
    EXPECT_EQ(strip.GetChannelCount(), 3);
    EXPECT_EQ(strip.GetWidth(), 80);
    // With 80 pixels for three channels and the axis each gets 20. Channel i runs from 20 * i + 2
    // to 20 * i + 18, so channel 1 gives 22 to 38; the axis has a margin on its right side only.
    const std::vector<std::pair<int, int>> columns{{2, 18}, {22, 38}, {42, 58}, {60, 78}};
    for (int i = 0; i < 4; ++i) {
        const RECT rect = strip.GetInteractorRect(i);
        EXPECT_EQ(std::make_pair(int(rect.left), int(rect.right)), columns[size_t(i)]) << i;
        EXPECT_EQ(rect.top, 2);
        EXPECT_EQ(rect.bottom, 198);
    }
    // Index 3 is the axis column; past it the rectangle is empty.
    EXPECT_EQ(strip.GetInteractorRect(4).right, 0);
    ASSERT_EQ(strip.GetInteractors().size(), 3u);
    // QRect takes width and height, not right and bottom: 38 - 22 is 16 and 198 - 2 is 196.
    EXPECT_EQ(strip.GetInteractors()[1]->geometry(), QRect(22, 2, 16, 196));
}

TEST_F(ViewViewerLUTTest, TheAxisIsSymmetricAboutTheLargerEndOfTheRange) {
    CViewViewerLUT& strip = Strip(Window(1), 40);
    CLUTInteractorPersistentData record = strip.GetInteractors()[0]->GetPersistentData();
    // The record is a copy. It has to go back into the slider, and SavePersistentData must then
    // bring it to the strip, before the axis follows: -20 to 100 becomes -100 to 100.
    record.range.Set(-20, 100, L"");
    strip.GetInteractors()[0]->SetPersistentData(record);
    strip.SavePersistentData();
    EXPECT_EQ(strip.GetAxisRange(), std::make_pair(-100.0, 100.0));
}

// The numbers of an 8-bit range: the positive ones (blue) in the upper half, right of the axis line.
TEST_F(ViewViewerLUTTest, TheAxisShowsItsHighestNumbersAtTheTopRightOfItsLine) {
    CViewViewerLUT& strip = Strip(Window(2), 60);
    CLUTInteractorPersistentData record = strip.GetInteractors()[0]->GetPersistentData();
    record.range.Set(0, 255, L"");
    strip.GetInteractors()[0]->SetPersistentData(record);
    strip.SavePersistentData();
    m_parent->show();
    const QImage picture = strip.grab().toImage();
    // With two channels the sliders are 0 and 1, so 2 is the axis column.
    const RECT column = strip.GetInteractorRect(2);
    int positive = 0, negative = 0, leftOfLine = 0;
    // The range 0 to 255 gives an axis from -255 to 255 with its zero in the middle, so the rows
    // above the middle may hold positive numbers only.
    for (int y = column.top; y < (column.top + column.bottom) / 2; ++y)
        for (int x = column.left; x < column.right; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // The wide limits also accept the blended edge pixels of smoothed digits, while grey
            // and black pass neither test.
            const bool blue = colour.blue() > 150 && colour.red() < 100;
            const bool red = colour.red() > 150 && colour.blue() < 100;
            positive += blue ? 1 : 0;
            negative += red ? 1 : 0;
            leftOfLine += (blue || red) && x <= column.left ? 1 : 0;
        }
    // More than a few stray pixels are needed, or an axis without numbers would pass the two
    // checks for zero below.
    EXPECT_GT(positive, 20);
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(leftOfLine, 0);
}

TEST_F(ViewViewerLUTTest, FewerChannelsKeepTheSettingsOfTheRemainingOnes) {
    CModelImageViewer& window = Window(3);
    CViewViewerLUT& strip = Strip(window);
    for (int i = 0; i < 3; ++i) {
        CViewViewerLUTInteractor& interactor = *strip.GetInteractors()[size_t(i)];
        // Each channel gets values of its own, 1000 to 30000, 2000 to 31000 and 3000 to 32000, so
        // a record that ends up at the wrong channel shows.
        interactor.SetLower(1000 * (i + 1));
        interactor.SetUpper(30000 + 1000 * i);
    }
    // Saved before the image changes, because UpdateInteractors sets up the remaining two sliders
    // from the strip's records.
    strip.SavePersistentData();

    CModelExperiment& experiment = *window.GetExperiment();
    AddImage(experiment, L"Two", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}});
    window.SelectImage(L"Two");
    strip.UpdateInteractors();
    ASSERT_EQ(strip.GetInteractors().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CLUTInteractorPersistentData record = strip.GetInteractors()[size_t(i)]->GetPersistentData();
        EXPECT_EQ(record.channel, i);
        EXPECT_EQ(record.windowStart, 1000 * (i + 1));
        EXPECT_EQ(record.windowEnd, 30000 + 1000 * i);
        EXPECT_EQ(strip.GetRecord(i).windowStart, 1000 * (i + 1));
    }
    // The model draws each channel with the slider's combined table.
    const CNDLUTDescription drawn = window.GetChannelLUT(1);
    ASSERT_NE(drawn.GetInteractorData(), nullptr);
    EXPECT_EQ(drawn.GetInteractorData()->windowStart, 2000);
    EXPECT_EQ(drawn.GetName(), strip.GetInteractors()[1]->GetName());
}

TEST_F(ViewViewerLUTTest, TheCombinedTableStretchesTheInsideTableOverTheWindow) {
    // The window limits count in steps of 256 for each table entry: 16384 is entry 64, 49152 is
    // entry 192 and 65536 lies just past the last entry.
    struct SCase {
        int32_t lo, hi;
        // Expected source of entry i: (table, index); 'i' inside, 'o' outside.
        std::function<std::pair<char, uint32_t>(uint32_t)> source;
    };
    const std::vector<SCase> cases{
        {16384, 49152,
         [](uint32_t i) -> std::pair<char, uint32_t> {
             // The entry just before the window already shows the first inside colour, and entry
             // 191, one before the upper limit, the last; the scaling below would give 191 only
             // index 253.
             if (i == 63)
                 return {'i', 0};
             if (i == 191)
                 return {'i', 255};
             // Stretches the 256 inside entries over the window. Entry 128 gives (32768 - 16384) *
             // 255 / 32768 = 127.5, which MulDiv rounds to 128.
             if (i >= 64 && i <= 192)
                 return {'i', uint32_t(MulDiv(int32_t(i) * 256 - 16384, 255, 32768))};
             // The two ends are taken unscaled. The formula below would give entry 255 the index
             // 254 and lose the last outside colour.
             if (i == 0 || i == 255)
                 return {'o', i};
             return {'o', uint32_t(MulDiv(255, int32_t(i), 256))};
         }},
        {0, 65536,
         [](uint32_t i) -> std::pair<char, uint32_t> {
             if (i == 0)
                 return {'i', 0};
             if (i == 255)
                 return {'i', 255};
             return {'i', uint32_t(MulDiv(int32_t(i) * 256, 255, 65536))};
         }},
        // An empty window shows the inside table's first entry, never an entry before it.
        {32768, 32768,
         [](uint32_t i) -> std::pair<char, uint32_t> {
             // Both limits fall on entry 128, so the entry before it is the place for the first
             // and the last inside colour at once, and the last one stays. Entry 128 itself shows
             // index 0, since a window without width has nothing to scale by.
             if (i == 127 || i == 128)
                 return {'i', i == 128 ? 0u : 255u};
             if (i == 0 || i == 255)
                 return {'o', i};
             return {'o', uint32_t(MulDiv(255, int32_t(i), 256))};
         }},
    };
    auto inside = Ramp(256, 1);
    auto outside = Ramp(256, 2);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.lo);
        // The target starts with tag 0, which neither source uses, so an entry that was left
        // unwritten matches nothing.
        auto target = Ramp(256, 0);
        BuildCombinedLUT(*target, *inside, *outside, c.lo, c.hi);
        for (uint32_t i = 0; i < 256; ++i) {
            const auto [table, index] = c.source(i);
            EXPECT_EQ(EntryOf(*target, i), EntryOf(table == 'i' ? *inside : *outside, index)) << i;
        }
    }
}

TEST_F(ViewViewerLUTTest, TheCombinedNameFollowsTheWindowAndTheTables) {
    CViewViewerLUT& strip = Strip(Window(1), 40);
    CViewViewerLUTInteractor& interactor = *strip.GetInteractors()[0];
    const std::wstring name = interactor.MakeCombinedLUTName().Str();
    // The prefix is followed by a number of 8 to 10 digits, perhaps negative. The second call must
    // repeat the name exactly, so it depends on the slider's state and not on a counter.
    EXPECT_TRUE(std::regex_match(name, std::wregex(L"sliecer__-?[0-9]{8,10}"))) << name;
    EXPECT_EQ(interactor.MakeCombinedLUTName().Str(), name);
    interactor.SetLower(100);
    const std::wstring moved = interactor.MakeCombinedLUTName().Str();
    EXPECT_NE(moved, name);
    CLUTInteractorPersistentData record = interactor.GetPersistentData();
    record.outer = CNDLUTDescription::FromName(L"Red");
    interactor.SetPersistentData(record);
    // Compared with the moved name, not the first one, so this difference comes from the outside
    // table alone.
    EXPECT_NE(interactor.MakeCombinedLUTName().Str(), moved);
}

TEST_F(ViewViewerLUTTest, AClickOpensTheMenuOfTheWindowOrTheOutsideButADragDoesNot) {
    CModelImageViewer& window = Window(1);
    CViewViewerLUT& strip = Strip(window, 40);
    m_parent->show();
    CViewViewerLUTInteractor& interactor = *strip.GetInteractors()[0];
    // The window covers the lower half of the slider. Low values lie at the bottom while y grows
    // downwards, so a click at three quarters of the height hits the window and one at a quarter
    // the outside.
    interactor.SetLower(0);
    interactor.SetUpper(32768);
    const int height = interactor.height();

    // A drag of the window's bar moves the window and opens nothing.
    const RECT bar = interactor.Painter()->Bar();
    const int middle = (bar.top + bar.bottom) / 2;
    QTest::mousePress(&interactor, Qt::LeftButton, {}, QPoint(8, middle));
    // Built by hand to state that the left button is held: a move event has no button of its own,
    // and the drag shows only in the set of pressed buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(8, middle - 20), QPointF(8, middle - 20), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&interactor, &move);
    QTest::mouseRelease(&interactor, Qt::LeftButton, {}, QPoint(8, middle - 20));
    EXPECT_EQ(interactor.GetLUTMenu(), nullptr);
    // The slider's change reached the model: it draws the channel with the moved window.
    const CNDLUTDescription drawn = window.GetChannelLUT(0);
    ASSERT_NE(drawn.GetInteractorData(), nullptr);
    EXPECT_EQ(drawn.GetInteractorData()->windowStart, int32_t(interactor.GetLower()));
    EXPECT_EQ(drawn.GetInteractorData()->windowEnd, int32_t(interactor.GetUpper()));
    // Without this the two checks before it would also pass for a drag that moved nothing.
    EXPECT_NE(drawn.GetInteractorData()->windowEnd, 32768);

    struct SCase {
        int y;
        int mode;
    };
    for (const SCase c : {SCase{height * 3 / 4, 1}, SCase{height / 4, 0}}) {
        SCOPED_TRACE(c.y);
        QTest::mouseClick(&interactor, Qt::LeftButton, {}, QPoint(8, c.y));
        ASSERT_NE(interactor.GetLUTMenu(), nullptr);
        EXPECT_EQ(interactor.GetMenuMode(), c.mode);
        interactor.OnMenuNotify(CViewViewerLUTInteractor::kMenuCloseCode);
        EXPECT_EQ(interactor.GetLUTMenu(), nullptr);
        // No event loop runs here, so a menu set aside with deleteLater would still exist at the
        // next click; this deletes it now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ViewViewerLUTTest, TheMenuLeavesOutInvertedAndPseudoColourTablesButTheCurrentOne) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // The first inverted table of the catalogue, or -1. The loop ends at the first hit, and the
    // check below stops the test if the catalogue has none.
    int32_t hidden = -1;
    for (int32_t j = 0; j < catalogue->GetLUTCount() && hidden < 0; ++j)
        if (catalogue->GetLUTDescription(j).GetFullName().Find(L"Inv") >= 0)
            hidden = j;
    ASSERT_GE(hidden, 0);
    CModelImageViewer& window = Window(1);
    CViewViewerLUT& strip = Strip(window, 40);
    CViewViewerLUTInteractor& interactor = *strip.GetInteractors()[0];
    // Closes the menu after reading it, so each call sees a menu built anew from the current
    // outside table.
    const auto shown = [&] {
        interactor.ShowLUTMenu(POINT{5, 5});
        const size_t count = interactor.GetLUTMenu()->GetItemCount();
        const int32_t selected = interactor.GetLUTMenu()->GetCurSel();
        interactor.OnMenuNotify(CViewViewerLUTInteractor::kMenuCloseCode);
        return std::make_pair(count, selected);
    };
    size_t plain = 0;
    for (int32_t j = 0; j < catalogue->GetLUTCount(); ++j) {
        const CString name = catalogue->GetLUTDescription(j).GetFullName();
        // Find gives a negative value when the text is absent, so this counts the tables with
        // neither mark in their names.
        plain += name.Find(L"Inv") < 0 && name.Find(L"P.") < 0 ? 1 : 0;
    }
    // With "More ..." last.
    const auto [count, selected] = shown();
    EXPECT_EQ(count, plain + 1); // the outside table "Gray" is among them
    EXPECT_GE(selected, 0);

    // Chosen as the outside table, the inverted one is offered as the current table.
    interactor.OnSelectLUT(hidden);
    EXPECT_TRUE(interactor.GetPersistentData().outer.IsEqual(catalogue->GetLUTDescription(hidden)));
    const auto [withCurrent, current] = shown();
    // The plain tables, the chosen inverted one and "More ...". With 10 plain tables that makes 12
    // items: the current one at index 10, right after them, and "More ..." at 11.
    EXPECT_EQ(withCurrent, plain + 2);
    EXPECT_EQ(current, int32_t(plain));

    // "More ..." offers every table of the catalogue through the selection dialog.
    platform::testing::DialogRecorder dialogs;
    // The answer is stored before the menu item is chosen, because OnMenuNotify runs the dialog to
    // its end. The record it was opened with must name the inverted table, so the dialog starts
    // from the current choice.
    dialogs.AnswerRecord({{CDlgLutSelect::kItemLUT, L"Red"}});
    interactor.ShowLUTMenu(POINT{5, 5});
    interactor.OnMenuNotify(CViewViewerLUTInteractor::kMoreItem);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CDlgLutSelect::kId);
    EXPECT_EQ(dialogs.Asked()[0].record.at(CDlgLutSelect::kItemLUT),
              catalogue->GetLUTDescription(hidden).GetFullName().Str());
    EXPECT_EQ(interactor.GetLUTMenu(), nullptr);
    EXPECT_EQ(interactor.GetPersistentData().outer.GetFullName(), L"Red");
}

TEST_F(ViewViewerLUTTest, RestingOnTheSliderShowsTheThumbsAfterTheDelayForTwoSeconds) {
    CViewViewerLUT& strip = Strip(Window(1), 40);
    CViewViewerLUTInteractor& interactor = *strip.GetInteractors()[0];
    using I = CViewViewerLUTInteractor;
    interactor.OnSetCursor(POINT{5, 5});
    EXPECT_TRUE(interactor.IsTimerRunning(I::kHoverTimer));
    EXPECT_FALSE(interactor.IsHover());
    // The timers are fired by hand, so the test does not wait. The hover timer stops itself and
    // starts the show timer, whose end hides the thumbs again.
    interactor.OnTimer(I::kHoverTimer);
    EXPECT_TRUE(interactor.IsHover());
    EXPECT_FALSE(interactor.IsTimerRunning(I::kHoverTimer));
    EXPECT_TRUE(interactor.IsTimerRunning(I::kShowTimer));
    interactor.OnTimer(I::kShowTimer);
    EXPECT_FALSE(interactor.IsHover());
    EXPECT_FALSE(interactor.IsTimerRunning(I::kShowTimer));

    // A cursor gone before the delay ends shows nothing.
    interactor.OnSetCursor(POINT{5, 5});
    // The point lies outside the slider. When the delay ends, the last cursor position decides,
    // not the one that started the timer.
    interactor.OnSetCursor(POINT{-1, -1});
    interactor.OnTimer(I::kHoverTimer);
    EXPECT_FALSE(interactor.IsHover());
}

} // namespace
