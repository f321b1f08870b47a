/*
 * Serves the automation root as a local COM server from the test process and uses it from separate
 * client processes. The fixture publishes the root's class object and counts its references in a
 * module. Calls from the clients are handled on the test's GUI thread, so that thread has to keep
 * draining its queue while they work, and blocking waits on the peers run on helper threads.
 * RunClient is the peer's side: it connects, describes a node, advises a sink, reports ready and
 * then waits for an event, and its exit code tells which step failed. The counted references must
 * fall back to zero after the clients end, whether they exit or are killed.
 */
#include "automation/ModelServerNodes.h"
#include "automation/ServerRegistration.h"
#include "automation/tests/RecordingSink.h"
#include "platform/com/LocalServer.h"
#include "platform/com/testing/Automation.h"
#include "platform/com/testing/EventSink.h"
#include "platform/com/testing/Serving.h"
#include "platform/testing/ChildProcess.h"
#include "store/client/testing/PeerClientProcess.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <string>
#include <unistd.h>

using platform::com::testing::GetProperty;

namespace {

// A client's sink in its own process: events arrive on the connection's thread.
class WaitingSink : public platform::com::testing::EventSink<&DIID__IMirellEvents> {
public:
    // Stores the member ID and the node and value pairs under the lock and then wakes Changes,
    // which waits on another thread. A value that is not VT_I4 is noted as -1.
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        std::lock_guard lock(m_lock);
        m_dispid = member;
        const VARIANT& argument = parameters->rgvarg[0];
        // An event of another shape adds no changes but still sets m_dispid and wakes the waiter,
        // so the client fails its comparison at once instead of waiting out the minute.
        if (parameters->cArgs == 1 && argument.vt == (VT_BYREF | VT_ARRAY | VT_RECORD) && *argument.pparray) {
            void* data = nullptr;
            SafeArrayAccessData(*argument.pparray, &data);
            for (ULONG index = 0; index < (*argument.pparray)->rgsabound[0].cElements; ++index) {
                const auto& change = static_cast<const UDT_SERVERNODE_CHANGE*>(data)[index];
                m_changes.emplace_back(change.NodeID, change.Value.vt == VT_I4 ? change.Value.lVal : -1);
            }
            SafeArrayUnaccessData(*argument.pparray);
        }
        m_arrived.notify_all();
        return S_OK;
    }
    // The first event's changes once it came, within a minute.
    std::vector<std::pair<LONG, LONG>> Changes(DISPID& dispid) {
        std::unique_lock lock(m_lock);
        // The predicate covers an event that arrived before this call. After a timeout the ID is
        // still 0 and the list empty, which the client turns into exit code 6.
        m_arrived.wait_for(lock, std::chrono::minutes(1), [this] { return m_dispid != 0; });
        dispid = m_dispid;
        return m_changes;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    // Zero stands for "no event yet"; the wait in Changes relies on it.
    DISPID m_dispid = 0;
    std::vector<std::pair<LONG, LONG>> m_changes;
};

// The root of the other process, created by its ProgID; empty when that failed.
CComPtr<IDispatch> RemoteRoot() {
    platform::GuiQueue::SetMain(nullptr);
    CLSID clsid{};
    CComPtr<IDispatch> root;
    if (CLSIDFromProgID(u"Mirell.Application", &clsid) == S_OK)
        CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                         reinterpret_cast<void**>(root.Put()));
    return root;
}

