/*
 * Shows a device's properties as table rows and lays an editor over a cell to change one. A row
 * number is also the index into the device's properties, which are read afresh for filling, for
 * starting an edit and for taking a value, so no property object is kept between these steps.
 * StartEdit makes the editor and hands it to the base list; the editor's end keys and focus loss
 * go back to that list. CommitEdit then writes the editor's text to the device and publishes the
 * change.
 */
#include "workspace/hardware/CtrlPropertyEditList.h"

#include "devices/framework/Device.h"
#include "devices/framework/Properties.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/UiHooks.h"
#include "workspace/hardware/HWTreeUpdate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace {

// The row's device is kept by handle, which finds nothing once the device is gone.
constexpr int kDeviceHandleRole = Qt::UserRole;

QString Q(const CString& text) {
    return QString::fromStdWString(text.Str());
}

// Enter and Escape go to the list, which ends or drops the edit; true when the key was one of them.
bool PassEndKey(CCtrlEditList& list, QKeyEvent& event) {
    const int key = event.key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    // Accepting the event keeps Qt from offering the key to the parent widgets too.
    event.accept();
    list.OnEditorKey(key);
    return true;
}

} // namespace

CCtrlPropertyEdit::CCtrlPropertyEdit(CCtrlEditList& list, QWidget* parent)
    : QLineEdit(parent), m_list(list) {}

void CCtrlPropertyEdit::keyPressEvent(QKeyEvent* event) {
    if (!PassEndKey(m_list, *event))
        QLineEdit::keyPressEvent(event);
}

void CCtrlPropertyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_list.OnEditorFocusLost();
}

// Only keys are passed on here; the loss of focus is reported by the drop-down around this edit.
CCtrlPropertyComboBoxEdit::CCtrlPropertyComboBoxEdit(CCtrlEditList& list, QWidget* parent)
    : QLineEdit(parent), m_list(list) {}

void CCtrlPropertyComboBoxEdit::keyPressEvent(QKeyEvent* event) {
    if (!PassEndKey(m_list, *event))
        QLineEdit::keyPressEvent(event);
}

CCtrlPropertyComboBox::CCtrlPropertyComboBox(CCtrlEditList& list, QWidget* parent)
    : QComboBox(parent), m_list(list), m_editPart(new CCtrlPropertyComboBoxEdit(list, this)) {
    setEditable(true);
    // The drop-down takes ownership of the edit part and deletes the default one that setEditable
    // made, so m_editPart is never deleted by hand.
    setLineEdit(m_editPart);
    // Typed text must not become a new entry of the choices when Enter is pressed.
    setInsertPolicy(QComboBox::NoInsert);
}

void CCtrlPropertyComboBox::keyPressEvent(QKeyEvent* event) {
    // With the drop-down list open, Enter and Escape close the list first.
    if (view()->isVisible() || !PassEndKey(m_list, *event))
        QComboBox::keyPressEvent(event);
}

void CCtrlPropertyComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the drop-down list moves the focus into it, which is no end.
    if (event->reason() != Qt::PopupFocusReason)
        m_list.OnEditorFocusLost();
}

CCtrlPropertyEditList::CCtrlPropertyEditList(QWidget* parent) : CCtrlEditList(parent) {}

void CCtrlPropertyEditList::InitColumns() {
    setColumnCount(3);
    setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Unit")});
    for (int column = 0; column < 3; ++column) {
        horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setColumnWidth(column, kColumnWidths[column]);
    }
}

void CCtrlPropertyEditList::FitColumnsToTexts() {
    // The test against 3 keeps the index inside kColumnWidths. A text needing 130 pixels widens
    // the first column from 100 to 130, while one needing 20 leaves the third at 50. Since the
    // first widths are the base each time, a column shrinks again for a device with shorter texts.
    for (int column = 0; column < columnCount() && column < 3; ++column)
        setColumnWidth(column, std::max(kColumnWidths[column], sizeHintForColumn(column)));
}

// A row outside the table has no cell and gives null, just as a handle that no longer finds its
// device does. Callers must test the result on each call and not hold on to it.
CDevice* CCtrlPropertyEditList::GetRowDevice(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? CDevice::FromHandle(cell->data(kDeviceHandleRole).toInt()) : nullptr;
}

