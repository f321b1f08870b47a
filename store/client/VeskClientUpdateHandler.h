#pragma once
// How the client tells the application that elements changed: a handler the element-update thread
// calls once per wake-up, after the changed proxies have reloaded.

#include "platform/wintypes.h"
#include "store/client/VessamoClientExport.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class GuiQueue;
}

namespace KetraVessamo {

class VESSAMO_CLIENT_API CVeskClientUpdateHandler {
public:
    virtual ~CVeskClientUpdateHandler() = default;
    virtual void DoUpdate() = 0;
};

// The notification header a window receives with WM_NOTIFY.
struct VESSAMO_CLIENT_API NMHDR {
    const void* hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    UINT code = 0;
};

constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT kVessamoNotifyId = 35000;
constexpr UINT kVessamoNotifyCode = 10;

// Posts WM_NOTIFY (identifier 35000, code 10) to a window: the window is the target of the message
// in its GUI thread's queue, and the posted work hands the window's receiver its own copy of the
// header (a header shared by all posts could change before the window reads it).
class VESSAMO_CLIENT_API CVeskClientUpdateHandler_PostMessage : public CVeskClientUpdateHandler {
public:
    // What the window does with a WM_NOTIFY (message number, wParam, the header); it runs on the
    // queue's owner thread.
    using Receiver = std::function<void(UINT message, uintptr_t wParam, const NMHDR& header)>;

    CVeskClientUpdateHandler_PostMessage(std::shared_ptr<platform::GuiQueue> queue, const void* window,
                                         Receiver receiver);
    CVeskClientUpdateHandler_PostMessage(const CVeskClientUpdateHandler_PostMessage&) = default;
    CVeskClientUpdateHandler_PostMessage& operator=(const CVeskClientUpdateHandler_PostMessage&) = default;

    void DoUpdate() override;

private:
    std::shared_ptr<platform::GuiQueue> m_Queue;
    const void* m_Window;
    Receiver m_Receiver;
};

} // namespace KetraVessamo
