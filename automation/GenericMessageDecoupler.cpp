/*
 * Gathers named messages in an XML list and hands them to the event sinks in batches, paced by a
 * worker thread. AddMessage and Trigger mark a tick as pending and wake the worker, which waits
 * out the interval and posts TM_PrivatSend to the GUI queue; OnMessage then runs Deliver. The
 * threads share the list, the stopwatch and the flags under m_lock, and m_bPending stays set from
 * the request until Deliver has taken the batch.
 */
#include "automation/GenericMessageDecoupler.h"

#include "automation/MirellEvents.h"
#include "automation/ModelServerNodes.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"

#include <algorithm>
#include <exception>

using KetraVessamo::CVeskString;

namespace {

constexpr DWORD kTickMs = 100;

CVeskString Text(const CString& text) {
    return CVeskString::FromWide(text.Str());
}

} // namespace

CGenericMessageDecoupler::CGenericMessageDecoupler(CProxy_IMirellEvents& events,
                                                   CModelServerNodes* serverNodes)
    : CThread(false, "GenericMessageDecoupler"), m_events(events), m_pServerNodes(serverNodes),
      m_list(
          m_document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(u"List"))),
      m_guiQueue(platform::GuiQueue::Main()) {
    Start();
    m_stopWatch.Start();
    Subscribe(typeid(TM_PrivatSend), kSubscribeDecoupled);
}

CGenericMessageDecoupler::~CGenericMessageDecoupler() {
    {
        const std::lock_guard lock(m_lock);
        // With the pending flag set, a later Trigger returns early; the stop flag is what Run
        // tests after it wakes.
        m_bPending = true;
        m_bStopping = true;
    }
    m_wake.Set();
    StopAndWait();
    // The worker has ended by now, so it cannot post another tick after the discard.
    if (m_guiQueue)
        m_guiQueue->Discard(this);
    Unsubscribe(typeid(TM_PrivatSend));
}

void CGenericMessageDecoupler::AddMessage(const CString& name, const Parameters& parameters) {
    {
        const std::lock_guard lock(m_lock);
        KetraVessamo::CXML_DOMNode message =
            m_list.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(u"Message"));
        message.SetAttribute(CVeskString(u"Name"), Text(name));
        for (const auto& [parameterName, value] : parameters) {
            KetraVessamo::CXML_DOMNode parameter =
                message.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(u"Param"));
            parameter.SetAttribute(CVeskString(u"Name"), Text(parameterName));
            parameter.SetAttribute(CVeskString(u"Value"), Text(value));
        }
    }
    Trigger();
}

void CGenericMessageDecoupler::Trigger() {
    const std::lock_guard lock(m_lock);
    if (m_bPending)
        return;
    m_bPending = true;
    m_wake.Set();
}

DWORD CGenericMessageDecoupler::Run() {
    for (;;) {
        m_wake.Wait();
        DWORD elapsedMs = 0;
        {
            const std::lock_guard lock(m_lock);
            m_wake.Reset();
            if (m_bStopping)
                return 0;
            elapsedMs = DWORD(m_stopWatch.GetElapsedSeconds() * 1000.0 + 0.5);
        }
        // At least 100 ms between two deliveries; a late request still waits a millisecond.
        const DWORD waitMs = elapsedMs > kTickMs ? 1 : kTickMs - elapsedMs;
        // With 30 ms elapsed this waits 70, with exactly 100 it waits 0 and with 250 it waits 1.
        // Larger values take the first branch, so the unsigned subtraction cannot wrap.
        if (WaitForStop(waitMs))
            return 0;
        if (m_guiQueue)
            m_guiQueue->Post(
                kTickMessage, [] { CLPublisher::PublishNew(new TM_PrivatSend); }, this);
    }
}

void CGenericMessageDecoupler::OnMessage(CLSubscriptive* message) {
    if (!dynamic_cast<TM_PrivatSend*>(message))
        return;
    try {
        Deliver();
    } catch (const CLErrorPtr& error) {
        error.GetMessage()->Show();
    } catch (const std::exception& error) {
        CLMessageManager::GetInstance()->AddGenericError(CString(error.what()), __FILE__, __LINE__);
    }
}

void CGenericMessageDecoupler::Deliver() {
    bool hasMessages = false;
    CVeskString xml;
    {
        const std::lock_guard lock(m_lock);
        // A bare Trigger can find the list empty; then no XML event is fired, but the server nodes
        // are still flushed.
        hasMessages = m_list.GetNumberOfChildNodes() > 0;
        m_document.GetXMLAsString(xml);
        m_list.RemoveAllChildNodes();
        // Cleared in the same locked section that empties the list, so a message added afterwards
        // asks for a new tick and joins the next batch.
        m_bPending = false;
        m_stopWatch.Start();
    }
    // Fired after the lock is released, so other threads can add messages while the sinks run.
    if (hasMessages)
        m_events.Fire_OnGenericChangeMessage(CString(xml.ToWide().c_str()));
    if (m_pServerNodes)
        m_pServerNodes->FlushEvents(m_events);
}
