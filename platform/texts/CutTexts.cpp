#include "platform/texts/CutTexts.h"

#include "platform/texts/PaintedTexts.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

// A text as its widget shows it: the room the widget gives it and where in that room it stands, all in
// the widget's coordinates.
struct ShownText {
    QString text;
    QRect room;
    Qt::Alignment alignment = Qt::AlignLeft;
    // The width the text takes where its widget's style measures it in a font of its own.
    std::optional<int> needed = std::nullopt;
    // The height a text the widget wraps into lines takes.
    std::optional<int> neededHeight = std::nullopt;
    // Painted by the widget itself, where it said.
    bool painted = false;
    // Painted upwards, read along its height.
    bool upwards = false;
};

int WidestLine(const QWidget& widget, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, widget.fontMetrics().horizontalAdvance(line));
    return widest;
}

QString WithoutMnemonics(QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// The text area the style leaves a button of this kind inside its rectangle.
QRect ButtonTextRoom(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = button.rect();
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement area = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        area = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        area = QStyle::SE_RadioButtonContents;
    QRect room = button.style()->subElementRect(area, &option, &button);
    if (!qobject_cast<const QPushButton*>(&button))
        return room;
    // A push button keeps the margin its size hint adds between its text and its frame: a text filling
    // the room inside the frame runs into the frame's lines.
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    room.adjust(margin / 2, 0, -(margin - margin / 2), 0);
    // Its icon stands beside its text.
    if (!button.icon().isNull())
        room.setLeft(room.left() + button.iconSize().width() + 4);
    return room;
}

std::optional<ShownText> LabelText(const QLabel& label) {
    if (label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())))
        return std::nullopt;
    QRect room = label.contentsRect().adjusted(label.margin(), 0, -label.margin(), 0);
    if (label.indent() > 0)
        room.adjust(label.indent(), 0, -label.indent(), 0);
    if (!label.wordWrap())
        return ShownText{label.text(), room, label.alignment()};
    // Wrapped into lines as wide as the label, a word wider than it still stands out sideways.
    const QRect wrapped = label.fontMetrics().boundingRect(
        room, int(Qt::TextWordWrap | (label.alignment() & Qt::AlignHorizontal_Mask)), label.text());
    return ShownText{label.text(), room, label.alignment(), wrapped.width(), wrapped.height()};
}

// A tool button shows its text unless it shows only its icon.
std::optional<ShownText> ToolButtonText(const QToolButton& button) {
    if (button.text().isEmpty() ||
        (button.toolButtonStyle() == Qt::ToolButtonIconOnly && !button.icon().isNull()))
        return std::nullopt;
    // Its size hint is the room its text and icon need: the room it has is its rectangle less the margins
    // that hint adds to the text.
    const int margins = button.sizeHint().width() - WidestLine(button, WithoutMnemonics(button.text()));
    return ShownText{WithoutMnemonics(button.text()),
                     button.rect().adjusted(margins / 2, 0, -(margins - margins / 2), 0), Qt::AlignHCenter};
}

std::optional<ShownText> GroupBoxTitle(const QGroupBox& box) {
    if (box.title().isEmpty())
        return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.text = box.title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box.alignment();
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    // The style places the title's whole width in the font it draws it in; the frame is the room it has.
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    return ShownText{WithoutMnemonics(box.title()), label.intersected(box.rect()), Qt::AlignLeft,
                     label.width()};
}

std::optional<ShownText> ComboBoxText(const QComboBox& combo) {
    if (combo.isEditable() || combo.currentText().isEmpty())
        return std::nullopt;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.rect = combo.rect();
    option.currentText = combo.currentText();
    option.editable = false;
    option.frame = combo.hasFrame();
    QRect room =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    if (!combo.itemIcon(combo.currentIndex()).isNull())
        room.setLeft(room.left() + combo.iconSize().width() + 4);
    return ShownText{combo.currentText(), room, Qt::AlignLeft};
}

// A field a person cannot type into shows a value to read: one wider than its room scrolls out of sight.
std::optional<ShownText> ReadOnlyFieldText(const QLineEdit& field) {
    if (!field.isReadOnly() || field.text().isEmpty() || field.echoMode() != QLineEdit::Normal)
        return std::nullopt;
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    option.state |= QStyle::State_Sunken;
    // The field keeps a margin of two pixels each side of its text inside the style's contents.
    constexpr int kTextMargin = 2;
    const QRect room = field.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                           .marginsRemoved(field.textMargins())
                           .adjusted(kTextMargin, 0, -kTextMargin, 0);
    return ShownText{field.text(), room, field.alignment()};
}

