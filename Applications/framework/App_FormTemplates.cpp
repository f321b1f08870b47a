/*
 * Builds small forms out of Qt widgets from sizes and places given in dialog units. Build finds
 * the template's size in a table and picks a builder; the builders go through Add, which scales
 * the place with FromDialogUnits and gives the item its id. That id is the only link afterwards:
 * SetItemText, GetItemText and ShareRowByTexts look items up by it. Nothing is cached about the
 * font, so a form keeps the scale of the application font at the time it was built.
 */
#include "Applications/framework/App_FormTemplates.h"

#include "controls/exchange/UpDownCtrl.h"
#include "foundation/gui/ControlId.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace AppFormTemplates {

namespace {

// The id must be set before the text, because SetItemText finds the item through it. The form is
// the Qt parent and deletes the item.
template <class Item>
Item* Add(QWidget& form, UINT id, int32_t x, int32_t y, int32_t width, int32_t height,
          const wchar_t* text = nullptr) {
    auto* item = new Item(&form);
    SetDlgCtrlID(*item, id);
    const RECT place = FromDialogUnits(x, y, width, height);
    item->setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
    if (text)
        SetItemText(form, id, text);
    return item;
}

// Leaves a margin of 2 units all round, so a 188 by 50 form gets a 184 by 46 box. Call it before
// adding the other items: they are siblings of the box, not its children, and Qt stacks later
// siblings on top.
void AddGroup(QWidget& form, UINT id, int32_t width, int32_t height, const wchar_t* text = L"") {
    Add<QGroupBox>(form, id, 2, 2, width - 4, height - 4, text);
}

void BuildSourceImage(QWidget& form) {
    AddGroup(form, kSourceGroup, 188, 50, L"Source Image:");
    Add<QComboBox>(form, kSourceCombo, 8, 13, 172, 12);
    Add<QPushButton>(form, kUseSelected, 8, 29, 172, 14, L"Use Selected Image");
}

void BuildProgress(QWidget& form) {
    AddGroup(form, kProgressGroup, 188, 50, L"Experiment Progress");
    auto* bar = Add<QProgressBar>(form, kProgressBar, 8, 14, 172, 10);
    bar->setTextVisible(false);
    Add<QPushButton>(form, kStop, 130, 28, 50, 16, L"Stop");
}

void BuildTrigger(QWidget& form, int32_t width, int32_t height, const wchar_t* text) {
    Add<QPushButton>(form, kTriggerButton, 4, 4, width - 8, height - 8, text);
}

// The check box below the group's title line; centred in the group when it has none.
void BuildCheckBox(QWidget& form, int32_t width, int32_t height, bool withButton, bool titled = true) {
    AddGroup(form, kGroup, width, height);
    // At width 188 with a button, the check box spans 8 to 92 and the button 94 to 180, which
    // leaves 8 units at either side. Neither gets a text here; SetItemText can supply it.
    const int32_t checkWidth = withButton ? width / 2 - 10 : width - 16;
    Add<QCheckBox>(form, kCheck, 8, titled ? 14 : (height - 12) / 2, checkWidth, 12);
    if (withButton)
        Add<QPushButton>(form, kCheckButton, width / 2, 12, width / 2 - 8, 16);
}

void BuildComboBox(QWidget& form, int32_t width, int32_t height) {
    AddGroup(form, kGroup, width, height);
    Add<QComboBox>(form, kCombo, 8, 16, width - 16, 12);
}

void BuildPosition(QWidget& form, int32_t width, int32_t height) {
    AddGroup(form, kGroup, width, height, L"Position");
    // The explicit hide() keeps the frame hidden when the form is shown; otherwise it would appear
    // along with its parent.
    Add<QFrame>(form, kFrame, 8, 14, width - 16, height - 22)->hide();
}

void BuildNameList(QWidget& form) {
    AddGroup(form, kNameListGroup, 188, 120, L"Image List");
    Add<QListWidget>(form, kNameListBox, 8, 14, 172, 80);
    Add<QPushButton>(form, kNameListAdd, 8, 98, 82, 14, L"Add");
    Add<QPushButton>(form, kNameListDelete, 98, 98, 82, 14, L"Delete");
}

void BuildSliderEdit(QWidget& form, int32_t width, int32_t height, bool withSlider) {
    AddGroup(form, kGroup, width, height);
    Add<QLineEdit>(form, kEdit, 8, 15, 56, 12);
    // Starts at 64, where the edit field ends (8 + 56), so that the two touch.
    Add<CLUpDownCtrl>(form, kUpDown, 64, 15, 10, 12);
    Add<QLabel>(form, kUnit, 80, 17, width - 88, 10);
    if (withSlider) {
        auto* slider = Add<QSlider>(form, kSlider, 8, 34, width - 16, 16);
        // A QSlider made with only a parent is vertical.
        slider->setOrientation(Qt::Horizontal);
    }
}

} // namespace

RECT FromDialogUnits(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A dialog unit across is a quarter of the font's average letter: the font the forms get is measured,
    // as a fixed ratio made for a narrower font cut their texts. Down it stays an eighth of a 13-pixel
    // line, which holds the font's lines, so that a form keeps its height and the buttons at its foot
    // stay where a window of the program's first size shows them.
    const QFontMetricsF metrics(QApplication::font());
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double letter = metrics.horizontalAdvance(kLetters) / kLetters.size();
    const auto across = [letter](int32_t units) { return int32_t(std::lround(units * letter / 4)); };
    const auto down = [](int32_t units) { return units * 13 / 8; };
    // Both edges are scaled, not the width, so that items sharing an edge in units share it in
    // pixels. With an average letter of 7 pixels, 3 + 3 units end at 11, whereas two widths
    // rounded singly would give 10. Heights are cut to whole pixels: 50 units give 81.
    return RECT{across(x), down(y), across(x + width), down(y + height)};
}

