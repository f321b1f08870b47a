/*
 * Moves raw bytes between the program and the desktop clipboard, with Put and Take registered as a
 * pair by InstallQtClipboard. Both do their Qt work in a closure given to RunOnGuiThread and
 * report through locals captured by reference, so they depend on that call returning only once the
 * closure has run.
 */
#include "platform/dc/QtClipboard.h"

#include "platform/Clipboard.h"
#include "platform/UiHooks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {
namespace {

QString MimeName(const std::wstring& format) {
    return QString::fromStdWString(format);
}

bool Put(const std::wstring& format, const std::vector<BYTE>& bytes) {
    bool done = false;
    RunOnGuiThread([&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        auto* data = new QMimeData;
        data->setData(MimeName(format),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        clipboard->setMimeData(data); // the clipboard owns the data from here on
        done = true;
    });
    return done;
}

std::optional<std::vector<BYTE>> Take(const std::wstring& format) {
    // Stays empty without a clipboard, data or the format; a format that holds zero bytes still
    // gives a vector, an empty one.
    std::optional<std::vector<BYTE>> bytes;
    RunOnGuiThread([&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        if (!data || !data->hasFormat(MimeName(format)))
            return;
        const QByteArray content = data->data(MimeName(format));
        bytes.emplace(content.begin(), content.end());
    });
    return bytes;
}

} // namespace

void InstallQtClipboard() {
    SetClipboardBackend({&Put, &Take});
}

} // namespace platform
