// A text of several lines is cut only when its widest line is wider than its item.

#include "platform/texts/CutTexts.h"
#include "platform/testing/QtTestApp.h"
#include "platform/texts/PaintedTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using CutTextsTest = platform::testing::WidgetsTest;

TEST_F(CutTextsTest, ATextOfTwoLinesIsMeasuredByItsWidestLine) {
    QWidget window;
    auto* box = new QCheckBox(QStringLiteral("True Color\nwith dynamic adjustment"), &window);
    const int widestLine = box->fontMetrics().horizontalAdvance(QStringLiteral("with dynamic adjustment"));
    box->resize(box->sizeHint());
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << "fits its widest line";
    box->resize(box->width() - widestLine / 2, box->height());
    EXPECT_EQ(platform::CutTexts(window).size(), 1);
}

// A label that wraps its text is cut when its lines take more height than it has, or a word more width.
TEST_F(CutTextsTest, AWrappedLabelIsCutByTooFewLinesOrAWordWiderThanIt) {
    QWidget window;
    auto* label = new QLabel(
        QStringLiteral("Delta T 1.000 s is shorter than one scan takes: 2.782 s is used"), &window);
    label->setWordWrap(true);
    const int width = label->fontMetrics().horizontalAdvance(label->text()) / 2;
    label->resize(width, label->heightForWidth(width));
    window.resize(label->size());
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();

    label->resize(width, label->height() - label->fontMetrics().height());
    EXPECT_EQ(platform::CutTexts(window).size(), 1) << "a line short";

    label->setText(QStringLiteral("Configuration-independent"));
    label->resize(label->fontMetrics().horizontalAdvance(label->text()) / 2, label->height() * 2);
    EXPECT_EQ(platform::CutTexts(window).size(), 1) << "a word wider than the label";
}

// A window of its own that the window owns, a tool panel, is judged by its own edges, wherever it lies
// over the screen: the window it belongs to does not cut its texts.
TEST_F(CutTextsTest, ATextOfAnOwnedWindowIsCutByThatWindowOnly) {
    QWidget window;
    window.setGeometry(0, 0, 300, 200);
    auto* panel = new QWidget(&window, Qt::Tool);
    panel->setObjectName(QStringLiteral("panel"));
    auto* label = new QLabel(QStringLiteral("0%"), panel);
    label->resize(label->sizeHint());
    panel->setGeometry(290, 190, label->width(), label->height());
    window.show();
    panel->show();
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();

    label->move(label->width() / 2, 0);
    const QStringList cut = platform::CutTexts(window);
    ASSERT_EQ(cut.size(), 1) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(cut.front().endsWith(QStringLiteral("panel"))) << cut.front().toStdString();
}

// A text on a line of a frame its parent paints is cut; inside the frame, clear of its lines, it is whole.
TEST_F(CutTextsTest, ATextOnALineOfAFrameItsParentPaintsIsCut) {
    QWidget window;
    window.resize(300, 200);
    platform::RecordPaintedFrame(window, QRect(20, 20, 260, 60));
    auto* box = new QCheckBox(QStringLiteral("Minimize"), &window);
    box->resize(box->sizeHint());
    auto* label = new QLabel(QStringLiteral("Delta T is shorter"), &window);
    label->resize(label->sizeHint());
    const auto placed = [&](const QPoint& boxAt, const QPoint& labelAt) {
        box->move(boxAt);
        label->move(labelAt);
        return platform::CutTexts(window);
    };
    EXPECT_TRUE(placed({40, 30}, {40, 50}).isEmpty()) << placed({40, 30}, {40, 50}).join(u'\n').toStdString();
    EXPECT_EQ(placed({40, 80 - box->height() / 2}, {40, 50}).size(), 1) << "across the bottom line";
    EXPECT_EQ(placed({40, 30}, {12, 50}).size(), 1) << "across the left line";
}