std::optional<ShownText> TextOf(const QWidget& item) {
    if (const auto* label = qobject_cast<const QLabel*>(&item))
        return LabelText(*label);
    if (const auto* tool = qobject_cast<const QToolButton*>(&item))
        return ToolButtonText(*tool);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&item);
        button && (qobject_cast<const QPushButton*>(&item) || qobject_cast<const QCheckBox*>(&item) ||
                   qobject_cast<const QRadioButton*>(&item)))
        return ShownText{WithoutMnemonics(button->text()), ButtonTextRoom(*button),
                         qobject_cast<const QPushButton*>(&item) ? Qt::AlignHCenter : Qt::AlignLeft};
    if (const auto* box = qobject_cast<const QGroupBox*>(&item))
        return GroupBoxTitle(*box);
    if (const auto* combo = qobject_cast<const QComboBox*>(&item))
        return ComboBoxText(*combo);
    if (const auto* field = qobject_cast<const QLineEdit*>(&item))
        return ReadOnlyFieldText(*field);
    return std::nullopt;
}

bool IsViewport(const QWidget& widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area != nullptr && area->viewport() == &widget;
}

// Whether a person can scroll the widget's content that way: the viewport of a scrolled area, or a widget
// that moves its children by a scroll bar of its own, with a visible bar that way that has room to move.
bool Scrolls(const QWidget& widget, Qt::Orientation way) {
    const auto movable = [way](const QScrollBar* bar) {
        return bar != nullptr && bar->orientation() == way && bar->isVisible() && bar->maximum() > 0;
    };
    if (IsViewport(widget)) {
        const auto* area = static_cast<const QAbstractScrollArea*>(widget.parentWidget());
        return movable(way == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar());
    }
    const QList<const QScrollBar*> bars = widget.findChildren<const QScrollBar*>(Qt::FindDirectChildrenOnly);
    return std::any_of(bars.begin(), bars.end(), movable);
}

bool ScrollsSideways(const QWidget& widget) {
    return Scrolls(widget, Qt::Horizontal);
}

// The part of the widget's area its other children show in: a scroll bar of its own that it lays along
// one of its edges, over them, hides what lies under it.
QRect LeftInSightBesideBars(const QWidget& widget, const QWidget& child) {
    const QRect whole = widget.rect();
    QRect sight = whole;
    for (const QScrollBar* bar : widget.findChildren<const QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar == &child || !bar->isVisible())
            continue;
        const QRect place = bar->geometry();
        if (bar->orientation() == Qt::Vertical) {
            if (place.right() >= whole.right())
                sight.setRight(std::min(sight.right(), place.left() - 1));
            else if (place.left() <= whole.left())
                sight.setLeft(std::max(sight.left(), place.right() + 1));
        } else if (place.bottom() >= whole.bottom()) {
            sight.setBottom(std::min(sight.bottom(), place.top() - 1));
        } else if (place.top() <= whole.top()) {
            sight.setTop(std::max(sight.top(), place.bottom() + 1));
        }
    }
    return sight;
}

// Whether the widget lies in a pane docked beside the document area (or floating from there).
bool InDock(const QWidget& widget) {
    for (const QWidget* around = &widget; around != nullptr; around = around->parentWidget())
        if (qobject_cast<const QDockWidget*>(around))
            return true;
    return false;
}