void CCtrlPropertyEditList::SetDevice(CDevice* device, bool erase) {
    // Taken before the rows are removed, as the current row is lost with them.
    const int remembered = currentRow();
    setRowCount(0);
    if (device) {
        CProperties properties;
        properties.ReadFrom(*device);
        setRowCount(properties.GetSize());
        for (LONG row = 0; row < properties.GetSize(); ++row) {
            const CProperty& property = properties.GetAt(row);
            auto* name = new QTableWidgetItem(Q(property.GetName()));
            // The handle sits in the name cell, column 0, which is where GetRowDevice looks for
            // it.
            name->setData(kDeviceHandleRole, int(device->GetHandle()));
            setItem(row, 0, name);
            setItem(row, 1, new QTableWidgetItem(Q(property.GetValueText())));
            CString unit;
            // A unit that can't be read is shown as an error but doesn't stop the filling: the
            // cell stays empty and the remaining rows still appear.
            try {
                unit = property.GetUnit();
            } catch (const CLErrorPtr& error) {
                error->Show(nullptr, 0);
            }
            setItem(row, 2, new QTableWidgetItem(Q(unit)));
        }
        // Needs all the rows in place, because the widths are measured from the cells' texts.
        FitColumnsToTexts();
        SelectRow(remembered);
    }
    Refresh(erase);
}

// Answers true only with an editor open over the cell. A vanished device, a row past the last
// property, a read-only property or choices that can't be read all give false, with no editor
// made.
bool CCtrlPropertyEditList::StartEdit(int item, int subItem) {
    CDevice* device = GetRowDevice(item);
    if (!device)
        return false;
    CProperties properties;
    properties.ReadFrom(*device);
    // The device may have fewer properties now than when the rows were filled, so the row is
    // checked against the fresh count.
    if (item >= properties.GetSize())
        return false;
    const CProperty& property = properties.GetAt(item);
    if (!property.IsWritable()) {
        platform::MessageBeep(platform::MB_SIMPLEBEEP);
        return false;
    }
    const QRect cell = GetSubItemRect(item, subItem);
    if (property.HasChoices()) {
        CPropertyChoices choices;
        try {
            property.GetChoices(choices);
        } catch (const CLErrorPtr& error) {
            error->Show(nullptr, 0);
            return false;
        }
        auto* combo = new CCtrlPropertyComboBox(*this, viewport());
        combo->setGeometry(cell);
        combo->setFont(font());
        // As many entries as fit into kListRoom: a cell 20 pixels high gives 400 / 20 = 20. The
        // inner max avoids a division by zero for a cell without height, and the outer one keeps
        // at least one entry when the cell is higher than 400.
        combo->setMaxVisibleItems(std::max(1, CCtrlPropertyComboBox::kListRoom / std::max(1, cell.height())));
        for (LONG i = 0; i < choices.GetSize(); ++i)
            combo->addItem(Q(choices.GetAt(i).GetText()));
        // Sorting moves the entries to other indexes, so it has to be done before the current
        // value is looked up.
        combo->model()->sort(0);
        const QString current = Q(property.GetValueText());
        // MatchFixedString compares the whole text without regard to case.
        const int found = combo->findText(current, Qt::MatchFixedString);
        if (found >= 0) {
            combo->setCurrentIndex(found);
        } else {
            // A value that is not among the choices is still shown, as free text with no entry
            // selected. Without this the first entry would stand there as if it were the value.
            combo->setCurrentIndex(-1);
            combo->setEditText(current);
        }
        combo->lineEdit()->selectAll();
        combo->show();
        combo->setFocus(Qt::OtherFocusReason);
        SetEditor(combo);
    } else {
        auto* edit = new CCtrlPropertyEdit(*this, viewport());
        edit->setGeometry(cell);
        edit->setFont(font());
        // The box starts from the value's GetAsString, whereas the cell and the drop-down show
        // GetValueText.
        edit->setText(Q(property.GetValue().GetAsString()));
        edit->selectAll();
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
        SetEditor(edit);
    }
    return true;
}

// Answers true only once the property has taken the text. The value goes to the device found
// through the row's handle, so a device removed during the edit is noticed before anything is
// written.
bool CCtrlPropertyEditList::CommitEdit(int item, int) {
    QWidget* editor = GetEditor();
    if (!editor)
        return false;
    CDevice* device = GetRowDevice(item);
    if (!device) {
        // Logged, not shown: the editor stays open with what the operator typed.
        CLMessageManager::GetInstance()->AddGenericError(
            L"The value was not taken: the device has left the hardware tree.", L"CtrlPropertyEditList",
            __LINE__);
        return false;
    }
    // StartEdit makes just two kinds of editor, so one that is no combo box is a QLineEdit and the
    // static_cast holds. A third kind would need its own branch here.
    const auto* combo = qobject_cast<const QComboBox*>(editor);
    const QString text = combo ? combo->currentText() : static_cast<const QLineEdit*>(editor)->text();
    CProperties properties;
    properties.ReadFrom(*device);
    if (item >= properties.GetSize())
        return false;
    // A refused value has been shown and logged; it stays in the editor for another try.
    if (!properties.GetAt(item).SetValueFromText(CString(text.toStdWString())))
        return false;
    TM_UI_HWTreeUpdate::Publish(TM_UI_HWTreeUpdate::kShowProperties);
    if (item == 0)
        TM_UI_HWTreeUpdate::Publish(TM_UI_HWTreeUpdate::kSelectedItemChanged);
    return true;
}
