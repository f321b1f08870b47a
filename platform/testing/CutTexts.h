#pragma once
// The texts of a window's labels, buttons, check boxes, group boxes and lists that a person cannot read
// whole, each with what cuts it, for a test to show. The program's test driver runs it over its windows.

#include <QRect>
#include <QStringList>

class QWidget;

namespace platform::testing {

// "<text>: <needed> px in <room> px" for each visible label, push, tool and radio button, check box,
// group box title and combo box whose text (its widest line) is wider than the room its widget gives it;
// "<text>: <shown> of <needed> px in sight" for one that a widget it lies in clips (a dock narrower than
// its page; a scrolled area that can show the rest aside); "<text>: covered by <class>" for one that
// another widget lies over; each cell of a table wider than its column (cells across several columns
// aside), and each tab a tab bar cuts.
// A widget that paints texts of its own (an owner-drawn button, a card's title) tells the check of each
// where its painter put it whole, so that one it cuts or that a badge covers is found too.
QStringList CutTexts(const QWidget& window);

// The property such a widget keeps its painted texts in: a QVariantList of QVariantList{text (QString),
// place (QRect, in the widget's coordinates, as the painter's bounding rectangle gives it)}.
inline constexpr char kPaintedTextsProperty[] = "paintedTexts";
// Records the text as painted at the place, replacing an earlier record of the same text or, with the
// slot given, the text painted in that slot before.
void RecordPaintedText(QWidget& widget, const QString& text, const QRect& place, int slot = -1);

} // namespace platform::testing