// The part of the widget's area, in its coordinates, that the widgets it lies in up to the window leave in
// sight: sideways, where a cut shows, and up and down, where one that scrolls shows its other rows.
// A chart's texts are read beside what it draws: what a scroller hides of them is out of sight too.
struct Sight {
    QRect across, around;
    // The widgets that cut it sideways and up or down, the innermost ones.
    const QWidget* cutBy = nullptr;
    const QWidget* cutAlongBy = nullptr;
    // Up and down alone, the innermost widget that cuts it there, and whether a widget it lies in scrolls
    // so, which lets a person bring the rest into sight.
    QRect upAndDown{};
    const QWidget* cutUpAndDownBy = nullptr;
    bool scrollsUpAndDown = false;
};
Sight InSight(const QWidget& widget, const QWidget& window, const QRect& area, bool scrollerHides) {
    QRect across = area, around = area, upAndDown = area;
    const QWidget* cutBy = nullptr;
    const QWidget* cutAlongBy = nullptr;
    const QWidget* cutUpAndDownBy = nullptr;
    bool scrolled = false, scrollsUpAndDown = false;
    const QWidget* inner = &widget;
    for (const QWidget* outer = inner->parentWidget(); outer != nullptr && inner != &window;
         inner = outer, outer = outer->parentWidget()) {
        const QRect room = LeftInSightBesideBars(*outer, *inner);
        across.translate(inner->pos());
        around.translate(inner->pos());
        const int high = around.height();
        around &= room;
        if (around.height() < high && cutAlongBy == nullptr)
            cutAlongBy = outer;
        // What a widget that scrolls sideways hides, a person scrolls to: the widgets around it judge
        // only the scroller. A docked pane that moves its items by a bar of its own is made to fit its
        // dock: what it hides sideways at its current place is cut (a scrolled area's content, a chart or
        // a table, is made to scroll).
        scrolled = !scrollerHides &&
                   (scrolled || (ScrollsSideways(*outer) && (IsViewport(*outer) || !InDock(*outer))));
        const int before = across.width();
        if (!scrolled)
            across &= QRect(room.left(), across.top(), room.width(), across.height());
        if (across.width() < before && cutBy == nullptr)
            cutBy = outer;
        upAndDown.translate(inner->pos());
        const int tall = upAndDown.height();
        upAndDown &= QRect(upAndDown.left(), room.top(), upAndDown.width(), room.height());
        if (upAndDown.height() < tall && cutUpAndDownBy == nullptr)
            cutUpAndDownBy = outer;
        scrollsUpAndDown = scrollsUpAndDown || Scrolls(*outer, Qt::Vertical);
    }
    const QPoint back = widget.mapFrom(inner, QPoint(0, 0));
    return {.across = across.translated(back),
            .around = around.translated(back),
            .cutBy = cutBy,
            .cutAlongBy = cutAlongBy,
            .upAndDown = upAndDown.translated(back),
            .cutUpAndDownBy = cutUpAndDownBy,
            .scrollsUpAndDown = scrollsUpAndDown};
}

// The widget beside it in its parent, or one inside that, that lies over the middle line of the text: a
// badge over a card's title, a field placed over a label. Windows in front of others inside the window
// (image windows, floating docks) aside.
// Over a text the widget paints itself, a widget inside it covers it too.
const QWidget* CoveredBy(const QWidget& widget, const QWidget& window, const QRect& span, bool painted) {
    const int y = span.center().y();
    for (int x = span.left() + 1; x < span.right(); x += 3) {
        const QWidget* hit = window.childAt(widget.mapTo(&window, QPoint(x, y)));
        const QWidget* sibling = hit;
        while (sibling != nullptr && sibling->parentWidget() != widget.parentWidget())
            sibling = sibling->parentWidget();
        if (sibling != nullptr && (sibling != &widget || (hit != &widget && painted)))
            return hit;
    }
    return nullptr;
}

// Whether a line of a frame the painter paints runs through the text, given in the painter's coordinates:
// the part of the line under the text lies outside every gap the painter leaves in its lines.
bool OnAFrameLine(const QWidget& painter, const QRect& text) {
    const QVariantList frames = painter.property(kPaintedFramesProperty).toList();
    const QVariantList gaps = painter.property(kPaintedGapsProperty).toList();
    const auto drawnUnder = [&](const QRect& line) {
        const QRect under = line.intersected(text);
        return !under.isEmpty() && std::none_of(gaps.begin(), gaps.end(), [&](const QVariant& gap) {
            return gap.toRect().contains(under);
        });
    };
    return std::any_of(frames.begin(), frames.end(), [&](const QVariant& record) {
        const QRect frame = record.toRect();
        const QRect lines[] = {QRect(frame.left(), frame.top(), 1, frame.height()),
                               QRect(frame.right(), frame.top(), 1, frame.height()),
                               QRect(frame.left(), frame.top(), frame.width(), 1),
                               QRect(frame.left(), frame.bottom(), frame.width(), 1)};
        return std::any_of(std::begin(lines), std::end(lines), drawnUnder);
    });
}

