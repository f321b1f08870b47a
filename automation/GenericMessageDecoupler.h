#pragma once
// Collects the small change notifications for automation clients in one XML document and delivers
// them, together with the server-node changes, as one batch at most about every 100 ms. Its worker
// only paces the ticks: it posts each tick to the GUI thread without waiting, and the events are fired
// there. Made on the GUI thread, and destroyed there.

#include "automation/core/Thread.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptive.h"
#include "foundation/StopWatch.h"
#include "platform/ManualResetEvent.h"
#include "platform/classlib/CString.h"
#include "platform/gui_queue/GuiQueue.h"
#include "store/base/XML_DOMDocument.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CModelServerNodes;
class CProxy_IMirellEvents;

class CGenericMessageDecoupler : public CThread, public CLSubscriber {
public:
    // The tick, published on the GUI thread.
    class TM_PrivatSend : public CLSubscriptive {};

    // The GUI queue's number of a tick on its way.
    static constexpr UINT kTickMessage = WM_USER + 0x7E01;

    using Parameters = std::vector<std::pair<CString, CString>>;

    // Fires on the events' sinks and flushes the server nodes (null: none) at each tick. Ticks go to
    // the main GUI queue; without one none is delivered.
    CGenericMessageDecoupler(CProxy_IMirellEvents& events, CModelServerNodes* serverNodes);
    // Stops the worker without waiting for the GUI thread and drops a tick still on its way.
    ~CGenericMessageDecoupler() override;

    // Any thread: appends a "Message" element named so, with one "Param" element per parameter, and
    // asks for a tick.
    void AddMessage(const CString& name, const Parameters& parameters = {});
    // Any thread: asks for a tick unless one is on its way already.
    void Trigger();

    // The tick's handler on the GUI thread.
    void OnMessage(CLSubscriptive* message) override;

protected:
    DWORD Run() override;

private:
    void Deliver();

    CStopWatch m_stopWatch;
    std::recursive_mutex m_lock;
    bool m_bPending = false;
    CProxy_IMirellEvents& m_events;
    CModelServerNodes* const m_pServerNodes;
    KetraVessamo::CXML_DOMDocument m_document;
    KetraVessamo::CXML_DOMNode m_list;
    bool m_bStopping = false;
    platform::ManualResetEvent m_wake;
    const std::shared_ptr<platform::GuiQueue> m_guiQueue;
};
