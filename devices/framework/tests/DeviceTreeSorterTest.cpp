/*
 * Sorts the children of a device in a container's tree and checks the order that comes out: by
 * class first, then by name as text without regard to case. The tests fill the fixture's
 * container, sort one level through the device's node and read the names back through the
 * container. They also check that subtrees and node marks travel with their device, that a saved
 * file keeps the order, and that a node is left alone when it is passed with a tree it does not
 * belong to.
 */
#include "devices/framework/DeviceTreeSorter.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/tests/TreeTestDevices.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class DeviceTreeSorterTest : public platform::testing::HermeticTest {
protected:
    // The container is a member and outlives this call, so its devices are deleted here, before
    // the base class tears down.
    void TearDown() override {
        container.DeleteAllDevices();
        HermeticTest::TearDown();
    }

    // The container takes over the new device and returns a CDevice pointer, which the cast turns
    // back into the type asked for. A null parent makes the device the root.
    template <class T> T* Add(CDevice* parent, const CString& name) {
        auto* device = new T;
        device->SetName(name);
        return static_cast<T*>(container.AddDevice(parent, CDeviceOwner(device)));
    }

    // The names of the device's children in order.
    static std::vector<CString> ChildNames(const CDeviceContainer& tree, const CDevice* device) {
        std::vector<CString> names;
        for (LONG i = 0; i < tree.GetChildCount(device); ++i)
            names.push_back(tree.GetChild(device, i)->GetName());
        return names;
    }

    void SortChildrenOf(const CDevice* device) {
        CDeviceTreeSorter().SortChildren(container.GetTree()->FindDeviceNode(device), *container.GetTree());
    }

    CDeviceTreeContainer container;
};

TEST_F(DeviceTreeSorterTest, ChildrenSortByClassThenNameAsText) {
    auto* root = Add<CTestGroup>(nullptr, L"Root");
    Add<CTestShutter>(root, L"Detector 2");
    Add<CTestLaserDriver>(root, L"Argon");
    Add<CTestShutter>(root, L"pmt");
    // Compared as text, this name comes before Detector 2, because the first difference is 1
    // against 2.
    Add<CTestShutter>(root, L"Detector 10");
    Add<CTestGroup>(root, L"Zeta");
    Add<CTestShutter>(root, L"PMT");
    Add<CTestShutter>(root, L"Alpha");
    SortChildrenOf(root);
    const std::vector<CString> names = ChildNames(container, root);
    ASSERT_EQ(names.size(), 7u);
    // CTestGroup, CTestLaserDriver, then the shutters by name, case aside.
    EXPECT_EQ(std::vector<CString>(names.begin(), names.begin() + 5),
              (std::vector<CString>{L"Zeta", L"Argon", L"Alpha", L"Detector 10", L"Detector 2"}));
    // The two names are equal once case is ignored, so either order is accepted.
    EXPECT_TRUE((names[5] == L"pmt" && names[6] == L"PMT") || (names[5] == L"PMT" && names[6] == L"pmt"));
}

TEST_F(DeviceTreeSorterTest, SubTreesAndMarksFollowTheirDevice) {
    auto* root = Add<CTestGroup>(nullptr, L"Root");
    auto* second = Add<CTestGroup>(root, L"B");
    auto* first = Add<CTestGroup>(root, L"A");
    Add<CTestShutter>(second, L"Inner B");
    Add<CTestShutter>(first, L"Inner A1");
    Add<CTestShutter>(first, L"Inner A2");
    container.SetActivated(second, true);
    // SetData replaces the whole value, so the old marks are read and combined with the new one;
    // otherwise the activated mark would be lost.
    container.GetTree()->FindDeviceNode(second)->SetData(
        container.GetTree()->FindDeviceNode(second)->GetData() | kNodeExpanded);
    SortChildrenOf(root);
    EXPECT_EQ(ChildNames(container, root), (std::vector<CString>{L"A", L"B"}));
    EXPECT_EQ(ChildNames(container, first), (std::vector<CString>{L"Inner A1", L"Inner A2"}));
    EXPECT_EQ(ChildNames(container, second), (std::vector<CString>{L"Inner B"}));
    EXPECT_TRUE(container.IsActivated(second));
    EXPECT_FALSE(container.IsActivated(first));
    EXPECT_EQ(container.GetTree()->FindDeviceNode(second)->GetData() & kNodeExpanded, kNodeExpanded);
    EXPECT_EQ(container.GetTree()->FindDeviceNode(first)->GetData() & kNodeExpanded, 0);

    // Only direct children move.
    SortChildrenOf(container.GetChild(first, 0));
    EXPECT_EQ(ChildNames(container, first), (std::vector<CString>{L"Inner A1", L"Inner A2"}));
}

TEST_F(DeviceTreeSorterTest, SavedTreeKeepsTheOrder) {
    auto* root = Add<CTestGroup>(nullptr, L"Root");
    for (const wchar_t* name : {L"c", L"A", L"b"})
        Add<CTestShutter>(root, name);
    SortChildrenOf(root);
    const std::filesystem::path path = Root() / "MACHINE.KZF";
    container.SaveToFile(CString(path.c_str()));
    CDeviceTreeContainer loaded;
    loaded.LoadFromFile(CString(path.c_str()));
    const CDevice* loadedRoot = loaded.GetAt(0);
    EXPECT_EQ(ChildNames(loaded, loadedRoot), (std::vector<CString>{L"A", L"b", L"c"}));
    // TearDown covers the fixture's container, so this local one is emptied here.
    loaded.DeleteAllDevices();
}

TEST_F(DeviceTreeSorterTest, NodeOfAnotherTreeIsLeftAlone) {
    auto* root = Add<CTestGroup>(nullptr, L"Root");
    Add<CTestShutter>(root, L"b");
    Add<CTestShutter>(root, L"a");
    CDeviceTree other;
    // The node belongs to the container's tree and not to the tree passed in, so b stays before a.
    CDeviceTreeSorter().SortChildren(container.GetTree()->FindDeviceNode(root), other);
    EXPECT_EQ(ChildNames(container, root), (std::vector<CString>{L"b", L"a"}));
}

} // namespace
