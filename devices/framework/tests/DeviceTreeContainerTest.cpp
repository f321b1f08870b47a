/*
 * Tests the container that owns the device tree: numbering, queries in tree order, links by name,
 * removal, the device cache, sub-trees copied as bytes, the client interface and the
 * microcontroller probe. Most tests call BuildTree for a tree of five devices and then change it
 * through the container. The fixture's device pointers are borrowed: removing a device ends it
 * unless a client reference still holds it. Tests that look into a removed device therefore take
 * such a reference first and release it last.
 */
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/tests/TreeTestDevices.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/Bstr.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Names the device before it enters the tree; an empty name leaves the default one. The container
// takes ownership and assigns the ID. The result is null if the parent is refused, so a caller
// that expects this must not use the device.
template <class T> T* Add(CDeviceTreeContainer& container, CDevice* parent, const CString& name = CString()) {
    auto* device = new T;
    device->SetName(name);
    return static_cast<T*>(container.AddDevice(parent, CDeviceOwner(device)));
}

// Gives the code of a thrown CLErrorPtr, or 0 if the action ends normally. Other exceptions pass
// through and fail the test.
DWORD ErrorCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const CLErrorPtr& error) {
        return error->GetCode();
    }
    return 0;
}

// Keeps the order of the list, so comparing the result checks the sequence as well as the members.
std::vector<CString> Names(const std::vector<CDevice*>& devices) {
    std::vector<CString> names;
    for (const CDevice* device : devices)
        names.push_back(device->GetName());
    return names;
}

// BuildTree is a separate call, so tests that need an empty container can skip it. Until then the
// device pointers are null.
class DeviceTreeContainerTest : public platform::testing::HermeticTest {
protected:
    // Root group "Root" with a group "Scan" (holding shutter "S1" and driver "Laser") and a driver
    // "Spare" below the root.
    void BuildTree() {
        // Parents come before their children, and siblings keep the order in which they are added.
        // This gives the positions 0 Root, 1 Scan, 2 S1, 3 Laser and 4 Spare that later tests
        // count on.
        m_root = Add<CTestGroup>(m_container, nullptr, L"Root");
        m_scan = Add<CTestGroup>(m_container, m_root, L"Scan");
        m_shutter = Add<CTestShutter>(m_container, m_scan, L"S1");
        m_laser = Add<CTestLaserDriver>(m_container, m_scan, L"Laser");
        m_spare = Add<CTestLaserDriver>(m_container, m_root, L"Spare");
    }

    CDeviceTreeContainer m_container;
    CTestGroup* m_root = nullptr;
    CTestGroup* m_scan = nullptr;
    CTestShutter* m_shutter = nullptr;
    CTestLaserDriver* m_laser = nullptr;
    CTestLaserDriver* m_spare = nullptr;
};

TEST_F(DeviceTreeContainerTest, DevicesAreNumberedPerClassWithoutReusingGaps) {
    CTestGroup* root = Add<CTestGroup>(m_container, nullptr);
    CTestLaserDriver* first = Add<CTestLaserDriver>(m_container, root);
    CTestLaserDriver* second = Add<CTestLaserDriver>(m_container, root);
    EXPECT_EQ(first->GetID(), 0);
    EXPECT_EQ(second->GetID(), 1);
    // The group starts its own count at 0, unaffected by the two drivers.
    EXPECT_EQ(root->GetID(), 0);
    m_container.RemoveDevice(first);
    // ID 0 is free again, but the remaining driver has 1, so the new one gets 2.
    EXPECT_EQ(Add<CTestLaserDriver>(m_container, root)->GetID(), 2);
    EXPECT_EQ(second->GetContainer(), &m_container);
    // A default name follows the ID, and finding by name compares it like a stored one.
    EXPECT_EQ(m_container.FindByName(L"TestLaserDriver 1"), second);
}