// A text a widget paints on a line of a frame it paints itself (a slot's number over its cap's outline) is
// cut; inside the frame, clear of its lines, outside it, or in a gap it leaves in a line (a group's title
// in its box's top edge), it is whole.
TEST_F(CutTextsTest, APaintedTextOnALineOfAFrameItsWidgetPaintsIsCut) {
    QWidget window;
    window.resize(300, 200);
    platform::RecordPaintedFrame(window, QRect(20, 20, 100, 120));
    platform::RecordPaintedGap(window, QRect(35, 15, 45, 10));
    const struct {
        QRect place;
        bool cut;
    } cases[] = {{QRect(40, 100, 30, 26), false}, {QRect(40, 130, 30, 26), true},
                 {QRect(10, 60, 30, 26), true},   {QRect(150, 60, 30, 26), false},
                 {QRect(40, 12, 30, 14), false},  {QRect(70, 12, 30, 14), true}};
    for (const auto& [place, cut] : cases) {
        platform::ForgetPaintedTexts(window);
        platform::RecordPaintedText(window, QStringLiteral("4"), place);
        const QStringList found = platform::CutTexts(window);
        EXPECT_EQ(found.size(), cut ? 1 : 0)
            << place.x() << "," << place.y() << ": " << found.join(u'\n').toStdString();
    }
}

// A push button's text needs the margin its style keeps between it and the button's frame: one that
// fills the room inside the frame runs into the frame's lines.
TEST_F(CutTextsTest, APushButtonsTextIsCutWhereItLeavesNoMarginToTheButtonsFrame) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Uncheck all"), &window);
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const struct {
        int width;
        bool cut;
    } cases[] = {{text + 2 * frame + 2, true}, {button->sizeHint().width(), false}};
    window.resize(2 * button->sizeHint().width(), 2 * button->sizeHint().height());
    for (const auto& [width, cut] : cases) {
        button->resize(width, button->sizeHint().height());
        const QStringList found = platform::CutTexts(window);
        EXPECT_EQ(found.size(), cut ? 1 : 0) << width << " px: " << found.join(u'\n').toStdString();
    }
}

// Each kind of text a window shows is cut when its widget is narrower than it, when the widget it lies
// in clips it, or when a widget beside it lies over it; whole, the same window reports nothing.
TEST_F(CutTextsTest, EachKindOfTextIsCutByItsRoomItsParentOrAWidgetOverIt) {
    const QString text = QStringLiteral("Rotating Average Projection");
    const std::vector<std::function<QWidget*(QWidget&)>> kinds = {
        [&](QWidget& parent) { return new QLabel(text, &parent); },
        [&](QWidget& parent) { return new QPushButton(text, &parent); },
        [&](QWidget& parent) {
            auto* button = new QToolButton(&parent);
            button->setText(text);
            return button;
        },
        [&](QWidget& parent) { return new QGroupBox(text, &parent); },
        [&](QWidget& parent) {
            auto* combo = new QComboBox(&parent);
            combo->addItem(text);
            return combo;
        },
        [&](QWidget& parent) {
            auto* field = new QLineEdit(text, &parent);
            field->setAlignment(Qt::AlignCenter);
            field->setReadOnly(true);
            return field;
        },
    };
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        SCOPED_TRACE(kind);
        QWidget window;
        auto* holder = new QWidget(&window);
        QWidget* item = kinds[kind](*holder);
        const QSize whole =
            item->sizeHint().expandedTo(QSize(item->fontMetrics().horizontalAdvance(text) + 40, 24));
        item->resize(whole);
        holder->resize(whole);
        window.resize(whole);
        EXPECT_TRUE(platform::CutTexts(window).isEmpty())
            << platform::CutTexts(window).join(u'\n').toStdString();

        item->resize(whole.width() / 2, whole.height());
        EXPECT_EQ(platform::CutTexts(window).size(), 1) << "narrower than its text";
        item->resize(whole);

        holder->resize(whole.width() / 2, whole.height());
        EXPECT_EQ(platform::CutTexts(window).size(), 1) << "clipped by its parent";
        holder->resize(whole);

        auto* badge = new QLabel(QStringLiteral("17"), holder);
        badge->setGeometry(item->width() / 2 - 10, 0, 20, item->height());
        badge->show();
        EXPECT_EQ(platform::CutTexts(window).size(), 1) << "covered by a badge";
    }
}