bool Build(UINT templateId, QWidget& form, SIZE& size) {
    struct STemplate {
        UINT id;
        int32_t width, height;
    };
    static constexpr STemplate kTemplates[] = {
        {kSourceImage, 188, 50},
        {kTrigger, 188, 30},
        {kTriggerCompact, 96, 42},
        {kTriggerHalf, 96, 30},
        {kTriggerSave, 188, 30},
        {kTriggerLoad, 188, 30},
        {kCheckBox, 188, 33},
        {kCheckBoxNarrow, 170, 33},
        {kCheckBoxButton, 188, 38},
        {kCheckBoxButtonNarrow, 170, 38},
        {kCheckBoxHalf, 92, 30},
        {kComboBox, 188, 66},
        {kComboBoxNarrow, 170, 66},
        {kPosition, 188, 139},
        {kPositionShort, 188, 107},
        {kPositionNarrow, 170, 139},
        {kPositionSmall, 188, 81},
        {kNameList, 188, 120},
        {kProgress, 188, 50},
        // Without a slider the box ends a margin below its field.
        {kSliderEdit, 188, 34},
        {kSliderEditWithSlider, 188, 66},
        {kSliderEditNarrow, 170, 34},
        {kSliderEditNarrowWithSlider, 170, 66},
    };
    const STemplate* found = nullptr;
    for (const STemplate& entry : kTemplates)
        if (entry.id == templateId)
            found = &entry;
    // Leaves before anything is built, with size untouched.
    if (!found)
        return false;
    const int32_t w = found->width;
    const int32_t h = found->height;
    switch (templateId) {
    case kSourceImage:
        BuildSourceImage(form);
        break;
    case kTrigger:
    case kTriggerCompact:
    case kTriggerHalf:
        BuildTrigger(form, w, h, L"Do !");
        break;
    case kTriggerSave:
        BuildTrigger(form, w, h, L"Save Configuration");
        break;
    case kTriggerLoad:
        BuildTrigger(form, w, h, L"Load Configuration");
        break;
    case kNameList:
        BuildNameList(form);
        break;
    case kProgress:
        BuildProgress(form);
        break;
    case kCheckBox:
    case kCheckBoxNarrow:
    case kCheckBoxButton:
    case kCheckBoxButtonNarrow:
        BuildCheckBox(form, w, h, templateId == kCheckBoxButton || templateId == kCheckBoxButtonNarrow);
        break;
    case kCheckBoxHalf:
        // Beside a button of its height, which has no title line either.
        BuildCheckBox(form, w, h, false, false);
        break;
    case kComboBox:
    case kComboBoxNarrow:
        BuildComboBox(form, w, h);
        break;
    case kPosition:
    case kPositionShort:
    case kPositionNarrow:
    case kPositionSmall:
        BuildPosition(form, w, h);
        break;
    default:
        // Takes the four slider-edit templates. A template added to the table without a case of
        // its own would also end up here.
        BuildSliderEdit(form, w, h,
                        templateId == kSliderEditWithSlider || templateId == kSliderEditNarrowWithSlider);
        break;
    }
    // Measured from the origin, so right and bottom are the form's width and height in pixels.
    const RECT extent = FromDialogUnits(0, 0, w, h);
    size = SIZE{extent.right, extent.bottom};
    return true;
}

void SetItemText(QWidget& form, UINT id, const CString& text) {
    QWidget* item = GetDlgItem(form, id);
    const QString shown = QString::fromStdWString(text.GetString());
    // QAbstractButton covers push buttons and check boxes alike. qobject_cast gives null for a
    // null pointer, so an id without an item passes through all the branches and changes nothing.
    if (auto* group = qobject_cast<QGroupBox*>(item))
        group->setTitle(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        button->setText(shown);
    else if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(shown);
}

void ShareRowByTexts(QWidget& form, UINT leftId, UINT rightId) {
    QWidget* left = GetDlgItem(form, leftId);
    QWidget* right = GetDlgItem(form, rightId);
    if (!left || !right)
        return;
    const int gap = right->x() - (left->x() + left->width());
    const int end = right->x() + right->width();
    // The widest the left item may get while the right one keeps its size hint. With left at 14
    // and 100 wide, right at 124 and 100 wide, and hints of 130 and 80, the gap is 10, the end 224
    // and this limit 120; left becomes 120 wide and right takes 144 to 224. If the right item
    // needs more than it has, the limit falls below the left's width and std::max leaves both as
    // they are.
    const int leftMost = end - gap - right->sizeHint().width() - left->x();
    const int leftWidth = std::max(left->width(), std::min(left->sizeHint().width(), leftMost));
    left->resize(leftWidth, left->height());
    const int rightX = left->x() + leftWidth + gap;
    right->setGeometry(rightX, right->y(), end - rightX, right->height());
}

CString GetItemText(const QWidget& form, UINT id) {
    QWidget* item = GetDlgItem(form, id);
    if (auto* group = qobject_cast<QGroupBox*>(item))
        return group->title().toStdWString();
    if (auto* button = qobject_cast<QAbstractButton*>(item))
        return button->text().toStdWString();
    if (auto* label = qobject_cast<QLabel*>(item))
        return label->text().toStdWString();
    return CString();
}

} // namespace AppFormTemplates
