/*
 * Runs the client's element proxies against a fake service in the same process, so that what a
 * proxy reports can be compared with the element tree the service holds. The fixture starts the
 * service, then the one client instance, and takes them down in reverse order. Tests make elements
 * through the static Create functions or straight on the service, hold the proxies in holders that
 * release them, and look at the tree under the service's lock. The later tests cover table rows,
 * image time stamps and the two ways in which change notifications reach an application: a handler
 * called on the update thread and one that posts to a window.
 */
#include "store/client/VeskObject.h"

#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/VeskException.h"
#include "store/client/VeskClientUpdateHandler.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VeskStringVector.h"
#include "store/client/VeskTimeStampList.h"
#include "store/client/VessamoClient.h"
#include "store/client/VessamoInterface.h"
#include "store/client/tests/FakeVessamoService.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <vector>

namespace KetraVessamo {
namespace {

using testing::FakeVessamo;
using testing::FakeVessamoService;

// Releases a proxy reference when the scope ends.
struct ProxyRef {
    // Takes over a reference that the caller already holds and adds none, so one reference must
    // not be given to two holders.
    explicit ProxyRef(CVeskObject* object) : proxy(object) {}
    ~ProxyRef() {
        // A refused creation gives null, and a test may clear the field after releasing by hand;
        // in both cases nothing is left to give back.
        if (proxy)
            proxy->Release();
    }
    // A copy would release the same reference a second time.
    ProxyRef(const ProxyRef&) = delete;
    ProxyRef& operator=(const ProxyRef&) = delete;
    CVeskObject* operator->() const { return proxy; }
    CVeskObject* proxy;
};

class VeskObjectTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The client connects while it starts, so the service has to exist first.
        m_service.emplace();
        ASSERT_TRUE(CVessamoClient::CreateAndInitInstance());
    }
    void TearDown() override {
        // The client goes while the service it is connected to still exists. One test has deleted
        // the client by itself, so this call must also cope with there being none.
        CVessamoClient::DeleteInstance();
        m_service.reset();
        HermeticTest::TearDown();
    }

    FakeVessamo& Service() { return m_service->Vessamo(); }
    static CVeskObjectFactory& Factory() { return *CVessamoClient::GetInstance()->InterfaceFactory(); }
    // Runs a look at the service's tree under its lock.
    template <class Look> auto Inspect(Look look) {
        // The lock keeps the tree still during the look. The result comes back by value, since a
        // reference into the tree would outlast the lock.
        std::lock_guard guard(Service().lock);
        return look(Service().elements);
    }
    int Locks(ULONG id) {
        // -1 tells an element that is not in the tree from one that is there with 0 locks.
        return Inspect([&](auto& elements) { return elements.count(id) ? elements.at(id).locks : -1; });
    }
    ULONG ParentOf(ULONG id) {
        return Inspect([&](auto& elements) { return elements.at(id).parent; });
    }

    std::optional<FakeVessamoService> m_service;
};

TEST_F(VeskObjectTest, WithoutAClientAnObjectIsRefusedAsARequestWithoutAConnection) {
    // SetUp has already started a client, so it has to be removed to reach the state under test.
    CVessamoClient::DeleteInstance();
    try {
        CVeskObject_Experiment experiment(1);
        // Reached only if the constructor did not throw, which would otherwise go unnoticed.
        ADD_FAILURE() << "made without a client";
    } catch (const CVeskException& error) {
        EXPECT_EQ(error.GetCode(), 1002);
    }
    EXPECT_THROW(CVeskObject_Experiment::CreateNewExperiment(u"Lost"), CVeskException);
}