// A frame whose line runs through the text's glyphs, given in the widget's coordinates: one a widget around
// it paints (a group's box, a content area), or, for a text the widget paints itself, one it paints too (a
// slot's outline); the widget that paints it, else none.
const QWidget* FrameLineThrough(const QWidget& widget, const QWidget& window, const QRect& glyphs,
                                bool painted) {
    if (painted)
        return OnAFrameLine(widget, glyphs) ? &widget : nullptr;
    for (const QWidget* painter = widget.parentWidget(); painter != nullptr;
         painter = painter == &window ? nullptr : painter->parentWidget())
        if (OnAFrameLine(*painter, QRect(widget.mapTo(painter, glyphs.topLeft()), glyphs.size())))
            return painter;
    return nullptr;
}

// A tab is cut when it leaves its text no margin to the outline its style draws around it, or lies partly
// outside the bar. The outline reaches up to 4 px into the tab's rectangle (the last tab's lies 2 px in,
// its line 2 px wide), where a style sheet's small padding lets the style put the text: the text needs
// that much room on each side, the pixel the style adds to its width keeping it clear of the line.
void AddCutTabs(const QTabBar& bar, QStringList& cut) {
    constexpr int kMarginToOutline = 4;
    for (int tab = 0; tab < bar.count(); ++tab) {
        const QRect place = bar.tabRect(tab);
        const int text = bar.fontMetrics().horizontalAdvance(WithoutMnemonics(bar.tabText(tab)));
        if (place.width() < text + 2 * kMarginToOutline || !bar.rect().contains(place))
            cut << QStringLiteral("%1: tab of %2 px for %3 px of text at %4 in %5 px")
                       .arg(bar.tabText(tab))
                       .arg(place.width())
                       .arg(text)
                       .arg(place.x())
                       .arg(bar.width());
    }
}

// Each cell wider than its column (cells across several columns aside), and each cell whose text the
// table's edge cuts where the part in sight reads as a whole one, its first word whole (a number without
// its unit), even where the table scrolls sideways to the rest. A fragment at the edge shows itself cut,
// and cells beyond it are reached by scrolling.
void AddCutCells(const QTableWidget& table, QStringList& cut) {
    const QRect sight = table.viewport()->rect();
    // The margin the style keeps each side of a cell's text.
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    // The grid line takes its pixel of each column.
    const int gridLine = table.showGrid() ? 1 : 0;
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column) {
            const QTableWidgetItem* cell = table.item(row, column);
            if (cell == nullptr || cell->text().isEmpty() || table.columnSpan(row, column) > 1)
                continue;
            const int needed = QFontMetrics(cell->font()).horizontalAdvance(cell->text());
            // The style elides a text wider than the column less its margins.
            const int room = table.columnWidth(column) - gridLine - 2 * margin;
            if (needed > room) {
                cut << QStringLiteral("%1: %2 px in %3 px").arg(cell->text()).arg(needed).arg(room);
                continue;
            }
            const QRect place = table.visualItemRect(cell);
            if (table.isRowHidden(row) || table.isColumnHidden(column) || !place.intersects(sight))
                continue;
            const QRect text = QStyle::alignedRect(
                table.layoutDirection(), Qt::Alignment(cell->textAlignment()) & Qt::AlignHorizontal_Mask,
                QSize(needed, place.height()), place.adjusted(margin, 0, -margin, 0));
            const QRect shown = text.intersected(sight);
            const QString firstWord = cell->text().section(u' ', 0, 0, QString::SectionSkipEmpty);
            const bool readsWhole = QFontMetrics(cell->font()).horizontalAdvance(firstWord) <= shown.width();
            if (shown.width() < text.width() && readsWhole)
                cut << QStringLiteral("%1: %2 of %3 px in sight in %4 %5")
                           .arg(cell->text())
                           .arg(shown.width())
                           .arg(needed)
                           .arg(QString::fromLatin1(table.metaObject()->className()), table.objectName());
        }
}

// The option the view gives its delegate to measure and paint its entries by: a list of icons puts each
// name under its icon, in the room its grid gives it. The view keeps it to itself and its kind.
QStyleOptionViewItem ViewItemOption(const QAbstractItemView& view) {
    struct Options : QAbstractItemView {
        static void Of(const QAbstractItemView& view, QStyleOptionViewItem& option) {
            (view.*&Options::initViewItemOption)(&option);
        }
    };
    QStyleOptionViewItem option;
    Options::Of(view, option);
    return option;
}