// A chart paints its labels itself: two that touch or overlap read as one number. Lines one under the
// other read apart where they touch, as a message's lines at their font's spacing do.
TEST_F(CutTextsTest, PaintedTextsWithoutSpaceBetweenThemRunTogether) {
    QWidget window;
    window.resize(300, 100);
    auto* chart = new QWidget(&window);
    chart->resize(300, 100);
    const auto labels = [&](int secondLeft) {
        platform::RecordPaintedTexts(*chart, chart->rect(),
                                     {{QStringLiteral("700"), QRect(200, 80, 21, 14)},
                                      {QStringLiteral("735.17"), QRect(secondLeft, 80, 40, 14)}});
        return platform::CutTexts(window);
    };
    EXPECT_EQ(labels(215), QStringList{QStringLiteral("700: runs into 735.17")}) << "overlapping";
    EXPECT_EQ(labels(221).size(), 1) << "touching";
    EXPECT_TRUE(labels(228).isEmpty()) << labels(228).join(u'\n').toStdString();
    // Painting a part anew replaces what was recorded there alone.
    platform::RecordPaintedTexts(*chart, QRect(0, 0, 300, 50), {{QStringLiteral("0"), QRect(0, 20, 8, 14)}});
    EXPECT_EQ(chart->property(platform::kPaintedTextsProperty).toList().size(), 3);
    platform::RecordPaintedTexts(*chart, chart->rect(), {});
    EXPECT_TRUE(chart->property(platform::kPaintedTextsProperty).toList().isEmpty());
    const auto lines = [&](int secondTop) {
        platform::RecordPaintedTexts(*chart, chart->rect(),
                                     {{QStringLiteral("first line"), QRect(10, 10, 60, 14)},
                                      {QStringLiteral("second"), QRect(20, secondTop, 40, 14)}});
        return platform::CutTexts(window);
    };
    EXPECT_TRUE(lines(24).isEmpty()) << lines(24).join(u'\n').toStdString();
    EXPECT_EQ(lines(23), QStringList{QStringLiteral("first line: runs into second")}) << "overlapping";
}

// A label a widget paints past its upper or lower edge shows part of its glyphs only.
TEST_F(CutTextsTest, APaintedTextThatItsWidgetsEdgeCutsAlongIsCut) {
    QWidget window;
    window.resize(40, 100);
    auto* scale = new QWidget(&window);
    scale->resize(40, 100);
    const auto at = [&](int top) {
        platform::RecordPaintedTexts(*scale, scale->rect(),
                                     {{QStringLiteral("255"), QRect(20, top, 18, 10)}});
        return platform::CutTexts(window);
    };
    EXPECT_EQ(at(-5).size(), 1) << "over the upper edge";
    EXPECT_EQ(at(95).size(), 1) << "over the lower edge";
    EXPECT_TRUE(at(0).isEmpty()) << at(0).join(u'\n').toStdString();
    EXPECT_TRUE(at(90).isEmpty()) << at(90).join(u'\n').toStdString();
}

// What a scrolled area hides sideways, a person scrolls to.
TEST_F(CutTextsTest, ATextInAnAreaThatScrollsSidewaysIsWhole) {
    QScrollArea window;
    auto* label = new QLabel(QStringLiteral("Rotating Average Projection"));
    label->resize(label->sizeHint());
    window.setWidget(label);
    window.resize(label->width() / 2, label->height() * 4);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(platform::CutTexts(window).isEmpty());
    window.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::CutTexts(window).size(), 1);
}

