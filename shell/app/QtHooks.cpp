#include "shell/app/QtHooks.h"

#include "automation/reports/App_ReportViewer.h"
#include "foundation/gui/CentredOnParent.h"
#include "foundation/gui/DialogRun.h"
#include "platform/Clipboard.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/dc/DC.h"
#include "platform/dc/QtClipboard.h"
#include "platform/dc/WindowHandles.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/print/QtPrintHandlers.h"
#include "shell/app/HelpBrowser.h"
#include "shell/app/ModalFocusReturn.h"
#include "shell/app/QtChoosers.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/QuorvelMessageBox.h"
#include "workspace/core/UISupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace {

std::wstring OneLine(std::wstring text) {
    for (auto& c : text)
        if (c == L'\n' || c == L'\r' || c == L'\t')
            c = L' ';
    return text;
}

// The record of the boxes and dialogs the program would have shown, one line each, their fields
// separated by tabs. The file stays open from the start, so that a process that has run out of
// descriptors still records the box that tells it.
class CAnswerRecord {
public:
    explicit CAnswerRecord(const std::filesystem::path& file) : m_out(file, std::ios::app) {}
    void Write(std::initializer_list<std::wstring> fields) {
        std::wstring line;
        for (const std::wstring& field : fields)
            line += (line.empty() ? L"" : L"\t") + OneLine(field);
        const std::lock_guard lock(m_lock);
        m_out << QString::fromStdWString(line).toStdString() << std::endl;
    }

private:
    std::mutex m_lock;
    std::ofstream m_out;
};

// Every box shows as the program's own, which keeps a path it names whole on one line: one asked for in
// the platform's style word answers with the platform's results.
int ShowQtBox(const platform::MessageBoxRequest& box) {
    const UINT style = box.ownStyle.value_or(OwnMessageBoxStyle(box.style));
    const int answer = CQuorvelMessageBox(box.text, box.caption, style, {}, DialogParent(box.owner)).Show();
    return box.ownStyle ? answer : PlatformMessageBoxAnswer(answer, box.style);
}

// Gives the keyboard back after a modal window while the hooks are installed.
QPointer<QObject> g_modalFocusReturn;

LOGFONTW ToLOGFONTW(const QFont& font) {
    LOGFONTW record{};
    // The character height in pixels, as a negative height asks for it.
    record.lfHeight = -QFontInfo(font).pixelSize();
    record.lfWeight = font.weight() >= QFont::Bold ? 700 : 400;
    record.lfItalic = font.italic();
    record.lfUnderline = font.underline();
    record.lfStrikeOut = font.strikeOut();
    const std::wstring face = font.family().toStdWString().substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), record.lfFaceName);
    return record;
}

platform::DialogAnswer ShowQtDialog(const platform::DialogRequest& request) {
    using Kind = platform::DialogRequest::Kind;
    platform::DialogAnswer answer;
    switch (request.kind) {
    case Kind::Dialog:
    case Kind::PropertySheet:
        if (QDialog* dialog = DialogToRun(request)) {
            answer.result = ExecDialog(*dialog, request);
            return answer;
        }
        return CDialogMakers::RunModal(request,
                                       [&request](QDialog& dialog) { return ExecDialog(dialog, request); });
    case Kind::Modeless:
        return CDialogMakers::ShowModeless(request);
    case Kind::OpenFile:
    case Kind::SaveFile:
        return ShowQtFileDialog(request);
    case Kind::Folder:
        return ShowQtFolderDialog(request);
    case Kind::PopupMenu:
        return ShowQtPopupMenu(request);
    case Kind::Colour: {
        CCentredOnParent<QColorDialog> dialog(ToQColor(request.colour), DialogParent(request.owner));
        if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) {
            answer.result = IDOK;
            answer.colour = FromQColor(dialog.selectedColor());
        }
        return answer;
    }
    case Kind::Font: {
        CCentredOnParent<QFontDialog> dialog(ToQFont(FromLOGFONTW(request.font)),
                                             DialogParent(request.owner));
        if (dialog.exec() == QDialog::Accepted) {
            answer.result = IDOK;
            answer.font = ToLOGFONTW(dialog.selectedFont());
            answer.colour = request.colour;
        }
        return answer;
    }
    }
    return answer;
}

} // namespace

void InstallQtHooks(std::optional<std::filesystem::path> recordFile) {
    delete g_modalFocusReturn;
    g_modalFocusReturn = new CModalFocusReturn(qApp);
    qApp->installEventFilter(g_modalFocusReturn);
    auto queue = std::make_shared<platform::GuiQueue>();
    std::weak_ptr<platform::GuiQueue> weak = queue;
    queue->SetNotifier([weak](UINT number) {
        // The application's quit ends the Qt loop as it ends the loops that deliver the queue.
        if (number == platform::GuiQueue::kQuitMessage) {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
        QMetaObject::invokeMethod(
            qApp,
            [weak] {
                if (auto owner = weak.lock())
                    owner->Drain();
            },
            Qt::QueuedConnection);
    });
    platform::GuiQueue::SetMain(queue);
    platform::InstallQtClipboard();
    // Reports are shown as help topics.
    platform::SetHelpHandler(CApp_ReportViewer::MakeHelpHandler(CHelpBrowser::MakeHelpHandler({})));
    platform::SetWaitCursorHandler([](bool shown) {
        if (shown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    if (recordFile) {
        const auto record = std::make_shared<CAnswerRecord>(*recordFile);
        platform::SetMessageBoxHandler([record](const platform::MessageBoxRequest& box) {
            record->Write({L"box", box.caption, box.text});
            return platform::DefaultButtonResult(box.style);
        });
        platform::SetDialogHandler([record](const platform::DialogRequest& request) {
            platform::DialogAnswer answer;
            if (request.kind != platform::DialogRequest::Kind::Dialog) {
                // File and folder dialogs and menus: dismissed, as Escape would.
                record->Write({L"chooser", request.title});
                return answer;
            }
            record->Write({L"dialog", std::to_wstring(request.id)});
            answer.result = IDOK;
            return answer;
        });
    } else {
        platform::SetMessageBoxHandler(&ShowQtBox);
        platform::SetDialogHandler(&ShowQtDialog);
        platform::InstallQtPrintHandlers();
    }
}

void RemoveQtHooks() {
    delete g_modalFocusReturn;
    platform::SetClipboardBackend({});
    platform::SetMessageBoxHandler({});
    platform::SetDialogHandler({});
    platform::SetWaitCursorHandler({});
    platform::SetHelpHandler({});
    platform::RemoveQtPrintHandlers();
    if (auto queue = platform::GuiQueue::Main())
        queue->Close();
    platform::GuiQueue::SetMain(nullptr);
}