// Each entry in sight of a tree or a list that its room shows shorter than it is (elided), or that the
// view's edge cuts where it cannot scroll sideways. A tree's entries inside a closed one are out of sight.
void AddCutEntries(const QAbstractItemView& view, QStringList& cut) {
    const QAbstractItemModel* model = view.model();
    if (model == nullptr)
        return;
    const QRect sight = view.viewport()->rect();
    const bool sideways = ScrollsSideways(*view.viewport());
    const QStyleOptionViewItem option = ViewItemOption(view);
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    std::vector<QModelIndex> parents{view.rootIndex()};
    while (!parents.empty()) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex first = model->index(row, 0, parent);
            if (tree != nullptr && tree->isExpanded(first))
                parents.push_back(first);
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                // A column a list does not show, or a hidden row, has no place.
                const QRect place = view.visualRect(index);
                const QString text = index.data(Qt::DisplayRole).toString();
                // A row scrolled out of sight up or down is one a person scrolls to.
                if (place.isEmpty() || text.isEmpty() || place.bottom() < sight.top() ||
                    place.top() > sight.bottom())
                    continue;
                const int needed = view.itemDelegateForIndex(index)->sizeHint(option, index).width();
                const int room =
                    sideways ? place.width() : std::min(place.right(), sight.right()) - place.left() + 1;
                if (needed > room)
                    cut << QStringLiteral("%1 (%2 entry): %3 px in %4 px")
                               .arg(text, QString::fromLatin1(view.metaObject()->className()))
                               .arg(needed)
                               .arg(room);
            }
        }
    }
}

void AddCutText(const QWidget& item, const QWidget& window, const std::optional<ShownText>& shown,
                QStringList& cut) {
    if (!shown || shown->text.isEmpty())
        return;
    const int needed = shown->needed.value_or(WidestLine(item, shown->text));
    const QString name =
        QStringLiteral("%1 (%2)").arg(shown->text, QString::fromLatin1(item.metaObject()->className()));
    if (needed > shown->room.width()) {
        cut << QStringLiteral("%1: %2 px in %3 px").arg(name).arg(needed).arg(shown->room.width());
        return;
    }
    if (shown->neededHeight.value_or(0) > shown->room.height()) {
        cut << QStringLiteral("%1: %2 px high in %3 px")
                   .arg(name)
                   .arg(*shown->neededHeight)
                   .arg(shown->room.height());
        return;
    }
    const QRect span =
        QStyle::alignedRect(item.layoutDirection(), shown->alignment & Qt::AlignHorizontal_Mask,
                            QSize(needed, shown->room.height()), shown->room);
    const Sight seen = InSight(item, window, span, shown->painted);
    if (seen.across.width() < span.width()) {
        cut << QStringLiteral("%1: %2 of %3 px in sight in %4 %5")
                   .arg(name)
                   .arg(std::max(seen.across.width(), 0))
                   .arg(needed)
                   .arg(QString::fromLatin1(seen.cutBy->metaObject()->className()), seen.cutBy->objectName());
        return;
    }
    // Where nothing around it scrolls so, one whose middle a widget around it cuts off is out of reach.
    if (!seen.scrollsUpAndDown && seen.cutUpAndDownBy != nullptr &&
        (span.center().y() < seen.upAndDown.top() || span.center().y() > seen.upAndDown.bottom())) {
        cut << QStringLiteral("%1: %2 of %3 px high in sight in %4 %5")
                   .arg(name)
                   .arg(std::max(seen.upAndDown.height(), 0))
                   .arg(span.height())
                   .arg(QString::fromLatin1(seen.cutUpAndDownBy->metaObject()->className()),
                        seen.cutUpAndDownBy->objectName());
        return;
    }
    // A text scrolled out of sight up or down is one a person scrolls to.
    const bool middleInSight =
        seen.around.top() <= span.center().y() && span.center().y() <= seen.around.bottom();
    if (shown->upwards && middleInSight && seen.around.height() < span.height()) {
        cut << QStringLiteral("%1: %2 of %3 px in sight upwards in %4 %5")
                   .arg(name)
                   .arg(seen.around.height())
                   .arg(span.height())
                   .arg(QString::fromLatin1(seen.cutAlongBy->metaObject()->className()),
                        seen.cutAlongBy->objectName());
        return;
    }
    if (const QWidget* over = middleInSight ? CoveredBy(item, window, span, shown->painted) : nullptr) {
        cut << QStringLiteral("%1: covered by %2")
                   .arg(name, QString::fromLatin1(over->metaObject()->className()));
        return;
    }
    // The glyphs' own height, where the alignment puts them, not the whole room's.
    const int lines = int(shown->text.count(QLatin1Char('\n'))) + 1;
    const QRect glyphs = QStyle::alignedRect(
        item.layoutDirection(), shown->alignment,
        QSize(needed, shown->neededHeight.value_or(item.fontMetrics().height() * lines)), shown->room);
    if (const QWidget* frame = FrameLineThrough(item, window, glyphs, shown->painted))
        cut << QStringLiteral("%1: on a frame line %2 paints")
                   .arg(name, QString::fromLatin1(frame->metaObject()->className()));
}