// A text whose middle lies below the lower edge of a widget that does not scroll is out of a person's
// reach; in an area that scrolls up and down, a person scrolls to it.
TEST_F(CutTextsTest, ATextBelowTheEdgeOfAWidgetThatDoesNotScrollUpAndDownIsCut) {
    QScrollArea window;
    auto* page = new QWidget;
    auto* button = new QPushButton(QStringLiteral("Ch 3"), page);
    button->resize(button->sizeHint());
    button->move(0, button->height() * 5);
    page->resize(button->width() * 3, button->height() * 6);
    window.setWidget(page);
    window.resize(page->width() + 40, button->height() * 3);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.verticalScrollBar()->isVisible());
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();

    window.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::CutTexts(window).size(), 1) << "wholly below the edge";
    const int frame = window.height() - window.viewport()->height();
    window.resize(window.width(), button->y() + button->height() / 3 + frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::CutTexts(window).size(), 1) << "its top in sight alone";
    window.resize(window.width(), page->height() + frame);
    QCoreApplication::processEvents();
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();
}

// A widget that moves its page by a scroll bar of its own lays the bar over the page: what lies under the
// bar, a painted scale's number or a label, is out of sight, as what lies past the widget's edge is.
TEST_F(CutTextsTest, ATextUnderTheScrollBarOfAWidgetAroundIsCut) {
    QWidget window;
    window.resize(300, 200);
    auto* page = new QWidget(&window);
    page->setGeometry(0, 0, 300, 400);
    auto* scale = new QWidget(page);
    scale->setGeometry(240, 0, 60, 400);
    platform::RecordPaintedTexts(*scale, scale->rect(), {{QStringLiteral("255"), QRect(30, 10, 20, 14)}});
    auto* label = new QLabel(QStringLiteral("Preview"), page);
    label->resize(label->sizeHint());
    label->move(300 - label->width(), 100);
    auto* bar = new QScrollBar(Qt::Vertical, &window);
    bar->setRange(0, 200);
    bar->setGeometry(300 - 16, 0, 16, 200);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::CutTexts(window).size(), 2) << platform::CutTexts(window).join(u'\n').toStdString();

    page->resize(300 - 16, 400);
    scale->move(240 - 16, 0);
    label->move(300 - 16 - label->width(), 100);
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();
}

// A chart's painted labels are read beside its plot: what a scrolled area hides of them is out of sight,
// until the area is scrolled to them.
TEST_F(CutTextsTest, AChartsTextThatAScrolledAreaHidesIsCut) {
    QScrollArea window;
    auto* chart = new QWidget;
    chart->resize(400, 60);
    platform::RecordPaintedTexts(*chart, chart->rect(), {{QStringLiteral("[-]"), QRect(370, 20, 20, 14)}});
    window.setWidget(chart);
    window.resize(200, 120);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.horizontalScrollBar()->isVisible());
    EXPECT_EQ(platform::CutTexts(window).size(), 1) << "scrolled away";
    window.horizontalScrollBar()->setValue(window.horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();
}

// A title a chart paints upwards is read along its height: a widget around the chart that is lower than
// the title cuts it, though its middle is in sight.
TEST_F(CutTextsTest, ATextPaintedUpwardsThatAWidgetAroundCutsAlongItsLengthIsCut) {
    QWidget window;
    window.resize(100, 200);
    auto* row = new QWidget(&window);
    auto* chart = new QWidget(row);
    chart->resize(40, 200);
    const QRect title(5, 10, 13, 60);
    platform::RecordPaintedTexts(*chart, chart->rect(), {{QStringLiteral("Histogram"), title}});
    const auto cutInARowOf = [&](int height) {
        row->resize(40, height);
        return platform::CutTexts(window);
    };
    EXPECT_TRUE(cutInARowOf(50).isEmpty()) << "read across, its middle is in sight";
    platform::RecordPaintedUpwards(*chart, {title});
    EXPECT_EQ(cutInARowOf(50).size(), 1) << "upwards, its top is in sight alone";
    EXPECT_TRUE(cutInARowOf(80).isEmpty()) << cutInARowOf(80).join(u'\n').toStdString();
}