TEST_F(VeskObjectTest, TheFactoryKeepsOneProxyPerElementAndTheRootForItsWholeLife) {
    // 0 names no element, and asking for it gives null instead of an exception.
    EXPECT_EQ(Factory().GetElement(0), nullptr);
    CVeskObject* root = Factory().GetElement(1);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Factory().GetElement(1), root);
    // Gives back the references of both GetElement calls. The root's proxy lives on all the same,
    // and its one lock on the service stays.
    root->Release();
    root->Release();
    EXPECT_TRUE(root->IsAlive());
    EXPECT_EQ(Locks(1), 1);

    ProxyRef experiment(CVeskObject_Experiment::CreateNewExperiment(u"E"));
    ASSERT_NE(experiment.proxy, nullptr);
    const ULONG id = experiment->GetElementID();
    // CreateNewExperiment takes no parent id: the element lands under the root, whose id is 1.
    EXPECT_EQ(ParentOf(id), 1u);
    EXPECT_EQ(experiment->GetRootNodeXMLTagName(), u"Experiment");
    {
        // A second request for a living proxy's id gives the same object with one more reference,
        // which the inner scope returns. The service counts a lock for the proxy, not for each
        // reference, so the count below is still 1.
        ProxyRef again(Factory().GetElement(id));
        EXPECT_EQ(again.proxy, experiment.proxy);
    }
    EXPECT_TRUE(Factory().ExistObject(id));
    EXPECT_EQ(Locks(id), 1);
}

TEST_F(VeskObjectTest, TheFactoryMakesTheProxyOfTheKindThatTheFirstTagNames) {
    // Builds the element straight on the service, so that this client has no proxy for it yet and
    // the factory must choose the class from the XML.
    const auto make = [&](const CVeskString& xml) {
        ULONG id = 0;
        ULONG revision = 0;
        Service().CreateChildElement(1, u"made elsewhere", id);
        Service().SetElementData(id, xml, revision);
        return id;
    };
    const ULONG experimentId = make(u"<Data><Experiment Path=\"/p\"/></Data>");
    const ULONG plainId = make(u"<Data><Gadget/></Data>");
    ProxyRef experiment(Factory().GetElement(experimentId));
    ASSERT_NE(dynamic_cast<CVeskObject_Experiment*>(experiment.proxy), nullptr);
    CVeskString path;
    EXPECT_TRUE(static_cast<CVeskObject_Experiment*>(experiment.proxy)->GetPath(path));
    EXPECT_EQ(path, u"/p");
    EXPECT_EQ(Locks(experimentId), 2); // its maker's and this client's
    ProxyRef plain(Factory().GetElement(plainId));
    ASSERT_NE(plain.proxy, nullptr);
    // typeid compares the exact class, where a dynamic_cast would also accept a derived one. The
    // tag Gadget has no class of its own, so the base class is made, and it takes no children.
    EXPECT_EQ(typeid(*plain.proxy), typeid(CVeskObject));
    EXPECT_EQ(plain->GetChildTypeTest(), NoChildren);
    EXPECT_FALSE(plain->IsValidChildObjectType(u"Experiment"));
}

TEST_F(VeskObjectTest, AnExperimentKeepsItsDescriptionInItsData) {
    ULONG id = 0;
    ULONG revision = 0;
    Service().CreateChildElement(1, u"made elsewhere", id);
    Service().SetElementData(id, u"<Data><Experiment Path=\"/p\"/></Data>", revision);
    ProxyRef experiment(Factory().GetElement(id));
    auto* proxy = dynamic_cast<CVeskObject_Experiment*>(experiment.proxy);
    ASSERT_NE(proxy, nullptr);
    // Starts with text in it to show that a missing attribute empties the output and still counts
    // as success.
    CVeskString description(u"left over");
    EXPECT_TRUE(proxy->GetDescription(description));
    EXPECT_EQ(description, u"");
    EXPECT_TRUE(proxy->SetDescription(u"dish 3, 37 \u00b0C"));
    // Looks at the service's own copy, since a setter that changed the proxy alone would pass the
    // getter check below.
    const CVeskString xml = Inspect([&](auto& elements) { return elements.at(id).xml; });
    EXPECT_NE(xml.ToUtf8().find("Description=\"dish 3, 37 \u00b0C\""), std::string::npos);
    EXPECT_TRUE(proxy->GetDescription(description));
    EXPECT_EQ(description, u"dish 3, 37 \u00b0C");
    CVeskString path;
    // Path was there before the description, and writing one attribute must keep the other.
    EXPECT_TRUE(proxy->GetPath(path));
    EXPECT_EQ(path, u"/p");
}

