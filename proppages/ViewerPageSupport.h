#pragma once
// What the pages of the viewer options share: the active image window's model, queuing a command for
// the command logic, items placed by their ids, and numbers read from edits in the C locale.

#include "foundation/gui/ControlId.h"
#include "foundation/gui/ItemPlacement.h"
#include "platform/wintypes.h"

#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class CCommand;
class CModelImageViewer;
class QAbstractSlider;
class QButtonGroup;
class QLineEdit;

namespace viewer_pages {

// Every page of the viewer options has this size, so that the sheet, sized to its first page, holds
// them all.
constexpr QSize kPageSize{244, 232};

// The active image window's model, or null.
CModelImageViewer* ActiveImageWindow();
// Hands the command to the command logic's queue; without one the command is dropped.
void QueueCommand(CCommand* command);

using item_placement::EnableItems;
using item_placement::Place;
template <class Item> Item* Find(const QWidget& page, UINT id) {
    return dynamic_cast<Item*>(GetDlgItem(page, id));
}
// The edit's text as a finite C-locale number; nothing for any other text.
std::optional<double> NumberIn(const QLineEdit& edit);
// With that many decimals in the C locale; an edit the operator is typing in keeps its text.
void ShowNumber(QLineEdit& edit, double value, int decimals);

// A numeric edit with the slider that follows it: the slider moves the edit and commits it, and
// leaving the edit commits what was typed.
struct SSliderEdit {
    static constexpr int kSteps = 100000;
    QAbstractSlider* bar = nullptr;
    QLineEdit* edit = nullptr;
    double minimum = 0, maximum = 1;
    int decimals = 0;
    void SetRange(double low, double high);
    // The edit shows the value, the bar its place in the range.
    void Show(double value);
    // Dragging the bar shows its value; releasing it or leaving the edit commits. The edit must stay
    // where it is while connected.
    void Connect(QObject* receiver, const std::function<void()>& commit);
};

// Bar (a slider or a scroll bar) and edit placed side by side, the bar spanning the range.
template <class Bar>
SSliderEdit MakeSliderEdit(QWidget& page, UINT barId, UINT editId, QRect bar, QRect edit, double low,
                           double high, int decimals) {
    SSliderEdit made;
    Bar* control = Place<Bar>(page, barId, bar);
    control->setOrientation(Qt::Horizontal);
    control->setRange(0, SSliderEdit::kSteps);
    made.bar = control;
    made.edit = Place<QLineEdit>(page, editId, edit);
    made.decimals = decimals;
    made.SetRange(low, high);
    return made;
}
// Radio buttons numbered from the first method, one below the other. The page checks them: a method
// without a radio may leave all of them unchecked, and a click checks only the radio clicked.
QButtonGroup* MakeRadioGroup(QWidget& page, std::initializer_list<std::pair<UINT, const char*>> radios,
                             QPoint first, int firstMethod, int spacing);
// Checks the method's radio and clears the others; another value leaves the radios as they are.
void CheckMethod(QButtonGroup& group, int32_t method);
// Clears every radio of the group.
void ClearMethods(QButtonGroup& group);

// The largest grey value of the image window's samples: 2^bits - 1, 0 without an image.
int32_t GreyValueLimit(CModelImageViewer& viewer);

} // namespace viewer_pages