// A pane docked beside the document area that moves its items sideways by a bar of its own is made to fit
// its dock: what it hides sideways at its current place is cut, though the bar scrolls to it; scrolled
// into sight it is whole.
TEST_F(CutTextsTest, ATextADockedPaneHidesSidewaysIsCutUntilItIsScrolledIntoSight) {
    QDockWidget window(QStringLiteral("Overview"));
    auto* pane = new QWidget;
    auto* content = new QWidget(pane);
    auto* label = new QLabel(QStringLiteral("Rescale to maximum"), content);
    const QSize text = label->sizeHint();
    label->setGeometry(QRect(QPoint(2 * text.width(), 0), text));
    content->resize(3 * text.width(), text.height());
    auto* bar = new QScrollBar(Qt::Horizontal, pane);
    bar->setGeometry(0, 2 * text.height(), 2 * text.width(), bar->sizeHint().height());
    bar->setRange(0, text.width());
    QObject::connect(bar, &QScrollBar::valueChanged, content,
                     [content](int value) { content->move(-value, 0); });
    window.setWidget(pane);
    window.resize(2 * text.width(), 6 * text.height());
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    const QStringList hidden = platform::CutTexts(window);
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_TRUE(hidden.front().contains(QStringLiteral("in sight"))) << hidden.front().toStdString();
    bar->setValue(bar->maximum());
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();
}

// A tab is measured by the text it shows, a doubled ampersand shown once, with the margin to its outline,
// and cut by its bar's edge.
TEST_F(CutTextsTest, ATabIsMeasuredByTheTextItShowsAndCutByItsBarsEdge) {
    QWidget window;
    auto* bar = new QTabBar(&window);
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 0px 4px; }"));
    bar->addTab(QStringLiteral("Charts && Scales"));
    bar->addTab(QStringLiteral("Mask"));
    bar->resize(bar->sizeHint());
    window.resize(2 * bar->width(), 2 * bar->height());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();
    bar->resize(bar->tabRect(0).width(), bar->height());
    QCoreApplication::processEvents();
    const QStringList cut = platform::CutTexts(window);
    ASSERT_EQ(cut.size(), 1) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(cut.front().startsWith(QStringLiteral("Mask"))) << cut.front().toStdString();
}

// A style sheet's padding that leaves a tab's text less room than its margin to the tab's outline cuts it,
// though the style's own room for the text holds it whole: its letters touch the outline.
TEST_F(CutTextsTest, ATabWhoseTextLeavesNoMarginToItsOutlineIsCut) {
    QWidget window;
    auto* bar = new QTabBar(&window);
    bar->addTab(QStringLiteral("Settings"));
    bar->addTab(QStringLiteral("Movie"));
    window.show();
    const struct {
        int padding;
        int cut;
    } cases[] = {{3, 2}, {4, 0}, {12, 0}};
    for (const auto& [padding, cut] : cases) {
        bar->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px %1px; }").arg(padding));
        bar->resize(bar->sizeHint());
        window.resize(2 * bar->width(), 2 * bar->height());
        QCoreApplication::processEvents();
        const QStringList found = platform::CutTexts(window);
        EXPECT_EQ(found.size(), cut) << padding << " px: " << found.join(u'\n').toStdString();
    }
}

