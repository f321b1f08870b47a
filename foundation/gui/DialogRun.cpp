/*
 * Runs a dialog through the platform's hook and moves values between records and the dialog's
 * items by control id. RunDialog marks the dialog as waiting and calls the hook; a handler can
 * find the dialog with DialogToRun and run it with ExecDialog, and the end code then comes from
 * the dialog's finished signal. If the dialog did not finish and the answer is IDOK,
 * ConfirmDialogWithRecord writes the record into the items and accepts the dialog unseen. Both
 * marks are properties on the dialog, set just for the length of a run.
 */
#include "foundation/gui/DialogRun.h"

#include "foundation/gui/ControlId.h"
#include "platform/dc/WindowHandles.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVariant>

namespace {

constexpr char kAwaitingRunProperty[] = "varnokDialogAwaitingRun";
constexpr char kRunsBesideLiveWindowsProperty[] = "varnokDialogRunsBesideLiveWindows";

QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}

// Notes the end code of the dialog while it lives.
class EndWatch {
public:
    explicit EndWatch(QDialog& dialog)
        : m_connection(QObject::connect(&dialog, &QDialog::finished, &dialog, [this](int result) {
              m_ended = true;
              m_result = result;
          })) {}
    // The connected lambda holds this object's address, so a dialog that outlives the watch would
    // otherwise write into a dead object. Copying is barred because a copy would never be told of
    // the end.
    ~EndWatch() { QObject::disconnect(m_connection); }
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;

    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }

private:
    bool m_ended = false;
    int m_result = IDCANCEL;
    QMetaObject::Connection m_connection;
};

} // namespace

std::optional<std::wstring> GetDialogItemValue(const QWidget& dialog, UINT id) {
    QWidget* item = GetDlgItem(dialog, id);
    // Push buttons are sorted out first: they are QAbstractButtons too and would pass for check
    // boxes below.
    if (item == nullptr || qobject_cast<QPushButton*>(item))
        return std::nullopt;
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        return edit->text().toStdWString();
    if (auto* label = qobject_cast<QLabel*>(item))
        return label->text().toStdWString();
    if (auto* button = qobject_cast<QAbstractButton*>(item))
        return button->isChecked() ? L"1" : L"0";
    if (auto* slider = qobject_cast<QAbstractSlider*>(item))
        return std::to_wstring(slider->value());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(item))
        return spin->text().toStdWString();
    if (auto* combo = qobject_cast<QComboBox*>(item))
        return combo->currentText().toStdWString();
    if (auto* list = qobject_cast<QListWidget*>(item))
        return list->currentItem() ? list->currentItem()->text().toStdWString() : std::wstring();
    return std::nullopt;
}

bool SetDialogItemValue(QWidget& dialog, UINT id, const std::wstring& value) {
    QWidget* item = GetDlgItem(dialog, id);
    if (item == nullptr || qobject_cast<QPushButton*>(item))
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(item)) {
        edit->setText(ToQString(value));
    } else if (auto* label = qobject_cast<QLabel*>(item)) {
        label->setText(ToQString(value));
    } else if (auto* button = qobject_cast<QAbstractButton*>(item)) {
        // click, unlike setChecked, also sends the clicked signal, so the dialog reacts as it does
        // to the user. It is sent only on a difference, since a needless click would toggle a
        // check box away from the wanted state.
        if (button->isChecked() != (value == L"1"))
            button->click();
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(item)) {
        // Text that is no number converts to 0, which the slider then limits to its range.
        slider->setValue(ToQString(value).toInt());
    } else if (auto* spin = qobject_cast<QSpinBox*>(item)) {
        spin->setValue(ToQString(value).toInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(item)) {
        // Without a matching entry the index is -1, which clears the selection.
        const int index = combo->findText(ToQString(value));
        combo->setCurrentIndex(index);
        // A drop-down combo box keeps a text of its own in its edit.
        if (index < 0 && combo->isEditable())
            combo->setEditText(ToQString(value));
    } else if (auto* list = qobject_cast<QListWidget*>(item)) {
        const auto found = list->findItems(ToQString(value), Qt::MatchExactly);
        list->setCurrentItem(found.isEmpty() ? nullptr : found.front());
    } else {
        return false;
    }
    return true;
}