TEST_F(DeviceTreeContainerTest, WalksAndQueriesFollowTreeOrder) {
    BuildTree();
    EXPECT_EQ(Names(m_container.GetDevices()),
              (std::vector<CString>{L"Root", L"Scan", L"S1", L"Laser", L"Spare"}));
    EXPECT_EQ(m_container.GetCount(), 5);
    // Positions count through the whole tree, parents before children. With five devices 4 is the
    // last, so 5 and -1 give null.
    EXPECT_EQ(m_container.GetAt(3), m_laser);
    EXPECT_EQ(m_container.GetAt(5), nullptr);
    EXPECT_EQ(m_container.GetAt(-1), nullptr);
    EXPECT_EQ(m_container.GetChildCount(m_root), 2);
    // Scan and Spare are the direct children; S1 and Laser below Scan make four descendants. The
    // root itself is not counted.
    EXPECT_EQ(m_container.GetDescendantCount(m_root), 4);
    EXPECT_EQ(m_container.GetChild(m_scan, 1), m_laser);
    EXPECT_EQ(m_container.GetChild(m_scan, 2), nullptr);
    EXPECT_EQ(m_container.GetParent(m_laser), m_scan);
    EXPECT_EQ(m_container.GetParent(m_root), nullptr);

    // Two devices now share a name, and the first in tree order wins. The lookup is
    // case-sensitive, so "laser" finds neither.
    m_spare->SetName(L"Laser");
    EXPECT_EQ(m_container.FindByName(L"Laser"), m_laser);
    EXPECT_EQ(m_container.FindByName(L"laser"), nullptr);

    CDeviceList list;
    m_container.CollectByType(RUNTIME_CLASS(CTestLaserDriver), list);
    // Collecting adds to the list but skips devices already in it, so the repeated call and the
    // one for the base class leave two entries.
    m_container.CollectByType(RUNTIME_CLASS(CTestLaserDriver), list);
    m_container.CollectByType(RUNTIME_CLASS(CPhysicalDevice), list);
    EXPECT_EQ(list, (CDeviceList{m_laser, m_spare}));
    // The result follows the tree and not this array: the groups come first although the shutter
    // is named first, and naming it twice does not list it twice.
    const CString names[] = {L"CTestShutter", L"CTestGroup", L"CTestShutter"};
    list.clear();
    m_container.CollectByClassNames(names, list);
    EXPECT_EQ(list, (CDeviceList{m_root, m_scan, m_shutter}));
    // The element type of the vector selects the driver interface to look for, and no device in
    // this tree offers it.
    std::vector<IDrvSerialPort*> ports;
    m_container.CollectDrivers(ports);
    EXPECT_TRUE(ports.empty());

    // Adding a device does not activate it, so the search for an activated one finds nothing at
    // first. Once Spare is activated it passes over Laser, while FindByType ignores activation and
    // still returns Laser.
    EXPECT_EQ(m_container.FindActivatedByType(RUNTIME_CLASS(CTestLaserDriver)), nullptr);
    m_container.SetActivated(m_spare, true);
    EXPECT_TRUE(m_container.IsActivated(m_spare));
    EXPECT_EQ(m_container.FindActivatedByType(RUNTIME_CLASS(CTestLaserDriver)), m_spare);
    EXPECT_EQ(m_container.FindByType(RUNTIME_CLASS(CTestLaserDriver)), m_laser);
    m_container.SetActivated(m_spare, false);
    EXPECT_FALSE(m_container.IsActivated(m_spare));
}

