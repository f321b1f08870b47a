/*
 * Checks how the lists shorten and draw their texts, how they highlight rows and switch styles,
 * and what they report on presses and help requests. The drawing tests render a list into an image
 * and read its pixels, so they depend on the geometry set in Make: columns of 80, 120 and 120
 * pixels that end at x = 320 in a list 400 pixels wide. The remaining tests put a recorder or a
 * small options sheet in the place of the list's partner and compare what reaches it or comes
 * back.
 */
#include "workspace/hardware/ListViewExtended.h"
#include "workspace/hardware/ListBoxAllComands.h"
#include "workspace/hardware/ListCtrlViewerOptions.h"

#include "controls/lists/tests/MessageRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using ListViewExtendedTest = platform::testing::WidgetsTest;

TEST_F(ListViewExtendedTest, ShorteningKeepsWhatFitsAndAtLeastOneCharacterBeforeTheDots) {
    const QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("Plan-Apochromat");
    // The widths are derived from the text's measured width, so the cases hold in whatever font
    // the application has.
    const int full = metrics.horizontalAdvance(text);
    const struct {
        const char* what;
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {"fits with the margin", text, full + 12, text},
        {"empty stays empty", QString(), 0, QString()},
        {"too narrow for anything", text, 1, QStringLiteral("P...")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // The last argument is a margin that must fit beside the text. The first case is the exact
        // limit: the text plus 12 in a width of full + 12 still counts as fitting. In a width of 1
        // nothing fits, yet one character stays before the dots.
        EXPECT_EQ(ShortenText(metrics, each.text, each.width, 12), each.expected);
    }
    // Cut as little as needed: the rest with the dots fits, one more character would not.
    const QString shortened = ShortenText(metrics, text, full, 4);
    // The text alone would fill the width, so the margin of 4 forces a cut. The assertion is fatal
    // because the next line removes three characters, which must be the dots.
    ASSERT_TRUE(shortened.endsWith(QStringLiteral("...")));
    const QString rest = shortened.chopped(3);
    EXPECT_TRUE(text.startsWith(rest));
    EXPECT_LE(metrics.horizontalAdvance(shortened) + 4, full);
    // The check above sets an upper bound and this one a lower bound; together they allow just one
    // length, the longest that fits.
    EXPECT_GT(metrics.horizontalAdvance(text.left(rest.size() + 1) + QStringLiteral("...")) + 4, full);
}

// A list of one row of three columns: a left, a right-aligned and a centred one.
class DrawnList : public ListViewExtendedTest {
protected:
    // Can be called repeatedly in one test: assigning the new window deletes the earlier one
    // together with its list.
    void Make(DWORD style) {
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        list = new CListViewExtended(style, window.get());
        list->setGeometry(0, 0, 400, 200);
        list->InsertColumn(0, QStringLiteral("Name"), Qt::AlignLeft, 80);
        list->InsertColumn(1, QStringLiteral("Right"), Qt::AlignRight, 120);
        list->InsertColumn(2, QStringLiteral("Centre"), Qt::AlignHCenter, 120);
        // Row 1 is never selected or given long texts; it serves as the plain row to compare with.
        for (int row = 0; row < 2; ++row) {
            list->InsertRow(row, QStringLiteral("Row"), 0, 0);
            list->SetRowText(row, 1, QStringLiteral("12"));
            list->SetRowText(row, 2, QStringLiteral("7"));
        }
        window->show();
    }
    // Grabs the viewport without the header, so the rectangles from GetItemRect apply to the
    // picture directly.
    QImage Picture() const { return list->viewport()->grab().toImage(); }
    // The leftmost column of text pixels (not the row's fill) between the x bounds on the row's middle.
    int FirstInk(const QImage& picture, int row, int from, int to) const {
        const QRect bounds = list->GetItemRect(row, CListViewExtended::kBounds);
        // The fill colour is sampled in the cell's top left corner, where no text is expected.
        // Whatever differs from it below counts as ink, including the softened edges of letters.
        const QColor fill = picture.pixelColor(from + 1, bounds.top() + 1);
        for (int x = from; x < to; ++x)
            for (int y = bounds.top() + 2; y < bounds.bottom() - 1; ++y)
                if (picture.pixelColor(x, y) != fill)
                    return x;
        // No pixel differed from the fill, so no text was found between the bounds.
        return -1;
    }
    QColor Highlight() const { return list->palette().color(QPalette::Highlight); }
    // Samples one pixel below the row's top edge, above the letters, so the result is the
    // background and not the text.
    QColor RowColour(const QImage& picture, int row, int x) const {
        return picture.pixelColor(x, list->GetItemRect(row, CListViewExtended::kBounds).top() + 1);
    }

    std::unique_ptr<QWidget> window;
    CListViewExtended* list = nullptr;
};

TEST_F(DrawnList, TextsThatFitFollowTheColumnAndShortenedOnesAreDrawnLeft) {
    Make(LVS_REPORT);
    QImage picture = Picture();
    // Fitting: the right-aligned text ends near the column's right edge, the centred one sits mid-column.
    EXPECT_GT(FirstInk(picture, 0, 80, 200), 150);
    const int centred = FirstInk(picture, 0, 200, 320);
    // The third column runs from 200 to 320 with its middle at 260, so a single centred digit has
    // to begin slightly left of that.
    EXPECT_GT(centred, 240);
    EXPECT_LT(centred, 270);

    // Twenty-five characters do not fit into 120 pixels, so both texts are shortened and must
    // begin within 10 pixels of their column's left edge, whatever the column's alignment.
    list->SetRowText(0, 1, QStringLiteral("1234567890123456789012345"));
    list->SetRowText(0, 2, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    picture = Picture();
    EXPECT_LT(FirstInk(picture, 0, 80, 200), 80 + 10);
    EXPECT_LT(FirstInk(picture, 0, 200, 320), 200 + 10);
}

TEST_F(DrawnList, TheHighlightReachesTheWindowEdgeOnlyWhenAskedAndNeedsFocusOrShowSelAlways) {
    const struct {
        const char* what;
        DWORD style;
        bool toClientWidth;
        bool dropHighlight;
        bool highlighted;
        bool reachesEdge;
    } cases[] = {
        {"shown always, to the edge", LVS_SHOWSELALWAYS, true, false, true, true},
        {"shown always, to the last column", LVS_SHOWSELALWAYS, false, false, true, false},
        {"unfocused", 0, true, false, false, false},
        {"unfocused but drop-highlighted", 0, true, true, true, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        Make(each.style);
        // The cases without LVS_SHOWSELALWAYS depend on this: with the focus, the selected row
        // would be highlighted anyway.
        ASSERT_FALSE(list->hasFocus());
        list->SetSelectionToClientWidth(each.toClientWidth);
        list->SelectRow(0, true);
        list->SetDropHighlighted(0, each.dropHighlight);
        const QImage picture = Picture();
        // x = 100 lies in the second column, and x = 360 lies beyond the last column but inside
        // the window. The pair tells whether there is a highlight and whether it goes on past the
        // columns.
        EXPECT_EQ(RowColour(picture, 0, 100) == Highlight(), each.highlighted);
        EXPECT_EQ(RowColour(picture, 0, 360) == Highlight(), each.reachesEdge);
        EXPECT_NE(RowColour(picture, 1, 100), Highlight());
    }
}

TEST_F(ListViewExtendedTest, FullRowSelectionSwitchesOwnerDrawingAndReportsAChange) {
    CListViewExtended list(LVS_SMALLICON | LVS_SHOWSELALWAYS);
    // The constructor replaces the requested view by the report view and adds owner drawing, while
    // LVS_SHOWSELALWAYS is kept.
    EXPECT_EQ(list.GetStyle(), LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    EXPECT_TRUE(list.GetFullRowSel());
    // The result tells whether the setting changed, and full row selection is already on here.
    EXPECT_FALSE(list.SetFullRowSel(true));
    EXPECT_TRUE(list.SetFullRowSel(false));
    EXPECT_EQ(list.GetStyle() & LVS_OWNERDRAWFIXED, 0u);
    EXPECT_TRUE(list.SetFullRowSel(true));
}

TEST_F(ListViewExtendedTest, OnlyPoolCommandsAreReportedOnPressAndRelease) {
    MessageRecorder parent;
    CListBoxAllComands commands(&parent);
    commands.setGeometry(0, 0, 200, 200);
    // The numbers sit on both sides of the accepted range's ends: 35001 and 35131 are reported,
    // 35132 and 35000 are not.
    for (UINT id : {35001u, 35131u, 35132u, 35000u}) {
        auto* item = new QListWidgetItem(QString::number(id), &commands);
        item->setData(Qt::UserRole, id);
    }
    commands.show();
    const struct {
        int row;
        std::vector<UINT> codes;
    } cases[] = {
        {0, {CListBoxAllComands::kPressed, CListBoxAllComands::kReleased}},
        {1, {CListBoxAllComands::kPressed, CListBoxAllComands::kReleased}},
        {2, {}},
        {3, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.row);
        parent.messages.clear();
        const QPoint point = commands.visualItemRect(commands.item(each.row)).center();
        Press(*commands.viewport(), point);
        Release(*commands.viewport(), point);
        EXPECT_EQ(parent.Codes(), each.codes);
        // Each message carries the command's number, taken from the item's user data and not from
        // its row.
        for (const auto& message : parent.messages)
            EXPECT_EQ(message.wParam, commands.item(each.row)->data(Qt::UserRole).toUInt());
        if (!each.codes.empty()) {
            // The drop point is kept in screen coordinates, hence the mapping from the viewport.
            EXPECT_EQ(commands.GetDropPoint(), commands.viewport()->mapToGlobal(point));
        }
    }
}

// Hands out its vector by reference, so a test can change the entries after the list was built and
// see the next help request follow them.
class OptionsSheet : public COptionsPageEntries {
public:
    const std::vector<SOptionsPageEntry>& GetPageEntries() const override { return entries; }
    std::vector<SOptionsPageEntry> entries;
};

TEST_F(ListViewExtendedTest, HelpOverTheOptionsListNamesThePageUnderTheCursor) {
    OptionsSheet sheet;
    CListCtrlViewerOptions icons(sheet);
    icons.resize(300, 300);
    for (LPARAM identifier : {7, 9}) {
        auto* item = new QListWidgetItem(QStringLiteral("Page %1").arg(identifier), &icons);
        item->setData(Qt::UserRole, qlonglong(identifier));
    }
    icons.show();
    const auto at = [&](QPoint point) {
        // GetHelpContext takes a screen position, as a help request delivers it, and not one
        // within the list.
        const QPoint screen = icons.viewport()->mapToGlobal(point);
        return icons.GetHelpContext(POINT{screen.x(), screen.y()});
    };
    const QPoint onSecond = icons.visualItemRect(icons.item(1)).center();
    const QPoint outside(295, 295);
    EXPECT_EQ(at(onSecond), -1) << "no entries";
    sheet.entries = {{7, 1007}, {9, 1009}};
    // The second row carries 9, which matches the entry {9, 1009}. The row's position plays no
    // part.
    EXPECT_EQ(at(onSecond), 1009);
    EXPECT_EQ(at(outside), -1);
    sheet.entries.push_back({0, 1000});
    EXPECT_EQ(at(outside), 1000) << "outside every row stands for row -1, whose data is 0";
}

} // namespace