platform::DialogRecord ReadDialogItems(const QWidget& dialog) {
    platform::DialogRecord record;
    for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (const UINT id = GetDlgCtrlID(*child); id != 0)
            if (auto value = GetDialogItemValue(dialog, id))
                record[id] = std::move(*value);
    return record;
}

void WriteDialogItems(QWidget& dialog, const platform::DialogRecord& record) {
    for (const auto& [id, value] : record)
        SetDialogItemValue(dialog, id, value);
}

int RunDialog(QDialog& dialog, UINT templateId, platform::DialogRecord shown, CDevice* subject) {
    platform::DialogRecord record = std::move(shown);
    int answer = IDCANCEL;
    bool ran = false;
    int endCode = IDCANCEL;
    {
        const EndWatch watch(dialog);
        // The mark has to stand before the hook is called, because DialogToRun compares it with
        // the request's id. Setting an invalid variant afterwards removes the property again.
        dialog.setProperty(kAwaitingRunProperty, QVariant::fromValue(templateId));
        answer = platform::DoModalDialogFor(templateId, subject, record, platform::HandleOf(&dialog));
        dialog.setProperty(kAwaitingRunProperty, QVariant());
        ran = watch.Ended();
        endCode = watch.Result();
    }
    // The dialog itself ran and finished, so its own end code counts and the hook's answer is
    // dropped.
    if (ran)
        return endCode;
    return answer == IDOK ? ConfirmDialogWithRecord(dialog, record) : answer;
}

QDialog* DialogToRun(const platform::DialogRequest& request) {
    auto* dialog = platform::WidgetOf<QDialog>(request.owner);
    if (dialog == nullptr)
        return nullptr;
    const QVariant awaiting = dialog->property(kAwaitingRunProperty);
    // An unset property would read as 0, so validity is tested apart from the id.
    return awaiting.isValid() && awaiting.value<UINT>() == request.id ? dialog : nullptr;
}

int ExecDialog(QDialog& dialog, const platform::DialogRequest& request) {
    if (!request.leavesOtherWindowsLive)
        return dialog.exec();
    // exec would make it modal: its own loop waits for the end instead.
    const EndWatch watch(dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::NonModal);
    dialog.setProperty(kRunsBesideLiveWindowsProperty, true);
    dialog.show();
    // The dialog may already have finished inside show. A quit sent before the loop starts has no
    // effect, so entering the loop then would wait for an end that has passed.
    if (!watch.Ended())
        loop.exec(QEventLoop::DialogExec);
    dialog.setProperty(kRunsBesideLiveWindowsProperty, QVariant());
    return watch.Result();
}

bool RunsBesideLiveWindows(const QWidget& window) {
    return window.property(kRunsBesideLiveWindowsProperty).toBool();
}

int ConfirmDialogWithRecord(QDialog& dialog, const platform::DialogRecord& record) {
    const EndWatch watch(dialog);
    const bool offScreen = dialog.testAttribute(Qt::WA_DontShowOnScreen);
    // With this attribute show still runs the dialog's show handling, but no window appears. The
    // earlier setting is put back at the end.
    dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
    dialog.show();
    WriteDialogItems(dialog, record);
    dialog.accept();
    // Read before done, which sends finished as well and would make a dialog that refused to close
    // look accepted.
    const bool ended = watch.Ended();
    if (!ended)
        dialog.done(IDCANCEL);
    dialog.setAttribute(Qt::WA_DontShowOnScreen, offScreen);
    return ended ? watch.Result() : IDCANCEL;
}