TEST_F(VeskObjectTest, ACollectionTakesOnlyTheChildTypesOfItsTest) {
    ProxyRef collection(CVeskObject_Collection::CreateNewCollection(u"Images", PositiveList, 1));
    ASSERT_NE(collection.proxy, nullptr);
    auto* images = static_cast<CVeskObject_Collection*>(collection.proxy);
    // The list of a new collection is empty, so with PositiveList no child would fit before this
    // call.
    ASSERT_TRUE(images->AddChildTypeElement(u"Image"));
    const ULONG parentId = collection->GetElementID();
    ProxyRef image(CVeskObject_Generic::CreateNewGeneric(u"Image", u"I", parentId));
    ASSERT_NE(image.proxy, nullptr);
    EXPECT_EQ(ParentOf(image->GetElementID()), parentId);
    // Experiment is not on the list, so the creation gives null and there is no reference to
    // release.
    EXPECT_EQ(CVeskObject_Generic::CreateNewGeneric(u"Experiment", u"X", parentId), nullptr);
    ProxyRef experiment(CVeskObject_Experiment::CreateNewExperiment(u"E"));
    // AddChild applies the same test to an element that already exists elsewhere.
    EXPECT_FALSE(collection->AddChild(experiment.proxy));
    EXPECT_FALSE(collection->AddChild(nullptr));

    // Another proxy of the collection reads its test and types back from the XML data.
    const ULONG id = collection->GetElementID();
    collection.proxy->Release();
    // Without this the holder would release the proxy again at the end of the scope.
    collection.proxy = nullptr;
    ProxyRef reopened(Factory().GetElement(id));
    EXPECT_EQ(reopened->GetChildTypeTest(), PositiveList);
    ASSERT_EQ(reopened->GetSizeOfChildTypeList(), 1);
    CVeskString tag;
    EXPECT_TRUE(reopened->GetChildType(0, tag));
    EXPECT_EQ(tag, u"Image");
    // The single entry has index 0, so index 1 is already past the end.
    EXPECT_FALSE(reopened->GetChildType(1, tag));
}

TEST_F(VeskObjectTest, WritesUnderADataLockReachTheServiceOnceWhenTheLastLockGoes) {
    ProxyRef experiment(CVeskObject_Experiment::CreateNewExperiment(u"E"));
    auto* proxy = static_cast<CVeskObject_Experiment*>(experiment.proxy);
    // Creating the experiment may have written data too, so the checks compare with this count and
    // not with 0. Inspect is used here for its lock alone.
    const int writesBefore = Inspect([&](auto&) { return Service().dataWrites; });
    CVeskObjectDataLock* first = proxy->LockObjectData();
    CVeskObjectDataLock* second = proxy->LockObjectData();
    EXPECT_TRUE(proxy->SetPath(u"/a"));
    EXPECT_TRUE(proxy->SetPath(u"/b"));
    // The second lock still holds the data back, so this release must not write.
    first->Release();
    EXPECT_EQ(Inspect([&](auto&) { return Service().dataWrites; }), writesBefore);
    second->Release();
    // Two changes make one write, and it carries the later value: /b has replaced /a before
    // anything was sent.
    EXPECT_EQ(Inspect([&](auto&) { return Service().dataWrites; }), writesBefore + 1);
    const CVeskString xml = Inspect([&](auto& elements) { return elements.at(proxy->GetElementID()).xml; });
    EXPECT_NE(xml.ToUtf8().find("/b"), std::string::npos);
}

