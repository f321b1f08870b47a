/*
 * Answers the platform layer's requests for a file, a folder or a popup menu with Qt's dialogs and
 * menus. Each function builds its dialog from the request, runs it until the person is done and
 * translates the choice into a DialogAnswer; a cancelled one returns the answer as it was
 * constructed. File dialogs share the last chosen folder for the life of the process, while the
 * folder dialog neither reads nor changes it.
 */
#include "shell/app/QtChoosers.h"

#include "automation/core/UserEnvironment.h"
#include "commands/core/MainWindow.h"
#include "foundation/gui/CentredOnParent.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "shell/app/FileDialogColumns.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMenu>
#include <algorithm>

namespace {

// A file dialog centred on its parent's window that shows its files' sizes, types and dates whole.
class CFileDialog : public CCentredOnParent<QFileDialog> {
public:
    using CCentredOnParent<QFileDialog>::CCentredOnParent;

protected:
    void showEvent(QShowEvent* event) override {
        // The files of a folder are listed after the dialog shows: their sizes and types are known only then.
        if (!m_followsTheFiles)
            if (auto* files = findChild<QFileSystemModel*>())
                connect(files, &QFileSystemModel::rowsInserted, this, [this] { ShowTheColumnsWhole(*this); });
        m_followsTheFiles = true;
        // Before it is centred, at the size it takes for the dates.
        ShowTheColumnsWhole(*this);
        CCentredOnParent<QFileDialog>::showEvent(event);
    }

private:
    // Set at the first show, so that a dialog shown again does not connect to the model twice.
    bool m_followsTheFiles = false;
};

// A save dialog that may insist on an existing folder, which Qt's own dialog does not check.
class CSaveFileDialog : public CFileDialog {
public:
    CSaveFileDialog(QWidget* parent, bool folderMustExist)
        : CFileDialog(parent), m_folderMustExist(folderMustExist) {}

    // Returning without the base call keeps the dialog open, so the person can correct the name
    // after the warning.
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (m_folderMustExist && !chosen.isEmpty()) {
            const QFileInfo file(chosen.first());
            // A chosen directory passes, since Qt's accept enters it instead of ending the dialog.
            // For "/data/new/a.tif" with no "/data/new", the warning names "/data/new".
            if (!file.isDir() && !file.absoluteDir().exists()) {
                platform::MessageBoxRequest box;
                box.text = QDir::toNativeSeparators(file.absolutePath()).toStdWString() +
                           L"\nThe folder does not exist.";
                box.caption = windowTitle().toStdWString();
                box.style = MB_OK | MB_ICONWARNING;
                box.owner = platform::HandleOf(this);
                platform::ShowMessageBoxRequest(box);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool m_folderMustExist;
};

QStringList NameFilters(const std::vector<platform::FileFilter>& filters) {
    const QString names = QString::fromStdWString(platform::ToQtNameFilters(filters));
    // Splitting an empty string would give one empty filter rather than none, hence the test. The
    // order is kept, because filterIndex counts along this list.
    return names.isEmpty() ? QStringList() : names.split(QStringLiteral(";;"));
}

void AddItems(QMenu& menu, const std::vector<platform::MenuItem>& items) {
    for (const platform::MenuItem& item : items) {
        const QString text = QString::fromStdWString(item.text);
        // An entry with neither command nor sub menu could only report 0, which means no choice,
        // so it becomes a separator as well.
        if ((item.flags & platform::MF_SEPARATOR) != 0 || (item.command == 0 && item.subMenu.empty())) {
            menu.addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (!item.subMenu.empty()) {
            QMenu* sub = menu.addMenu(text);
            AddItems(*sub, item.subMenu);
            // The sub menu's own action is taken so that the grey and check flags below apply to
            // it too.
            action = sub->menuAction();
        } else {
            action = menu.addAction(text);
            // ShowQtPopupMenu reads the command back from this data.
            action->setData(item.command);
        }
        action->setEnabled((item.flags & platform::MF_GRAYED) == 0);
        if ((item.flags & platform::MF_CHECKED) != 0) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

// The folder a file was last chosen in: a dialog told no folder opens there, at first in the home
// folder, never in the program's current folder, which is not the person's.
QString& LastChosenFolder() {
    static QString folder;
    return folder;
}

QString FolderWhenNoneIsGiven() {
    // A folder removed since the last choice is passed over for the home folder.
    const QString last = LastChosenFolder();
    return !last.isEmpty() && QDir(last).exists()
               ? last
               : QString::fromStdWString(CUserEnvironment::GetInstance().GetHomeFolder(true).Str());
}

} // namespace

QWidget* DialogParent(HWND owner) {
    if (QWidget* widget = platform::WidgetOf<QWidget>(owner))
        return widget;
    // A hidden main window is no use as a parent to centre on; the dialog then has none.
    QWidget* main = GetMainWnd();
    return main != nullptr && main->isVisible() ? main : nullptr;
}

platform::DialogAnswer ShowQtFileDialog(const platform::DialogRequest& request) {
    const bool open = request.kind == platform::DialogRequest::Kind::OpenFile;
    // The folder check is for saving only: when opening, the ExistingFile mode already demands a
    // file that exists.
    CSaveFileDialog dialog(DialogParent(request.owner), !open && request.pathMustExist);
    // The model that showEvent looks for belongs to Qt's own dialog; a native one would not have
    // it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QString::fromStdWString(request.title));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    QString extension = QString::fromStdWString(request.defaultExtension);
    if (extension.startsWith(u'.'))
        extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
    const QStringList filters = NameFilters(request.filters);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1 and is forced into range: with three filters, 0 selects the
        // first and 7 the third. The list must not be empty here, or clamp's bounds would cross.
        dialog.selectNameFilter(filters.value(std::clamp(request.filterIndex, 1, int(filters.size())) - 1));
    }
    dialog.setDirectory(request.folder.empty() ? FolderWhenNoneIsGiven()
                                               : QString::fromStdWString(request.folder));
    // Comes after setDirectory, so that a bare name belongs to that folder, while a full path
    // still moves the dialog to its own.
    if (!request.path.empty())
        dialog.selectFile(QString::fromStdWString(request.path));

    platform::DialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.result = IDOK;
    const QString chosen = dialog.selectedFiles().first();
    LastChosenFolder() = QFileInfo(chosen).absolutePath();
    answer.path = QDir::toNativeSeparators(chosen).toStdWString();
    // Back to counting from 1; a filter not in the list gives -1 + 1 = 0, as happens when the
    // request named none.
    answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return answer;
}

platform::DialogAnswer ShowQtFolderDialog(const platform::DialogRequest& request) {
    // The third argument is the folder the dialog starts in.
    CFileDialog dialog(DialogParent(request.owner), QString::fromStdWString(request.title),
                       QString::fromStdWString(request.path));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    platform::DialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.result = IDOK;
    answer.path = QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdWString();
    return answer;
}

platform::DialogAnswer ShowQtPopupMenu(const platform::DialogRequest& request) {
    platform::DialogAnswer answer;
    if (request.menu.empty())
        return answer;
    QMenu menu(platform::WidgetOf<QWidget>(request.owner));
    AddItems(menu, request.menu);
    // The point is in screen coordinates. exec returns null when the menu is dismissed, which
    // leaves the answer untouched.
    if (const QAction* chosen = menu.exec(QPoint(request.point.x, request.point.y))) {
        answer.command = chosen->data().toUInt();
        // An action without data, such as a sub menu's own, reads as 0 and counts as cancelled.
        answer.result = answer.command != 0 ? IDOK : IDCANCEL;
    }
    return answer;
}
