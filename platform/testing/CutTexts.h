#pragma once
// The texts of a window's labels, buttons and check boxes that do not fit the room their widget gives
// them, each with its widths, for a test to show.

#include <QStringList>

class QWidget;

namespace platform::testing {

// "<text>: <needed> px in <room> px" for each visible label, push button, check box and radio button
// under the window whose text (its widest line) is wider than its widget's text area, each cell of a table
// wider than its column (cells across several columns aside), and each tab a tab bar cuts.
QStringList CutTexts(const QWidget& window);

} // namespace platform::testing