TEST_F(VeskObjectTest, MalformedXmlLeavesTheProxyShowingTheServicesData) {
    ProxyRef experiment(CVeskObject_Experiment::CreateNewExperiment(u"E"));
    CVeskString before;
    ASSERT_TRUE(experiment->GetXMLString(before));
    // The text breaks off inside a tag, so it cannot be parsed. The proxy must then show neither
    // half of the new data nor an empty document.
    EXPECT_FALSE(experiment->SetXMLString(u"<Data><Experiment"));
    CVeskString after;
    ASSERT_TRUE(experiment->GetXMLString(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(experiment->GetRootNodeXMLTagName(), u"Experiment");
}

TEST_F(VeskObjectTest, AFailedCreationLeavesNothingOnTheService) {
    const size_t before = Inspect([](auto& elements) { return elements.size(); });
    // Two ways to fail: here the XML is well formed but has the wrong root tag, and in the next
    // call it is cut off. The element count afterwards would show an element left behind by
    // either.
    EXPECT_EQ(CVeskObject_Table::CreateNewTable(u"T", u"<NotATable/>", 1), nullptr);
    EXPECT_EQ(CVeskObject_Table::CreateNewTable(u"T", u"<Table", 1), nullptr);
    EXPECT_EQ(Inspect([](auto& elements) { return elements.size(); }), before);
}

TEST_F(VeskObjectTest, TableRowsTakeTheirValuesFromTheSourceElement) {
    ProxyRef experiment(CVeskObject_Experiment::CreateNewExperiment(u"E"));
    // The row's first column must pick up this value: ChildPath names the node in the source's XML
    // and ChildAttribute the attribute on it.
    ASSERT_TRUE(static_cast<CVeskObject_Experiment*>(experiment.proxy)->SetPath(u"/data/e.xvk"));
    // Each column stands for one case: Path draws its value from the source, Owner is a foreign
    // key into Users, and Odd has a Key word that the row does not accept.
    const CVeskString description =
        u"<Table Name=\"Runs\" ChildType=\"Experiment\"><Columns>"
        u"<Column Name=\"Path\" Key=\"Primary\" CanBeNull=\"false\" ChildPath=\"/Experiment\" "
        u"ChildAttribute=\"Path\"/>"
        u"<Column Name=\"Owner\" Key=\"Foreign\" ForeignTableName=\"Users\" CanBeNull=\"true\"/>"
        u"<Column Name=\"Odd\" Key=\"Secondary\" CanBeNull=\"true\"/>"
        u"</Columns></Table>";
    ProxyRef table(CVeskObject_Table::CreateNewTable(u"T", description, 1));
    ASSERT_NE(table.proxy, nullptr);
    auto& tableProxy = static_cast<CVeskObject_Table&>(*table.proxy);
    CVeskString name;
    EXPECT_TRUE(tableProxy.GetTableName(name));
    EXPECT_EQ(name, u"Runs");

    // ProxyRef would keep only the base type, so the row gets a deleter that calls Release. A
    // unique_ptr runs no deleter on null, so a refused creation needs no extra check.
    std::unique_ptr<CVeskObject_TableRow, void (*)(CVeskObject_TableRow*)> row(
        CVeskObject_TableRow::CreateNewTableRow(u"R", tableProxy, experiment->GetElementID()),
        [](CVeskObject_TableRow* proxy) { proxy->Release(); });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ParentOf(row->GetElementID()), table->GetElementID());
    CVeskStringVector values;
    ASSERT_TRUE(row->GetRow(values));
    // A row has a value for each column, also for the two that name no source.
    ASSERT_EQ(values.GetNumberOfColumns(), 3);
    CVeskString value;
    values.GetColumn(0, value);
    EXPECT_EQ(value, u"/data/e.xvk");

    SDCTableRowEntryInfo info;
    EXPECT_TRUE(row->GetRowEntryInfo(1, info));
    EXPECT_EQ(info.m_KeyKind, 2);
    EXPECT_EQ(info.m_ForeignTableName, u"Users");
    EXPECT_TRUE(info.m_bCanBeNull);
    // Column 2 exists, but its key word Secondary is refused. The kind goes back to 0 although the
    // same struct held 2 from the call before. Index 3 is past the last column.
    EXPECT_FALSE(row->GetRowEntryInfo(2, info));
    EXPECT_EQ(info.m_KeyKind, 0);
    EXPECT_FALSE(row->GetRowEntryInfo(3, info));

    EXPECT_FALSE(row->IsInDatabase());
    EXPECT_TRUE(row->OnDatabaseInsert());
    EXPECT_TRUE(row->IsInDatabase());
    // A source of another kind than the table's child type gives no row.
    ProxyRef other(CVeskObject_Collection::CreateNewCollection(u"C", AcceptAll, 1));
    EXPECT_EQ(CVeskObject_TableRow::CreateNewTableRow(u"R2", tableProxy, other->GetElementID()), nullptr);
}

// One channel of 4 x 4 two-byte samples in the given number of planes.
CVeskImageDescription Planes(ULONG planes) {
    CVeskImageDescription description;
    description.AddChannelDescription(CVeskChannelDescription(), false);
    const ULONG sizes[] = {4, 4, planes};
    // Bytes between neighbours in each dimension: 2 for a sample, 4 x 2 = 8 for a row, 4 x 8 = 32
    // for a plane. Three planes thus take 3 x 32 = 96 bytes, the size given to CreateNewImage
    // below.
    const ULONG increments[] = {2, 8, 32};
    for (int i = 0; i < 3; ++i) {
        CVeskDimensionDescription dimension;
        dimension.DimID = EDimIdentifier(i + 1);
        dimension.NumberOfElements = sizes[i];
        dimension.Increment = CVeskMemoryIncrement(increments[i]);
        description.AddDimDescription(dimension, false);
    }
    return description;
}

TEST_F(VeskObjectTest, AnImageRefusesADescriptionTooSmallForItsTimeStampsAndForgetsARemovedList) {
    std::unique_ptr<CVeskObject_Image, void (*)(CVeskObject_Image*)> image(
        CVeskObject_Image::CreateNewImage(u"I", u"text", Planes(3), 96, 1),
        [](CVeskObject_Image* proxy) { proxy->Release(); });
    ASSERT_NE(image, nullptr);
    CVeskString text;
    EXPECT_TRUE(image->GetTextDescription(text));
    EXPECT_EQ(text, u"text");
    CVeskTimeStampList stamps(Planes(3));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(stamps.AddTimeStamp(CVeskTimeStamp()));
    ASSERT_TRUE(image->SetTimeStampList(stamps));
    try {
        // Two planes cannot carry three time stamps. The setter reports this with an exception,
        // not with false, and the old description must stay in place.
        image->SetImageDescription(Planes(2));
        ADD_FAILURE() << "a description for fewer frames than time stamps was taken";
    } catch (const CVeskException& error) {
        EXPECT_EQ(error.GetCode(), 0);
    }
    EXPECT_EQ(image->GetImageDescription(), Planes(3));
    // More frames than time stamps are accepted: here 5 planes for 3 stamps.
    EXPECT_TRUE(image->SetImageDescription(Planes(5)));
    EXPECT_EQ(image->GetImageDescription(), Planes(5));

    ASSERT_TRUE(image->RemoveTimeStampList());
    EXPECT_EQ(image->GetTimeStampList().GetNumberOfTimeStamps(), 0);
    // One plane is fewer than the three stamps held before, so this succeeds only if the removal
    // also took them out of the size check.
    EXPECT_TRUE(image->SetImageDescription(Planes(1)));
}

// Blocks the element-update thread in its handler until the test lets it go.
class GateHandler : public CVeskClientUpdateHandler {
public:
    // Belongs to the test, which goes on using it after handing the handler to the client. It must
    // outlive the handler, which keeps a reference to it.
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool open = false;
        int updates = 0;
    };
    explicit GateHandler(Gate& gate) : m_gate(gate) {}
    void DoUpdate() override {
        std::unique_lock lock(m_gate.lock);
        // Counted before the wait, so that the test can tell that the thread is now inside the
        // call.
        ++m_gate.updates;
        m_gate.changed.notify_all();
        // The wait gives up the lock, which lets the test read the count and open the gate. Once
        // open, the gate stays open and later calls pass straight through.
        m_gate.changed.wait(lock, [this] { return m_gate.open; });
    }

private:
    Gate& m_gate;
};