TEST_F(DeviceTreeContainerTest, AddingKeepsAnExistingRootAndRefusesAParentOutsideTheTree) {
    BuildTree();
    // A null parent asks for a root only in an empty tree. Here the root stays and the new device
    // becomes its child.
    CTestGroup* second = Add<CTestGroup>(m_container, nullptr, L"Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_container.GetParent(second), m_root);
    CDeviceTreeContainer other;
    CTestGroup* foreign = Add<CTestGroup>(other, nullptr);
    EXPECT_EQ(Add<CTestGroup>(m_container, foreign), nullptr);
    // Five devices and "Second" make six; the refused one is not counted.
    EXPECT_EQ(m_container.GetCount(), 6);
}

TEST_F(DeviceTreeContainerTest, LinksResolveLazilyByNameAndFollowRenamesAsStored) {
    BuildTree();
    m_shutter->SetPhysicalDeviceName(L"Laser");
    EXPECT_EQ(m_shutter->GetPhysicalDevice(), m_laser);

    // An unresolved link keeps the old name and breaks on a rename; a resolved one takes the new name
    // when it is saved.
    CDeviceMoniker<CPhysicalDevice> unresolved;
    unresolved.SetObject(m_spare);
    // Forget drops the pointer but keeps the name "Spare". After the rename no device has that
    // name, so the next lookup finds nothing.
    unresolved.Forget();
    m_spare->SetName(L"Renamed");
    EXPECT_EQ(unresolved.GetObject(), nullptr);
    CDeviceMoniker<CPhysicalDevice> resolved;
    // This link keeps its pointer across the rename, so saving it can ask the device for its
    // current name and writes "Again".
    resolved.SetObject(m_spare);
    m_spare->SetName(L"Again");
    platform::MemoryArchiveStream bytes;
    {
        // The inner block ends the storing archive before its bytes are read below.
        CArchive archive(bytes, CArchive::store);
        resolved.Serialize(archive);
    }
    CDeviceMoniker<CPhysicalDevice> reread;
    platform::MemoryArchiveStream input(bytes.Bytes());
    CArchive archive(input, CArchive::load);
    reread.Serialize(archive);
    EXPECT_EQ(reread.GetName(), L"Again");

    // A name of a logical device does not resolve for a driver link.
    m_shutter->SetPhysicalDeviceName(L"Scan");
    EXPECT_EQ(m_shutter->GetPhysicalDevice(), nullptr);
}

TEST_F(DeviceTreeContainerTest, ARemovedDriverIsForgottenAndAReplacementIsFoundByName) {
    BuildTree();
    m_shutter->SetPhysicalDeviceName(L"Laser");
    m_shutter->Initialize();
    // Resolves the link before the removal, so the shutter holds a pointer that the container must
    // make it forget.
    ASSERT_EQ(m_shutter->GetPhysicalDevice(), m_laser);
    IDispatch* client = nullptr;
    ASSERT_EQ(m_laser->QueryDispatch(&client), S_OK);

    m_laser->Initialize();
    CTestLaserDriver* laser = m_laser;
    m_container.RemoveDevice(laser);
    // The shutter is told about the removed device exactly once.
    EXPECT_EQ(m_shutter->m_removed, (std::vector<CDevice*>{laser}));
    // Only the pointer is dropped. The name stays, and through it the replacement is found further
    // down.
    EXPECT_EQ(m_shutter->GetPhysicalDeviceName(), L"Laser");
    // The shutter is still initialised; the check fails because its driver is missing.
    EXPECT_EQ(ErrorCode([&] { m_shutter->CheckInitialized(false); }), E_HW_PERFORMACTIONERROR);
    // The client's reference outlives the device and answers as a disconnected object.
    BSTR name = nullptr;
    // The client pointer is already the device's own interface, so a cast reaches IBase members
    // without QueryInterface.
    EXPECT_EQ(static_cast<IBase*>(client)->get_Name(&name), CO_E_OBJNOTCONNECTED);
    client->Release();

    CTestLaserDriver* replacement = Add<CTestLaserDriver>(m_container, m_scan, L"Laser");
    EXPECT_EQ(m_shutter->GetPhysicalDevice(), replacement);
    // The check passes as soon as the name resolves again, without an Initialize call on the
    // replacement in this test.
    EXPECT_NO_THROW(m_shutter->CheckInitialized(false));
}

TEST_F(DeviceTreeContainerTest, RemovingAndDeletingShutDevicesDownFirst) {
    BuildTree();
    m_shutter->SetPhysicalDeviceName(L"Laser");
    for (CDevice* device : m_container.GetDevices())
        device->Initialize();
    IDispatch* client = nullptr;
    ASSERT_EQ(m_scan->QueryDispatch(&client), S_OK);
    // A device that a client still holds is the one whose state can be seen after the removal.
    m_container.RemoveDevice(m_scan);
    // Removing Scan takes S1 and Laser with it, so three of the five devices go.
    EXPECT_EQ(m_container.GetCount(), 2);
    // The device can be read only because client still holds it; after the Release below m_scan
    // must not be used.
    EXPECT_FALSE(m_scan->IsInitialized());
    client->Release();

    CTestLaserDriver* spare = m_spare;
    ASSERT_EQ(spare->QueryDispatch(&client), S_OK);
    m_container.DeleteAllDevices();
    EXPECT_FALSE(spare->IsInitialized());
    // Deleting all devices also clears the link back to the container, so a device that a client
    // still holds does not point at a tree it has left.
    EXPECT_EQ(spare->GetContainer(), nullptr);
    EXPECT_EQ(m_container.GetCount(), 0);
    client->Release();
}

TEST_F(DeviceTreeContainerTest, EveryTreeChangeEmptiesTheDeviceCache) {
    BuildTree();
    int searches = 0;
    // Counts its own calls, which shows whether the cache answered or a search was needed.
    const auto search = [&] {
        ++searches;
        return static_cast<CTestLaserDriver*>(m_container.FindByType(RUNTIME_CLASS(CTestLaserDriver)));
    };
    EXPECT_EQ(CHardware::GetCachedDevice<CTestLaserDriver>(7, search), m_laser);
    // The same class and number form the same key, so this call is answered from the cache and the
    // count stays at 1.
    EXPECT_EQ(CHardware::GetCachedDevice<CTestLaserDriver>(7, search), m_laser);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(CHardware::MakeCacheKey(RUNTIME_CLASS(CTestLaserDriver), 7), L"class CTestLaserDriver 7");
    // Without emptying the cache here, the next call would return the deleted Laser for the same
    // key. Instead it searches again and finds Spare.
    m_container.RemoveDevice(m_laser);
    EXPECT_EQ(CHardware::GetCachedDevice<CTestLaserDriver>(7, search), m_spare);
    EXPECT_EQ(searches, 2);
}

TEST_F(DeviceTreeContainerTest, PastedSubTreesAreNumberedAboveTheTreeAndMarkedInserted) {
    // The target's drivers have IDs 0 to 3. Pasted IDs 0 and 1 become 4 and 5. Pasted 7 and 8
    // exceed the target's, so numbering starts at 9. In the last case B has the largest LONG,
    // above which no number exists, and numbering starts at 4, just above the target's own.
    const struct {
        LONG firstPastedId;
        LONG expectedFirst;
    } cases[] = {{0, 4}, {7, 9}, {std::numeric_limits<LONG>::max() - 1, 4}};
    for (const auto& each : cases) {
        CDeviceTreeContainer target;
        CTestGroup* root = Add<CTestGroup>(target, nullptr);
        for (int i = 0; i < 4; ++i)
            Add<CTestLaserDriver>(target, root);
        CDeviceTreeContainer source;
        CTestGroup* group = Add<CTestGroup>(source, nullptr, L"Pasted");
        CTestLaserDriver* a = Add<CTestLaserDriver>(source, group, L"A");
        CTestLaserDriver* b = Add<CTestLaserDriver>(source, group, L"B");
        // The IDs are set after adding, because adding assigns its own.
        a->SetID(each.firstPastedId);
        b->SetID(each.firstPastedId + 1);

        const std::vector<BYTE> data = source.CopySubTreeToData(group);
        ASSERT_FALSE(data.empty());
        ASSERT_TRUE(target.InsertSubTreeFromData(root, data));
        CDevice* pasted = target.FindByName(L"Pasted");
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(target.GetParent(pasted), root);
        // The mask leaves other node flags out of the comparison.
        EXPECT_EQ(target.GetTree()->FindDeviceNode(pasted)->GetData() & kNodeInserted, kNodeInserted);
        EXPECT_EQ(target.FindByName(L"A")->GetID(), each.expectedFirst) << each.firstPastedId;
        EXPECT_EQ(target.FindByName(L"B")->GetID(), each.expectedFirst + 1);
        EXPECT_EQ(target.FindByName(L"B")->GetContainer(), &target);
        // The target's root is group 0, so the pasted group becomes 1, whatever the driver IDs
        // are.
        EXPECT_EQ(pasted->GetID(), 1);
    }
}

TEST_F(DeviceTreeContainerTest, RefusedClipboardDataSaysWhyAndChangesNothing) {
    BuildTree();
    const std::vector<BYTE> good = m_container.CopySubTreeToData(m_scan);
    ASSERT_FALSE(good.empty());
    std::vector<BYTE> cut = good;
    cut.resize(cut.size() - 3);
    std::vector<BYTE> oversized = good;
    // Starts with good data and is one byte over the limit, so the size alone is the reason for
    // the refusal.
    oversized.resize(CDeviceTreeContainer::kMaxSubTreeDataBytes + 1);
    // Version 0 and a null root.
    const std::vector<BYTE> empty = {0, 0, 0, 0, 0, 0};
    const struct {
        const char* what;
        const std::vector<BYTE>& data;
        const wchar_t* reason;
    } cases[] = {
        {"cut short", cut, L"damaged"},
        {"too large", oversized, L"larger than 16 MB"},
        {"empty", empty, L"empty"},
    };
    for (const auto& each : cases) {
        CString text;
        try {
            // This form throws an error that carries the reason; InsertSubTreeFromData below
            // refuses the same data with false. Neither may leave a partly inserted sub-tree, so
            // the count stays at 5.
            m_container.PasteSubTreeFromData(m_root, each.data);
            ADD_FAILURE() << each.what;
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetCode(), E_HW_INVALIDMACHINEDAT) << each.what;
            text = error->GetText();
        }
        EXPECT_NE(text.Find(each.reason), -1) << each.what;
        EXPECT_FALSE(m_container.InsertSubTreeFromData(m_root, each.data)) << each.what;
        EXPECT_EQ(m_container.GetCount(), 5) << each.what;
    }
    // Even good data needs a parent here: null does not stand for the root, as it does when a
    // device is added.
    EXPECT_FALSE(m_container.InsertSubTreeFromData(nullptr, good));
    EXPECT_EQ(m_container.GetCount(), 5);
}

