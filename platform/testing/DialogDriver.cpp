/*
 * Answers the program's dialog requests in place of a person for as long as the driver lives. Each
 * request is recorded; one that has a dialog to run takes the next step of the script, and others
 * go to the fallback or get a default answer. Steps work on the shown dialog through Type, Click
 * and Text.
 */
#include "platform/testing/DialogDriver.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <gtest/gtest.h>

namespace platform::testing {

DialogDriver::DialogDriver()
    : m_previous(SetDialogHandler([this](const DialogRequest& request) { return Answer(request); })) {}

DialogDriver::~DialogDriver() {
    SetDialogHandler(std::move(m_previous));
}

DialogAnswer DialogDriver::Answer(const DialogRequest& request) {
    m_asked.push_back(request);
    if (QDialog* dialog = DialogToRun(request)) {
        DialogAnswer answer;
        answer.result = Run(*dialog);
        return answer;
    }
    return m_fallback ? m_fallback(request) : DialogAnswer{};
}

int DialogDriver::Run(QDialog& dialog) {
    if (m_script.empty())
        return IDCANCEL;
    // The step leaves the queue before it runs, so a dialog opened from within it takes the step
    // after it.
    const Step step = std::move(m_script.front());
    m_script.pop_front();
    int result = IDCANCEL;
    const auto connection =
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&result](int code) { result = code; });
    dialog.show();
    // Active, so that its items take the keyboard focus as typing needs.
    QApplication::setActiveWindow(&dialog);
    step(dialog);
    // A step that closes nothing counts as cancelling. The connection is still in place, so this
    // code reaches result too.
    if (dialog.isVisible())
        dialog.done(IDCANCEL);
    // The slot writes to a local variable of this call, and the dialog may live longer.
    QObject::disconnect(connection);
    return result;
}

void DialogDriver::Type(QDialog& dialog, UINT id, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(dialog, id))) {
        // Typed: the edit's limit and its edit notice apply.
        edit->setFocus();
        // With everything selected, the insertion replaces the old text instead of adding to it.
        edit->selectAll();
        edit->insert(text);
        return;
    }
    EXPECT_TRUE(SetDialogItemValue(dialog, id, text.toStdWString())) << "no item " << id << " takes a value";
}

void DialogDriver::Click(QDialog& dialog, UINT id) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id));
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

// An item that gives no value reads as an empty text, so a comparison with an empty string cannot
// tell the two apart.
QString DialogDriver::Text(const QDialog& dialog, UINT id) {
    const auto value = GetDialogItemValue(dialog, id);
    return value ? QString::fromStdWString(*value) : QString();
}

void DialogDriver::Screenshot(QWidget& window, const std::filesystem::path& folder, const QString& fileName) {
    std::filesystem::create_directories(folder);
    const QString path = QString::fromStdString((folder / fileName.toStdString()).string());
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

} // namespace platform::testing