TEST_F(VeskObjectTest, ABurstOfNotificationsReloadsEachElementOnceSmallestFirst) {
    ProxyRef first(CVeskObject_Experiment::CreateNewExperiment(u"A"));
    ProxyRef second(CVeskObject_Experiment::CreateNewExperiment(u"B"));
    ProxyRef blocker(CVeskObject_Experiment::CreateNewExperiment(u"C"));
    // The expected order of reads relies on the element created first having the smaller id.
    const ULONG low = first->GetElementID(), high = second->GetElementID();
    GateHandler::Gate gate;
    CVessamoClient* client = CVessamoClient::GetInstance();
    // Drain what the creations reported, then hold the thread in a handler call.
    client->SetCallbackHandler(new GateHandler(gate));
    // A third element triggers the call that holds the thread, so it adds no read of the two under
    // test.
    Service().ChangeData(blocker->GetElementID(), u"<Data><Experiment Path=\"c\"/></Data>");
    int updatesBefore = 0;
    {
        std::unique_lock lock(gate.lock);
        gate.changed.wait(lock, [&] { return gate.updates >= 1; });
        updatesBefore = gate.updates;
    }
    Inspect([&](auto&) {
        // The thread is held in the handler, so the reads recorded from here on belong to what
        // follows the opening of the gate.
        Service().dataReads.clear();
        return 0;
    });
    // The order high, low, high differs from the expected reads in both ways: they must come out
    // sorted and without the repeat.
    Service().ChangeData(high, u"<Data><Experiment Path=\"b\"/></Data>");
    Service().ChangeData(low, u"<Data><Experiment Path=\"a\"/></Data>");
    Service().ChangeData(high, u"<Data><Experiment Path=\"b2\"/></Data>");
    // The notifications are on their way over the connection: a request after them returns once they
    // have been queued, since the connection delivers in order.
    CVeskString text;
    ASSERT_TRUE(client->__Vessamo()->Test(text));
    {
        // Let the thread go: the next wake reloads the burst and calls the handler once.
        std::unique_lock lock(gate.lock);
        gate.open = true;
        gate.changed.notify_all();
        // The wait releases the lock, so the held call can return and the next one can count
        // itself. Comparing with updatesBefore keeps the held call from being taken for the new
        // one.
        gate.changed.wait(lock, [&] { return gate.updates > updatesBefore; });
    }
    std::vector<ULONG> reads;
    for (ULONG read : Inspect([&](auto&) { return Service().dataReads; }))
        if (read == low || read == high)
            reads.push_back(read);
    const std::vector<ULONG> expected = {low, high};
    EXPECT_EQ(reads, expected);
    CVeskString path;
    EXPECT_TRUE(static_cast<CVeskObject_Experiment*>(second.proxy)->GetPath(path));
    // One read of this element is enough, because it came after both changes and so finds b2, not
    // b.
    EXPECT_EQ(path, u"b2");
    // Every changed id is fetched once, with whether this client holds its proxy.
    std::vector<ULONG> fetched;
    ULONG id = 0;
    bool proxyExists = false;
    while (client->GetNextChangedElement(id, proxyExists)) {
        fetched.push_back(id);
        EXPECT_TRUE(proxyExists);
    }
    // Other ids, such as the blocker's, may be in the list too, so these two are counted instead
    // of comparing the whole list.
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), low), 1);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), high), 1);
    // The handler refers to the gate, a local of this test, so it is taken off before the gate
    // goes out of scope.
    client->SetCallbackHandler(nullptr);
}

