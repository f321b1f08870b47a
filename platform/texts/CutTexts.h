#pragma once
// The texts of a window's labels, buttons, check boxes, group boxes and lists that a person cannot read
// whole, each with what cuts it, for a test to show. The program's test driver runs it over its windows.

#include <QStringList>

class QWidget;

namespace platform {

// "<text>: <needed> px in <room> px" for each visible label, push, tool and radio button, check box,
// group box title and combo box whose text (its widest line) is wider than the room its widget gives it;
// "<text>: <needed> px high in <room> px" for a label that wraps its text into more lines than it has room
// for;
// "<text>: <shown> of <needed> px in sight" for one that a widget it lies in clips (a dock narrower than
// its page, or one that moves its page sideways by a bar of its own; a scrolled area that can show the rest
// aside), a scroll bar such a widget lays along its edge over its page hiding what lies under it; "<text>:
// covered by <class>" for one that another widget lies over; "<text>: on a frame line <class> paints" for one
// that a frame a widget around it paints (PaintedTexts.h) runs through, or, for a text a widget paints
// itself, a frame it paints too (a slot's outline under its number); each cell of a table wider than its
// column (cells across several columns aside) or that the table's edge cuts in sight, where it reads as
// another value, each tab a tab bar cuts or that leaves its text no margin to its outline, and each entry in
// sight of a tree or a list that its room shortens (a column, an icon's place in a grid) or that the view's
// edge cuts where it does not scroll sideways. A widget that paints texts of its own (an owner-drawn button,
// a card's title) tells the check of each where its painter put it whole (PaintedTexts.h), so that one it
// cuts or that a badge covers is found too, and
// "<text>: runs into <text>" for two it painted over each other or side by side with no space between them
// (a chart's tick label over its end label), and "<text>: over a picture it paints" for one it painted on a
// picture it tells of. A painted text that a scrolled area hides sideways is out of sight too (a chart's unit
// beside its plot), and one painted upwards (a graph's title) is read along its height: "<text>: <shown> of
// <needed> px in sight upwards" for one that a widget around it cuts there.
QStringList CutTexts(const QWidget& window);

} // namespace platform