TEST_F(DeviceTreeContainerTest, ExpandingSetsAndClearsOnlyTheExpandedFlag) {
    BuildTree();
    CDeviceTree& tree = *m_container.GetTree();
    CLObTreeNode* node = tree.FindDeviceNode(m_scan);
    // Replaces all flags of the node, so the test starts with activation alone and can see that
    // expanding keeps it.
    node->SetData(kNodeActivated);
    tree.SetExpanded(m_scan, true);
    EXPECT_EQ(node->GetData(), kNodeActivated | kNodeExpanded);
    tree.SetExpanded(m_scan, false);
    EXPECT_EQ(node->GetData(), kNodeActivated);
    CTestGroup outside;
    // A device outside the tree and a null one have no node, so these calls must simply return.
    tree.SetExpanded(&outside, true);
    tree.SetExpanded(nullptr, true);
}

// What a client gets from IDeviceTreeContainer.Item for an index, by name through the interface.
CString ItemName(IDeviceTreeContainer& container, VARIANT index, HRESULT& result) {
    IDispatch* device = nullptr;
    result = container.get_Item(index, &device);
    // A refused index leaves the pointer null, so the caller gets an empty text and has to look at
    // result to tell why.
    if (!device)
        return CString();
    BSTR name = nullptr;
    static_cast<IBase*>(device)->get_Name(&name);
    CString text(platform::BstrToWide(name));
    // The name and the device reference were handed to this function, so it gives both back after
    // copying the text.
    SysFreeString(name);
    device->Release();
    return text;
}