// Two texts a widget painted side by side read as one, or cut each other, where less than a pixel of space
// lies between them; lines one under the other (a message's lines at its font's spacing) only where they
// overlap, their font's ascent and descent leaving room above and below the glyphs. A text painted twice at
// one place (an embossed caption) is one.
void AddTextsRunningTogether(const QWidget& item, QStringList& cut) {
    const QVariantList records = item.property(kPaintedTextsProperty).toList();
    for (qsizetype i = 0; i < records.size(); ++i)
        for (qsizetype j = i + 1; j < records.size(); ++j) {
            const QVariantList first = records[i].toList();
            const QVariantList second = records[j].toList();
            const QRect a = first.value(1).toRect();
            const QRect b = second.value(1).toRect();
            const bool itself = first.value(0).toString() == second.value(0).toString() && a == b;
            const bool sideBySide = a.top() <= b.bottom() && b.top() <= a.bottom();
            if (!itself && sideBySide && a.adjusted(-1, 0, 1, 0).intersects(b))
                cut << QStringLiteral("%1: runs into %2")
                           .arg(first.value(0).toString(), second.value(0).toString());
        }
}

// A text a widget painted on a picture it painted too (a card's title over its picture) is lost in it.
void AddTextsOverPictures(const QWidget& item, QStringList& cut) {
    const QVariantList pictures = item.property(kPaintedPicturesProperty).toList();
    for (const QVariant& record : item.property(kPaintedTextsProperty).toList()) {
        const QVariantList fields = record.toList();
        const QRect place = fields.value(1).toRect();
        if (std::any_of(pictures.begin(), pictures.end(),
                        [&](const QVariant& picture) { return picture.toRect().intersects(place); }))
            cut << QStringLiteral("%1: over a picture it paints").arg(fields.value(0).toString());
    }
}

} // namespace

QStringList CutTexts(const QWidget& window) {
    QStringList cut;
    // The window paints texts of its own too (a dialog's title over its pictures).
    QList<const QWidget*> items = window.findChildren<const QWidget*>();
    items.prepend(&window);
    for (const QWidget* item : items) {
        if (item != &window && !item->isVisibleTo(&window))
            continue;
        // A window the window owns (a tool panel) lies over the screen apart from it: its own edges cut.
        const QWidget& within = item->window() == window.window() ? window : *item->window();
        if (const auto* bar = qobject_cast<const QTabBar*>(item))
            AddCutTabs(*bar, cut);
        else if (const auto* table = qobject_cast<const QTableWidget*>(item))
            AddCutCells(*table, cut);
        else if (qobject_cast<const QTreeView*>(item) || qobject_cast<const QListView*>(item))
            AddCutEntries(*static_cast<const QAbstractItemView*>(item), cut);
        else
            AddCutText(*item, within, TextOf(*item), cut);
        // The room of a painted text is its widget: the painter put it whole at its place, which its
        // widget's edges cut across or along.
        const QVariantList painted = item->property(kPaintedTextsProperty).toList();
        const QVariantList upwards = item->property(kPaintedUpwardsProperty).toList();
        for (const QVariant& record : painted) {
            const QVariantList fields = record.toList();
            const QRect place = fields.value(1).toRect();
            const QRect clip = fields.value(3).toRect();
            const QRect room = place.intersected(item->rect()).intersected(clip.isNull() ? place : clip);
            AddCutText(*item, within,
                       ShownText{fields.value(0).toString(),
                                 room.isEmpty() ? QRect(place.topLeft(), QSize(0, place.height())) : room,
                                 Qt::AlignLeft, place.width(), place.height(), true, upwards.contains(place)},
                       cut);
        }
        AddTextsRunningTogether(*item, cut);
        AddTextsOverPictures(*item, cut);
    }
    return cut;
}

} // namespace platform
