/*
 * Finds texts that do not fit by comparing their width in pixels with the room their widget leaves
 * them. CutTexts walks through the widgets below the window, hands tab bars and tables to helpers
 * of their own, and measures labels, push buttons, check boxes and radio buttons itself. All of
 * them add to one list, which stays empty when nothing is cut. Sizes are taken from the current
 * geometry, so the window has to be laid out first.
 */
#include "platform/testing/CutTexts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableWidget>
#include <algorithm>

namespace platform::testing {

namespace {

// The text area the style leaves a button of this kind inside its rectangle.
int ButtonTextRoom(const QAbstractButton& button) {
    // The style works out the area from the button's state, rectangle and text. For check boxes
    // and radio buttons another element is asked for, because the indicator takes part of the
    // width.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = button.rect();
    option.text = button.text();
    QStyle::SubElement area = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        area = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        area = QStyle::SE_RadioButtonContents;
    return button.style()->subElementRect(area, &option, &button).width();
}

int LabelTextRoom(const QLabel& label) {
    // Qt uses a negative indent for one that is not set. A label 100 px wide with a margin of 4
    // and an indent of 10 has 100 - 8 - 10 = 82 px for its text.
    const int indent = label.indent() > 0 ? label.indent() : 0;
    return label.contentsRect().width() - 2 * label.margin() - indent;
}

} // namespace

// A tab is cut when it is narrower than its text or lies partly outside the bar.
static void AddCutTabs(const QTabBar& bar, QStringList& cut) {
    for (int tab = 0; tab < bar.count(); ++tab) {
        const QRect place = bar.tabRect(tab);
        // A tab 40 px wide with 55 px of text is cut; so is one of 60 px that starts at 180 in a
        // bar of 200.
        if (place.width() < bar.fontMetrics().horizontalAdvance(bar.tabText(tab)) ||
            !bar.rect().contains(place))
            cut << QStringLiteral("%1: tab of %2 px at %3 in %4 px")
                       .arg(bar.tabText(tab))
                       .arg(place.width())
                       .arg(place.x())
                       .arg(bar.width());
    }
}

static void AddCutCells(const QTableWidget& table, QStringList& cut) {
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column) {
            const QTableWidgetItem* cell = table.item(row, column);
            // A cell that was never filled has no item. One that spans several columns has more
            // room than its first column, so the comparison below would report it wrongly.
            if (cell == nullptr || cell->text().isEmpty() || table.columnSpan(row, column) > 1)
                continue;
            const int needed = QFontMetrics(cell->font()).horizontalAdvance(cell->text());
            if (needed > table.columnWidth(column))
                cut << QStringLiteral("%1: %2 px in %3 px")
                           .arg(cell->text())
                           .arg(needed)
                           .arg(table.columnWidth(column));
        }
}

QStringList CutTexts(const QWidget& window) {
    QStringList cut;
    for (const QWidget* item : window.findChildren<const QWidget*>()) {
        // This asks whether the item would show if the window did, so the window itself need not
        // be on screen.
        if (!item->isVisibleTo(&window))
            continue;
        if (const auto* bar = qobject_cast<const QTabBar*>(item)) {
            AddCutTabs(*bar, cut);
            continue;
        }
        if (const auto* table = qobject_cast<const QTableWidget*>(item)) {
            AddCutCells(*table, cut);
            continue;
        }
        QString text;
        int room = 0;
        if (const auto* label = qobject_cast<const QLabel*>(item); label && !label->wordWrap()) {
            // Rich text is left out, since its markup would be measured as if it were shown.
            text = label->textFormat() == Qt::RichText ? QString() : label->text();
            room = LabelTextRoom(*label);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(item);
                   button &&
                   (qobject_cast<const QPushButton*>(item) || qobject_cast<const QCheckBox*>(item) ||
                    qobject_cast<const QRadioButton*>(item))) {
            text = button->text();
            // The mark of the shortcut letter is not painted, so "&Open" is measured as "Open".
            text.remove(QLatin1Char('&'));
            room = ButtonTextRoom(*button);
        }
        // Also skips every kind of widget that neither branch above handles, and labels that wrap
        // their lines.
        if (text.isEmpty())
            continue;
        int needed = 0;
        // The widest line decides: lines of 30 and 70 px need 70.
        for (const QString& line : text.split(QLatin1Char('\n')))
            needed = std::max(needed, item->fontMetrics().horizontalAdvance(line));
        if (needed > room)
            cut << QStringLiteral("%1: %2 px in %3 px").arg(text).arg(needed).arg(room);
    }
    return cut;
}

} // namespace platform::testing