TEST_F(DeviceTreeContainerTest, ClientsFindDevicesByNameOrPositionAndNothingElse) {
    BuildTree();
    // Makes text and number differ: the text "1" now names the device at position 4, while the
    // number 1 is still the position of Scan.
    m_spare->SetName(L"1");
    IDeviceTreeContainer& client = *m_container.GetInterface();
    LONG count = 0;
    EXPECT_EQ(client.get_Count(&count), S_OK);
    EXPECT_EQ(count, 5);

    BSTR one = platform::AllocBstr(L"1");
    VARIANT byName{};
    byName.vt = VT_BSTR;
    byName.bstrVal = one;
    VARIANT byPosition{};
    byPosition.vt = VT_I4;
    byPosition.lVal = 1;
    // Position 4 is the renamed Spare, so the by-reference index must give the name "1".
    LONG last = 4;
    VARIANT byReference{};
    byReference.vt = VT_BYREF | VT_I4;
    byReference.plVal = &last;
    VARIANT beyond{};
    beyond.vt = VT_I2;
    // One past the last of five devices.
    beyond.iVal = 5;
    VARIANT real{};
    real.vt = VT_R8;
    real.dblVal = 1.0;
    HRESULT result;
    EXPECT_EQ(ItemName(client, byName, result), L"1");
    EXPECT_EQ(ItemName(client, byPosition, result), L"Scan");
    EXPECT_EQ(ItemName(client, byReference, result), L"1");
    ItemName(client, beyond, result);
    EXPECT_EQ(result, E_INVALIDARG);
    ItemName(client, real, result);
    EXPECT_EQ(result, E_INVALIDARG);
    SysFreeString(one);

    IDispatch* none = nullptr;
    // Activate takes the address of a device pointer; an empty pointer and a null address fail
    // alike.
    EXPECT_EQ(client.Activate(&none), E_FAIL);
    EXPECT_EQ(client.Activate(nullptr), E_FAIL);
    IDispatch* spare = m_spare->GetDispatch();
    LONG activated = 0;
    EXPECT_EQ(client.Activate(&spare), S_OK);
    EXPECT_EQ(client.get_IsActivated(&spare, &activated), S_OK);
    // Activation is reported as 1 and not as VARIANT_TRUE.
    EXPECT_EQ(activated, 1);

    BSTR unknown = platform::AllocBstr(L"CNoSuchDevice");
    IDispatch* added = nullptr;
    EXPECT_EQ(client.Add(unknown, nullptr, &added), E_FAIL);
    EXPECT_EQ(added, nullptr);
    SysFreeString(unknown);
    EXPECT_EQ(m_container.GetCount(), 5);
}