// A client in another process: describes the root node by name and waits for a value change.
int RunClient() {
    // The starter sends the root node's ID as a line of text, because the two processes share no
    // memory.
    const LONG rootId = std::stol(KetraVessamo::testing::ReadStarterLine());
    CComPtr<IDispatch> root = RemoteRoot();
    if (!root)
        return 1;
    platform::com::testing::Outcome nodes = GetProperty(root.Get(), u"ServerNodes");
    if (nodes.hr != S_OK || nodes.result.vt != VT_DISPATCH)
        return 2;
    // The start values differ from the expected 0, 2 and 0, so an out-parameter the server leaves
    // unwritten fails the check below.
    LONG type = -1, access = -1, parent = -1;
    BSTR name = nullptr;
    SAFEARRAY* children = nullptr;
    // DISPPARAMS holds arguments last to first: slot 5 is GetNode's first parameter, the node ID,
    // and slot 0 is its last, the array of children.
    VARIANT arguments[6];
    arguments[5].vt = VT_I4;
    arguments[5].lVal = rootId;
    arguments[4].vt = VT_BYREF | VT_I4;
    arguments[4].plVal = &type;
    arguments[3].vt = VT_BYREF | VT_BSTR;
    arguments[3].pbstrVal = &name;
    arguments[2].vt = VT_BYREF | VT_I4;
    arguments[2].plVal = &access;
    arguments[1].vt = VT_BYREF | VT_I4;
    arguments[1].plVal = &parent;
    arguments[0].vt = VT_BYREF | VT_ARRAY | VT_I4;
    arguments[0].pparray = &children;
    DISPID getNode = 0;
    const OLECHAR* member = u"GetNode";
    nodes.result.pdispVal->GetIDsOfNames(IID_NULL, &member, 1, 0, &getNode);
    DISPPARAMS parameters{arguments, nullptr, 6, 0};
    const HRESULT hr = nodes.result.pdispVal->Invoke(getNode, IID_NULL, 0, DISPATCH_METHOD, &parameters,
                                                     nullptr, nullptr, nullptr);
    const bool described = hr == S_OK && platform::BstrView(name) == u"Root" && type == 0 && access == 2 &&
                           parent == 0 && children && children->rgsabound[0].cElements >= 2;
    // The caller owns what came back through the out-parameters. Both are freed before the early
    // return, and both free functions accept null.
    SysFreeString(name);
    SafeArrayDestroy(children);
    if (!described)
        return 3;
    auto container = CComPtr<IConnectionPointContainer>::Query(root.Get(), IID_IConnectionPointContainer);
    CComPtr<IConnectionPoint> point;
    if (!container || container->FindConnectionPoint(DIID__IMirellEvents, point.Put()) != S_OK)
        return 4;
    CComPtr<WaitingSink> sink(CComObject<WaitingSink>::Create());
    // Gives up the reference from the creation. The sink is used further on, so from here the
    // smart pointer's own reference keeps it alive.
    sink->Release();
    DWORD cookie = 0;
    if (point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie) != S_OK)
        return 5;
    // Comes after Advise, because the starter fires the event as soon as both clients are ready
    // and a sink advised later would miss it.
    KetraVessamo::testing::TellStarterReady();
    DISPID dispid = 0;
    const auto changes = sink->Changes(dispid);
    if (dispid != kOnServerNodes_ValueChanges || changes != std::vector<std::pair<LONG, LONG>>{{5, 42}})
        return 6;
    // The codes 1 to 7 follow the order of the steps, so a 6 means the event was missing or wrong
    // and a 7 that only the unadvise failed.
    return point->Unadvise(cookie) == S_OK ? 0 : 7;
}

// The root served to other processes from the test's GUI thread, its references counted in a module.
class RemoteClientTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        // The registered path names no program to start, so clients can reach the root only
        // through the class object that Serve registers in this process.
        ASSERT_EQ(automation::RegisterServer(L"/nonexistent/Quorvel"), ERROR_SUCCESS);
    }
    void TearDown() override {
        // The cookie stays 0 in a test that never served, such as the one that runs as the client;
        // there is nothing to revoke then.
        if (m_cookie) {
            EXPECT_EQ(automation::RevokeRootClassObject(m_cookie), S_OK);
        }
        // The application object outlives the fixture while the module is a member of it, so the
        // pointer has to go first.
        CModelApplication::GetInstance()->SetModule(nullptr);
        EventTest::TearDown();
    }
    void Serve() {
        // Set before the class object is registered, so that the first client's references are
        // already counted.
        CModelApplication::GetInstance()->SetModule(&module);
        ASSERT_EQ(automation::RegisterRootClassObject(m_cookie), S_OK);
    }
    bool DrainUntil(const std::function<bool()>& condition) {
        return platform::com::testing::DrainUntil(*queue, condition);
    }
    static bool Done(std::future<bool>& future) {
        // A wait of zero seconds only polls, so the GUI thread goes on serving calls between two
        // looks.
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    CComModule module;
    DWORD m_cookie = 0;
};