// A tree's entry is cut by a column narrower than its name, or by the tree's edge where the tree cannot
// scroll sideways; a column as wide as its entries in a tree that scrolls sideways shows them whole.
// Entries a closed entry holds are not in sight.
TEST_F(CutTextsTest, ATreesEntryIsCutByItsColumnOrTheTreesEdgeUnlessTheTreeScrollsSideways) {
    QWidget window;
    auto* tree = new QTreeWidget(&window);
    tree->setHeaderHidden(true);
    // Measured in the tree's own font, not the application's.
    QFont font = tree->font();
    font.setPointSize(font.pointSize() / 2);
    tree->setFont(font);
    const QString name = QStringLiteral("Experiment1.xvk (1.5 KB)");
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("All")});
    new QTreeWidgetItem(root, {name});
    new QTreeWidgetItem(new QTreeWidgetItem(root, {QStringLiteral("Set")}), {name + name});
    tree->expandItem(root);
    const QSize size(tree->fontMetrics().horizontalAdvance(name) / 2 + 40, 200);
    tree->resize(size);
    window.resize(size);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::CutTexts(window).size(), 1) << platform::CutTexts(window).join(u'\n').toStdString();

    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The column takes its new width, then the tree shows the scroll bar it calls for.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tree->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();

    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::CutTexts(window).size(), 1) << "cut by the tree's edge";
}

// A list box's entry is cut by the list's edge where the list cannot scroll sideways to the rest of it,
// and an icon's name by the place its grid gives it, where the list shortens it; an entry the list has
// room for, or scrolls sideways to, shows whole.
TEST_F(CutTextsTest, AListsEntryIsCutByTheListsEdgeOrItsGridUnlessTheListScrollsSideways) {
    const QString name = QStringLiteral("Experiment1.xvk (1.5 KB)");
    const struct {
        const char* name;
        QListView::ViewMode mode;
        double widthOfTheName;
        Qt::ScrollBarPolicy sideways;
        qsizetype cut;
    } cases[] = {
        {"room for it", QListView::ListMode, 2, Qt::ScrollBarAlwaysOff, 0},
        {"scrolls sideways to it", QListView::ListMode, 0.5, Qt::ScrollBarAsNeeded, 0},
        {"cut by its edge", QListView::ListMode, 0.5, Qt::ScrollBarAlwaysOff, 1},
        {"icons in a grid with room", QListView::IconMode, 2, Qt::ScrollBarAsNeeded, 0},
        {"icons in a grid too narrow", QListView::IconMode, 0.5, Qt::ScrollBarAsNeeded, 1},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.name);
        QWidget window;
        auto* list = new QListWidget(&window);
        // Measured in the list's own font, not the application's.
        QFont font = list->font();
        font.setPointSize(font.pointSize() / 2);
        list->setFont(font);
        list->addItems({QStringLiteral("All"), name});
        list->setHorizontalScrollBarPolicy(sample.sideways);
        const int width = int(list->fontMetrics().horizontalAdvance(name) * sample.widthOfTheName);
        list->setViewMode(sample.mode);
        if (sample.mode == QListView::IconMode) {
            list->setWordWrap(false);
            list->setGridSize(QSize(width, 3 * list->fontMetrics().height()));
        }
        const QSize size(sample.mode == QListView::IconMode ? 3 * width : width, 200);
        list->resize(size);
        window.resize(size);
        window.show();
        QCoreApplication::processEvents();
        const QStringList found = platform::CutTexts(window);
        EXPECT_EQ(found.size(), sample.cut) << found.join(u'\n').toStdString();
    }
}

// A cell the table's edge cuts where its number shows whole without its unit reads as another value,
// though the table scrolls sideways to the rest; a fragment at the edge, or a cell wholly beyond it, is
// one a person scrolls to.
TEST_F(CutTextsTest, ATablesCellIsCutByItsColumnOrByTheTablesEdgeInSight) {
    QWidget window;
    auto* table = new QTableWidget(1, 3, &window);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    const QString value = QStringLiteral("127052.31 \u00b5m\u00b2");
    for (int column = 0; column < 3; ++column)
        table->setItem(0, column, new QTableWidgetItem(value));
    table->resizeColumnsToContents();
    const int column = table->columnWidth(0);
    const auto sized = [&](int width) {
        table->resize(width + 2 * table->frameWidth(), 100);
        window.resize(table->size());
        window.show();
        QCoreApplication::processEvents();
        return platform::CutTexts(window);
    };
    EXPECT_TRUE(sized(3 * column + 20).isEmpty()) << sized(3 * column + 20).join(u'\n').toStdString();
    // The second column whole at the edge, the third beyond it.
    EXPECT_TRUE(sized(2 * column).isEmpty()) << sized(2 * column).join(u'\n').toStdString();
    EXPECT_TRUE(sized(column + 12).isEmpty()) << sized(column + 12).join(u'\n').toStdString();
    // The second column's number in sight, its unit beyond the edge.
    const int number = table->fontMetrics().horizontalAdvance(QStringLiteral("127052.31 "));
    const QStringList cut = sized(column + number + 8);
    ASSERT_EQ(cut.size(), 1) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(cut.front().startsWith(value + QStringLiteral(": "))) << cut.front().toStdString();
    EXPECT_TRUE(table->horizontalScrollBar()->isVisible());

    table->setColumnWidth(0, column / 2);
    EXPECT_GE(sized(3 * column).size(), 1) << "narrower than its text";
}