TEST_F(DeviceTreeContainerTest, ClientCallsThatReplaceTheTreeLeaveHeldDevicesDisconnected) {
    BuildTree();
    IDeviceTreeContainer& client = *m_container.GetInterface();
    IDispatch* root = nullptr;
    ASSERT_EQ(client.get_RootDevice(&root), S_OK);
    m_root->Initialize();

    BSTR missing = platform::AllocBstr((Root() / "missing.kzf").wstring());
    // A failed load reaches the client as an exception code and must leave the present tree as it
    // was.
    EXPECT_EQ(client.Load(missing), DISP_E_EXCEPTION);
    SysFreeString(missing);
    EXPECT_EQ(m_container.GetCount(), 5);

    // Valid after DeleteAll only because the client reference in root keeps the object alive until
    // its Release.
    CTestGroup* rootDevice = m_root;
    EXPECT_EQ(client.DeleteAll(), S_OK);
    EXPECT_FALSE(rootDevice->IsInitialized());
    LONG id = 0;
    EXPECT_EQ(static_cast<IBase*>(root)->get_ID(&id), CO_E_OBJNOTCONNECTED);
    root->Release();
    IDispatch* none = nullptr;
    // An empty tree has no root to hand out, which is a failure and not a success with null.
    EXPECT_EQ(client.get_RootDevice(&none), E_FAIL);
}

// Adds a serial port named "COM1" to the usual tree. Its prepared replies and its record of sent
// commands stand in for the controller, and the probe finds it by name.
class MicrocontrollerProbeTest : public DeviceTreeContainerTest {
protected:
    void SetUp() override {
        DeviceTreeContainerTest::SetUp();
        BuildTree();
        m_port = Add<CTestSerialPort>(m_container, m_root, L"COM1");
    }