TEST_F(VeskObjectTest, ThePostingHandlerSendsWmNotifyToTheWindow) {
    auto queue = std::make_shared<platform::GuiQueue>();
    int window = 0;
    std::vector<std::pair<UINT, NMHDR>> received;
    CVessamoClient::GetInstance()->SetCallbackHandler(new CVeskClientUpdateHandler_PostMessage(
        queue, &window, [&](UINT message, uintptr_t wParam, const NMHDR& header) {
            EXPECT_EQ(wParam, 35000u);
            received.emplace_back(message, header);
        }));
    ProxyRef experiment(CVeskObject_Experiment::CreateNewExperiment(u"E"));
    Service().ChangeData(experiment->GetElementID(), u"<Data><Experiment Path=\"x\"/></Data>");
    // Gives up after 100 waits of at most a second, so a message that never comes ends in a
    // failure and not in a hang.
    for (int wait = 0; wait < 100 && received.empty(); ++wait)
        if (queue->WaitForMessage(std::chrono::seconds(1)))
            queue->Drain();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].first, WM_NOTIFY);
    EXPECT_EQ(received[0].second.hwndFrom, &window);
    EXPECT_EQ(received[0].second.idFrom, 35000u);
    EXPECT_EQ(received[0].second.code, 10u);
    // The callback captures locals of this test by reference, so the handler goes before they do,
    // and the last Drain clears what was queued in the meantime.
    CVessamoClient::GetInstance()->SetCallbackHandler(nullptr);
    queue->Drain();
}

} // namespace
} // namespace KetraVessamo