// The style elides a cell's text that its column holds only without the margins beside it and the grid
// line: such a column cuts it, one sized to its contents does not.
TEST_F(CutTextsTest, ATablesCellIsCutByAColumnThatLeavesNoRoomForItsMargins) {
    QWidget window;
    auto* table = new QTableWidget(1, 1, &window);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Sections")));
    table->resize(300, 100);
    window.resize(table->size());
    window.show();
    table->resizeColumnsToContents();
    const int fitted = table->columnWidth(0);
    const int text = table->fontMetrics().horizontalAdvance(QStringLiteral("Sections"));
    for (const auto& [width, cut] :
         {std::pair{fitted, false}, std::pair{text, true}, std::pair{text + 2, true}}) {
        table->setColumnWidth(0, width);
        QCoreApplication::processEvents();
        EXPECT_EQ(platform::CutTexts(window).size(), cut ? 1 : 0) << width << " px for " << text << " px";
    }
}

// Two texts a widget painted over each other cut each other; apart, or once forgotten, they are whole.
TEST_F(CutTextsTest, TextsAWidgetPaintedOverEachOtherAreCut) {
    QWidget window;
    auto* picture = new QWidget(&window);
    picture->resize(200, 100);
    window.resize(200, 100);
    platform::RecordPaintedText(*picture, QStringLiteral("-2.49"), QRect(10, 10, 30, 10), 0);
    platform::RecordPaintedText(*picture, QStringLiteral("-2.49"), QRect(50, 10, 30, 10), 1);
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();

    platform::RecordPaintedText(*picture, QStringLiteral("-2.49"), QRect(25, 15, 30, 10), 1);
    EXPECT_EQ(platform::CutTexts(window).size(), 1);

    platform::ForgetPaintedTexts(*picture);
    EXPECT_TRUE(platform::CutTexts(window).isEmpty());
}

// A card's title that its painter put on the card's picture is hard to read there; beside the picture,
// or once the card paints no picture, it reads.
TEST_F(CutTextsTest, ATextAWidgetPaintedOnAPictureItPaintedIsCut) {
    QWidget window;
    auto* card = new QWidget(&window);
    card->resize(160, 185);
    window.resize(160, 185);
    const QRect picture(5, 5, 150, 150);
    platform::RecordPaintedPictures(*card, {picture, QRect()});
    const auto titled = [&](const QRect& place) {
        platform::RecordPaintedText(*card, QStringLiteral("Histogram"), place, 0);
        return platform::CutTexts(window);
    };
    EXPECT_EQ(titled(QRect(40, 25, 80, 18)),
              QStringList{QStringLiteral("Histogram: over a picture it paints")});
    EXPECT_EQ(titled(QRect(40, 150, 80, 18)).size(), 1) << "reaching into the picture";
    EXPECT_TRUE(titled(QRect(40, 160, 80, 18)).isEmpty()) << "under the picture";
    platform::RecordPaintedPictures(*card, {});
    EXPECT_TRUE(titled(QRect(40, 25, 80, 18)).isEmpty()) << "no picture";
}

} // namespace
