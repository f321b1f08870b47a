/*
 * Keeps two maps in step under one mutex, from number to object and from object to number, so that
 * a window keeps its handle and a handle finds its window. HandleOf fills both maps and hooks the
 * object's destroyed signal, which takes the entries out again.
 */
#include "platform/dc/WindowHandles.h"

#include <QPointer>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct HandleTable {
    std::mutex lock;
    uint32_t last = 0;
    std::unordered_map<uint32_t, QPointer<QObject>> windows;
    std::unordered_map<const QObject*, uint32_t> handles;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

} // namespace

HWND HandleOf(QObject* window) {
    if (!window)
        return {};
    HandleTable& table = Table();
    std::lock_guard lock(table.lock);
    // A destroyed widget's address may come back for a new one: that one gets a handle of its own.
    if (const auto known = table.handles.find(window); known != table.handles.end()) {
        const auto entry = table.windows.find(known->second);
        if (entry != table.windows.end() && entry->second == window)
            return HWND{known->second};
    }
    // Raised before use, so the first handle given out is 1.
    const uint32_t handle = ++table.last;
    table.windows[handle] = window;
    table.handles[window] = handle;
    QObject::connect(window, &QObject::destroyed, [handle, window] {
        HandleTable& table = Table();
        std::lock_guard lock(table.lock);
        table.windows.erase(handle);
        // By now the address may belong to a newer object with its own handle; the entry goes only
        // while it still holds this one.
        const auto entry = table.handles.find(window);
        if (entry != table.handles.end() && entry->second == handle)
            table.handles.erase(entry);
    });
    return HWND{handle};
}

QObject* WindowOf(HWND handle) {
    HandleTable& table = Table();
    std::lock_guard lock(table.lock);
    const auto entry = table.windows.find(handle.value);
    return entry == table.windows.end() ? nullptr : entry->second.data();
}

} // namespace platform