    CTestSerialPort* m_port = nullptr;
};

TEST_F(MicrocontrollerProbeTest, VersionIsTheDigitAtPositionElevenOfALongEnoughReply) {
    // "controller " has 11 characters, numbered 0 to 10, so position 11 is the first one after it.
    // "controller 7 ready" gives 7. An x there still succeeds but gives -1, and a reply that ends
    // before that position fails.
    const struct {
        const wchar_t* reply;
        bool ok;
        LONG version;
    } cases[] = {
        {L"controller 7 ready", true, 7},
        {L"controller x ready", true, -1},
        {L"controller ", false, -1},
        {L"", false, -1},
    };
    for (const auto& each : cases) {
        // Two replies are needed per probe: the first answers "ayt", the second the version query.
        m_port->m_replies = {L"yes", each.reply};
        m_port->m_sent.clear();
        // A start value that no case expects shows that the probe sets the version even when it
        // fails.
        LONG version = 99;
        EXPECT_EQ(m_container.AutoDetectMicrocontrollerVersion(L"COM1", version), each.ok) << each.reply;
        EXPECT_EQ(version, each.version) << each.reply;
        EXPECT_EQ(m_port->m_sent, (std::vector<CString>{L"ayt\r", L"version\r"}));
        // The probe must not leave the port initialised, neither after a good reply nor after a
        // failed query.
        EXPECT_FALSE(m_port->IsInitialized());
    }
    LONG version = 99;
    // A device that is no serial port counts as success without a version, which differs from the
    // failing replies above.
    EXPECT_TRUE(m_container.AutoDetectMicrocontrollerVersion(L"Laser", version));
    EXPECT_EQ(version, -1);
    m_port->m_failQueries = true;
    EXPECT_FALSE(m_container.AutoDetectMicrocontrollerVersion(L"COM1", version));
    EXPECT_FALSE(m_port->IsInitialized());
}

TEST_F(MicrocontrollerProbeTest, StatusIsTheTextAfterTheLastOfAtMostTwoMarks) {
    // In the second case the text after the first mark contains another one, so it is cut again
    // and " 0 ok" remains. The space after the mark is kept.
    const struct {
        const wchar_t* reply;
        bool ok;
        const wchar_t* status;
    } cases[] = {
        {L"MOTSTAT 3 idle", true, L" 3 idle"},
        {L"xxMOTSTAT echo MOTSTAT 0 ok", true, L" 0 ok"},
        {L"no status", false, L""},
    };
    for (const auto& each : cases) {
        m_port->m_replies = {L"yes", each.reply};
        // The old text must not survive a failure: without a mark the status becomes empty.
        CString status = L"old";
        EXPECT_EQ(m_container.AutoDetectMicrocontrollerStatus(L"COM1", status), each.ok) << each.reply;
        EXPECT_EQ(status, each.status) << each.reply;
    }
}

TEST_F(DeviceTreeContainerTest, DevicePointersCountThemselvesInTheDeviceWhileTheyLive) {
    CTestLaserDriver driver;
    CTestLaserDriver other;
    {
        CDevicePtr<CTestLaserDriver> first(&driver);
        // Copying a pointer counts as one more, so the driver has two.
        CDevicePtr<CTestLaserDriver> second(first);
        EXPECT_EQ(driver.GetPointerCount(), 2);
        second = &other;
        // Assigning the same device again must leave its count at 1. The first assignment already
        // moved one count from driver to other.
        second = &other;
        EXPECT_EQ(driver.GetPointerCount(), 1);
        EXPECT_EQ(other.GetPointerCount(), 1);
        CDevicePtr<CTestLaserDriver> none;
        // Assigning null to an empty pointer has no device to count in and must do nothing.
        none = nullptr;
    }
    EXPECT_EQ(driver.GetPointerCount(), 0);
    EXPECT_EQ(other.GetPointerCount(), 0);
}

} // namespace
