/*
 * Keeps a process-wide table from dialog id to maker and turns dialog requests into windows. Both
 * ways of running a request first look the maker up under a lock and call it outside the lock. A
 * modal window is owned here and destroyed when its run is over, while a modeless one is handed
 * over to Qt.
 */
#include "workspace/core/DialogMakers.h"

#include "foundation/gui/DialogRun.h"
#include "platform/dc/WindowHandles.h"

#include <QDialog>
#include <map>
#include <mutex>

namespace {

std::mutex g_lock;

// Built on first use, so a library may register its makers while its own static objects are being
// initialised.
std::map<UINT, CDialogMakers::Maker>& Makers() {
    static std::map<UINT, CDialogMakers::Maker> makers;
    return makers;
}

std::unique_ptr<QWidget> Make(const platform::DialogRequest& request) {
    CDialogMakers::Maker maker;
    {
        std::lock_guard lock(g_lock);
        const auto found = Makers().find(request.id);
        if (found == Makers().end())
            return nullptr;
        // The maker is copied so that it runs without the lock: the mutex is not recursive, and a
        // maker that registers or queries another id would otherwise block itself. The copy also
        // survives a replacement of the entry meanwhile.
        maker = found->second;
    }
    return maker(request);
}

} // namespace

void CDialogMakers::Register(UINT id, Maker maker) {
    std::lock_guard lock(g_lock);
    if (maker)
        Makers()[id] = std::move(maker);
    else
        Makers().erase(id);
}

bool CDialogMakers::IsRegistered(UINT id) {
    std::lock_guard lock(g_lock);
    return Makers().count(id) != 0;
}

platform::DialogAnswer CDialogMakers::RunModal(const platform::DialogRequest& request, const Runner& run) {
    platform::DialogAnswer answer;
    std::unique_ptr<QWidget> window = Make(request);
    auto* dialog = qobject_cast<QDialog*>(window.get());
    // Covers both a missing maker and a window that is not a QDialog; the latter is destroyed on
    // return.
    if (dialog == nullptr)
        return answer;
    // The values as the dialog ended, before it takes its window down.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [&answer, dialog] { answer.record = ReadDialogItems(*dialog); });
    // Shown first, modal as its run will be, so that its own initialisation runs before the record
    // goes in.
    dialog->setWindowModality(request.leavesOtherWindowsLive ? Qt::NonModal : Qt::ApplicationModal);
    dialog->show();
    WriteDialogItems(*dialog, request.record);
    // The record is filled by the finished signal during this call; a runner that returns without
    // ending the dialog leaves it at its default.
    answer.result = run(*dialog);
    return answer;
}

platform::DialogAnswer CDialogMakers::ShowModeless(const platform::DialogRequest& request) {
    platform::DialogAnswer answer;
    std::unique_ptr<QWidget> window = Make(request);
    if (!window)
        return answer;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    answer.result = IDOK;
    // Ownership passes to the window itself, which deletes itself on closing, so the pointer must
    // not be kept here.
    answer.window = platform::HandleOf(window.release());
    return answer;
}
