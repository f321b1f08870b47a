#include "render3d/core/MIVStrategy.h"

#include "platform/dc/DC.h"

#include <mutex>

namespace {

// Recursive: a print's rendering may reach a strategy that renders serialised in turn.
std::recursive_mutex& RenderLock() {
    static std::recursive_mutex lock;
    return lock;
}

} // namespace

bool CMIVStrategy::RenderSerialized(HWND window, CDC& dc, const RECT& rect,
                                    const CNDGenericRange* updateRange) {
    const int saved = dc.SaveDC();
    bool painted = false;
    {
        const std::lock_guard lock(RenderLock());
        painted = Paint(window, dc, rect, updateRange);
    }
    dc.RestoreDC(saved);
    return painted;
}
