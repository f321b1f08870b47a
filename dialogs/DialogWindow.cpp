/*
 * Gives dialogs their common course: showing runs OnInitDialog once per opening, the OK and Cancel
 * buttons go through accept and reject to OnOK and OnCancel, and done closes the dialog and
 * readies it for the next opening. Guarded wraps these handlers, so that a CLErrorPtr thrown in
 * one is shown and the dialog goes on. The exchange functions read a field by its id, check it and
 * write the value only when it passes, so an OnOK can return at the first refusal with the dialog
 * still open.
 */
#include "dialogs/DialogWindow.h"

#include "dialogs/DialogValues.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "platform/UiHooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

// Standard style of the class library's data-exchange messages.
constexpr UINT kExchangeMessageStyle = MB_OK | MB_ICONEXCLAMATION;

std::wstring Number(double value) {
    return QString::number(value, 'g', 15).toStdWString();
}

} // namespace

CDialogWindow::CDialogWindow(UINT templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId), m_grid(new QGridLayout(this)) {}

int CDialogWindow::DoModal() {
    return RunDialog(*this, m_templateId);
}

// Only CLErrorPtr is caught; other exceptions pass through. An error without a message ends the
// handler silently.
void CDialogWindow::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const CLErrorPtr& error) {
        if (error.GetMessage() != nullptr)
            error->Show();
    }
}

void CDialogWindow::accept() {
    // Nothing closes here: an OnOK that returns without calling done keeps the dialog open.
    Guarded([this] { OnOK(); });
}

void CDialogWindow::reject() {
    Guarded([this] { OnCancel(); });
}

void CDialogWindow::done(int result) {
    // Cleared so that the next showing runs OnInitDialog again and fills the fields afresh.
    m_open = false;
    QDialog::done(result);
}

void CDialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event can come again while the dialog is open, such as after it was minimised; a
    // second OnInitDialog could overwrite what the user has entered.
    if (m_open)
        return;
    m_open = true;
    Guarded([this] { OnInitDialog(); });
}

QLineEdit* CDialogWindow::AddEdit(UINT id, int row, int column, int columnSpan) {
    auto* edit = new QLineEdit(this);
    SetDlgCtrlID(*edit, id);
    m_grid->addWidget(edit, row, column, 1, columnSpan);
    return edit;
}

QLabel* CDialogWindow::AddLabel(UINT id, const QString& text, int row, int column, int columnSpan) {
    auto* label = new QLabel(text, this);
    SetDlgCtrlID(*label, id);
    m_grid->addWidget(label, row, column, 1, columnSpan);
    return label;
}

QPushButton* CDialogWindow::AddButton(UINT id, const QString& text, int row, int column) {
    auto* button = new QPushButton(text, this);
    SetDlgCtrlID(*button, id);
    // Qt makes buttons in a dialog auto-default, which lets another button take over the Enter
    // key; with this off, OK stays the default.
    button->setAutoDefault(false);
    if (id == IDOK) {
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this] { accept(); });
    } else if (id == IDCANCEL) {
        connect(button, &QPushButton::clicked, this, [this] { reject(); });
    }
    m_grid->addWidget(button, row, column);
    return button;
}

QWidget* CDialogWindow::Item(UINT id) const {
    return GetDlgItem(*this, id);
}

// The result is false in every case, so a check can report the problem and fail in one return
// statement.
bool RefuseItem(QWidget& window, UINT id, const std::wstring& message) {
    platform::ShowMessageBox(message, platform::ApplicationName(), kExchangeMessageStyle);
    if (QWidget* item = GetDlgItem(window, id))
        item->setFocus();
    return false;
}

namespace {

platform::DialogRecord ItemRecord(const QWidget& window, UINT id) {
    return {{id, GetDialogItemValue(window, id).value_or(std::wstring())}};
}

} // namespace

bool ExchangeTextItem(QWidget& window, UINT id, int maxChars, CString& value) {
    const std::wstring text = GetDialogItemValue(window, id).value_or(std::wstring());
    // A limit of 0 or less means none; with 64, a text of 64 characters passes and one of 65 is
    // refused.
    if (maxChars > 0 && int(text.size()) > maxChars)
        return RefuseItem(window, id,
                          L"Please enter no more than " + std::to_wstring(maxChars) + L" characters.");
    value = CString(text.c_str());
    return true;
}

bool ExchangeDoubleItem(QWidget& window, UINT id, double minimum, double maximum, double& value) {
    const auto read = dialog_values::ReadDouble(ItemRecord(window, id), id);
    if (!read)
        return RefuseItem(window, id, L"Please enter a number.");
    // Both bounds are allowed values: for 1 to 5, 5 passes and 5.1 is refused.
    if (*read < minimum || *read > maximum)
        return RefuseItem(window, id,
                          L"Please enter a number between " + Number(minimum) + L" and " + Number(maximum) +
                              L".");
    value = *read;
    return true;
}

bool ExchangeIntegerItem(QWidget& window, UINT id, long minimum, long maximum, long& value) {
    const auto read = dialog_values::ReadInteger(ItemRecord(window, id), id);
    if (!read)
        return RefuseItem(window, id, L"Please enter an integer.");
    if (*read < minimum || *read > maximum)
        return RefuseItem(window, id,
                          L"Please enter an integer between " + std::to_wstring(minimum) + L" and " +
                              std::to_wstring(maximum) + L".");
    value = *read;
    return true;
}

bool CDialogWindow::ExchangeText(UINT id, int maxChars, CString& value) {
    return ExchangeTextItem(*this, id, maxChars, value);
}

bool CDialogWindow::ExchangeDouble(UINT id, double minimum, double maximum, double& value) {
    return ExchangeDoubleItem(*this, id, minimum, maximum, value);
}

bool CDialogWindow::ExchangeInteger(UINT id, long minimum, long maximum, long& value) {
    return ExchangeIntegerItem(*this, id, minimum, maximum, value);
}

void CDialogWindow::SetItemText(UINT id, const QString& text) {
    SetDialogItemValue(*this, id, text.toStdWString());
}

void CDialogWindow::CentreOn(const QWidget* window) {
    if (window == nullptr)
        window = parentWidget();
    adjustSize();
    QRect area;
    if (window != nullptr)
        area = QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    else if (const QScreen* screen = this->screen())
        area = screen->availableGeometry();
    // Relies on the size settled by adjustSize above. For a window of 800 x 600 at (100, 100) the
    // centre is (499, 399), so a dialog of 200 x 100 goes to (399, 349).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void CDialogWindow::GrowToItsItems() {
    if (!isVisible())
        return;
    // Pending layout changes are applied first, or the size hints could be old. The width stays
    // and the height only grows: at 300 high, a need of 340 resizes and one of 280 does nothing.
    m_grid->activate();
    const int needed = std::max(hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height(),
                                minimumSizeHint().height());
    if (needed > height())
        resize(width(), needed);
}