TEST_F(RemoteClientTest, ClientsInOtherProcessesShareTheRootAndReceiveItsEvents) {
    Serve();
    const LONG rootId = CModelApplication::GetInstance()->GetServerNodes()->GetRoot()->GetID();
    KetraVessamo::testing::PeerClientProcess first("RemoteClientTest.DISABLED_Client");
    KetraVessamo::testing::PeerClientProcess second("RemoteClientTest.DISABLED_Client");
    ASSERT_TRUE(first.Send(std::to_string(rootId)) && second.Send(std::to_string(rootId)));
    // WaitForReady blocks, and the peers become ready only if this thread answers their calls
    // meanwhile; hence the helper threads.
    std::future<bool> firstReady = std::async(std::launch::async, [&] { return first.WaitForReady(); });
    std::future<bool> secondReady = std::async(std::launch::async, [&] { return second.WaitForReady(); });
    ASSERT_TRUE(DrainUntil([&] { return Done(firstReady) && Done(secondReady); }));
    ASSERT_TRUE(firstReady.get() && secondReady.get());
    // One root: both clients advised on its one connection point, whose handles keep the root too.
    EXPECT_EQ(module.GetLockCount(), 4);
    EXPECT_EQ(Events().SinkCount(), 2u);

    CComPtr<IRecordInfo> record;
    ASSERT_EQ(GetRecordInfoFromGuids(LIBID_MIRELLLIB, kMirellLibMajor, kMirellLibMinor, 0,
                                     GUID_UDT_SERVERNODE_CHANGE, record.Put()),
              S_OK);
    SAFEARRAYBOUND bound{1, 0};
    SAFEARRAY* changes = SafeArrayCreateEx(VT_RECORD, 1, &bound, record.Get());
    void* data = nullptr;
    SafeArrayAccessData(changes, &data);
    // Node 5 with the value 42 is the single change that each client compares with its own list
    // {{5, 42}}.
    static_cast<UDT_SERVERNODE_CHANGE*>(data)->NodeID = 5;
    static_cast<UDT_SERVERNODE_CHANGE*>(data)->Value.vt = VT_I4;
    static_cast<UDT_SERVERNODE_CHANGE*>(data)->Value.lVal = 42;
    SafeArrayUnaccessData(changes);
    Events().Fire_OnServerNodes_ValueChanges(changes);
    // The array still belongs to the test after the event was fired.
    SafeArrayDestroy(changes);

    // The clients still have to unadvise and release the root before they exit, which again needs
    // this thread to drain its queue.
    std::future<int> firstCode = std::async(std::launch::async, [&] { return first.ExitCode(); });
    std::future<int> secondCode = std::async(std::launch::async, [&] { return second.ExitCode(); });
    ASSERT_TRUE(DrainUntil([&] {
        return firstCode.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
               secondCode.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    EXPECT_EQ(firstCode.get(), 0);
    EXPECT_EQ(secondCode.get(), 0);
    // The ended clients' connections give their references back.
    EXPECT_TRUE(DrainUntil([&] { return module.GetLockCount() == 0; }));
}

// The DISABLED_ prefix keeps this out of a normal run. PeerClientProcess names it explicitly, and
// it then runs RunClient in the child process.
TEST_F(RemoteClientTest, DISABLED_Client) {
    KetraVessamo::testing::RunPeer(RunClient);
}

TEST_F(RemoteClientTest, AKilledClientsReferencesAreGivenBackAndTheRootLivesOn) {
    platform::testing::ChildProcess client([] {
        CComPtr<IDispatch> root;
        // The child starts before Serve is called, so it retries: 3000 attempts with 10 ms between
        // them give the server about 30 seconds to appear.
        for (int attempt = 0; attempt < 3000 && !root; ++attempt)
            if (!(root = RemoteRoot()))
                usleep(10000);
        platform::com::testing::Outcome nodes = GetProperty(root.Get(), u"ServerNodes");
        if (nodes.hr != S_OK)
            return 1;
        // The root's Visible set by name tells the server that the client holds what it asked for.
        platform::com::testing::PutProperty(root.Get(), u"Visible", COleVariant(LONG(1)));
        // Keeps the references until the process is killed, so that no Release is ever sent from
        // here.
        pause();
        return 0;
    });
    Serve();
    // A count above zero alone could be seen while the client is still asking. Visible is set
    // after the nodes were fetched, so both together mean that it holds them.
    ASSERT_TRUE(
        DrainUntil([&] { return module.GetLockCount() > 0 && CModelApplication::GetInstance()->IsShown(); }));
    // The killed process cannot release anything, so the count reaches zero only if the server
    // gives the references back itself.
    client.Kill();
    client.ExitCode();
    EXPECT_TRUE(DrainUntil([&] { return module.GetLockCount() == 0; }));
    EXPECT_EQ(GetProperty(CModelApplication::GetInstance()->GetInterface(), u"Visible").hr, S_OK);
}

} // namespace
