/*
 * Saves and loads hardware trees and checks the file bytes, the loaded devices and the errors.
 * Trees are compared through Describe, which flattens a container into plain records, so two
 * containers match when their devices agree in order, names, marks, parents and links. Damaged
 * input comes from patching single bytes of a good file, from cutting it short, or from archives
 * put together by hand in Frame. Failures are sorted by LoadFailure into program errors and
 * archive errors, and a failed load must leave the tree loaded earlier as it was.
 */
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/HardwareTreeInput.h"
#include "devices/framework/tests/TreeTestDevices.h"
#include "foundation/LErrorCodes.h"
#include "platform/classlib/Archive.h"
#include "platform/testing/HermeticTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// In a file this is 0x0602, stored low byte first as 02 06 00 00, which are the bytes that Frame
// writes at offset 8.
constexpr LONG kBuild = 1538;

// Returns the whole file, or an empty vector when the file cannot be opened.
std::vector<BYTE> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    // The stream is a temporary, so the file is closed and complete before the function returns.
    // An existing file is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(DEVICES_FRAMEWORK_TEST_DATA) / name;
}

CString PathText(const std::filesystem::path& path) {
    return CString::FromUtf8(path.string());
}

// The code of the program's error, or -1 for the archive's own, 0 for none.
LONG LoadFailure(CDeviceTreeContainer& container, const std::filesystem::path& path) {
    try {
        container.LoadFromFile(PathText(path));
    } catch (const CLErrorPtr& error) {
        return LONG(error->GetCode());
    } catch (const CArchiveException&) {
        // The archive's exceptions carry no program code, so -1 marks them apart from both success
        // and an error code.
        return -1;
    }
    return 0;
}

// Overwrites four bytes with the value, low byte first: 1600 is 0x640 and becomes 40 06 00 00. The
// caller must leave four bytes from the offset on.
void Put(std::vector<BYTE>& bytes, size_t offset, LONG value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = BYTE(DWORD(value) >> (8 * i));
}

// What a device is, for a field-by-field comparison of two trees.
struct DeviceRecord {
    std::string className;
    // Empty when the device has no name of its own. It can still be found by a default name made
    // from class and ID, such as TestShutter 3.
    CString storedName;
    LONG id;
    // The data of the tree node, which holds the expanded and activated marks.
    LONG flags;
    // The parent's name, empty for the root.
    CString parent;
    CString link;
    CString description;
    // The open time of a shutter or the power of a laser, 0 for other devices.
    LONG value;
    bool operator==(const DeviceRecord&) const = default;
};

// Builds one record per device in the container's order. Links are recorded by name and not by
// pointer, so that trees in different containers can be equal.
std::vector<DeviceRecord> Describe(const CDeviceTreeContainer& container) {
    std::vector<DeviceRecord> records;
    for (CDevice* device : container.GetDevices()) {
        // The values must stand in the order of the struct's fields. The three empty ones are
        // filled below for the classes that have them.
        DeviceRecord record{device->GetRuntimeClass()->m_lpszClassName,
                            device->GetStoredName(),
                            device->GetID(),
                            container.GetTree()->FindDeviceNode(device)->GetData(),
                            container.GetParent(device) ? container.GetParent(device)->GetName() : CString(),
                            {},
                            {},
                            0};
        if (auto* shutter = dynamic_cast<CTestShutter*>(device)) {
            record.link = shutter->GetPhysicalDeviceName();
            record.value = shutter->m_openTime;
        }
        if (auto* laser = dynamic_cast<CTestLaserDriver*>(device)) {
            record.description = laser->m_description;
            record.value = laser->m_power;
        }
        records.push_back(record);
    }
    return records;
}

class HardwareTreeFileTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The number is written into saved files, and it is also the limit above which a file is
        // refused on loading.
        m_container.SetProgramTreeNumber(kBuild);
    }

    // Root, a folder with a shutter and its laser, a second shutter linked to the same laser, a spare
    // laser that nothing links; flags on some nodes.
    void BuildTree(CDeviceTreeContainer& container) {
        CDevice* root = container.AddDevice(nullptr, CDeviceOwner(new CTestGroup));
        CDevice* folder = container.AddDevice(root, CDeviceOwner(new CTestGroup));
        folder->SetName(L"Scan head ü");
        auto* laser =
            static_cast<CTestLaserDriver*>(container.AddDevice(folder, CDeviceOwner(new CTestLaserDriver)));
        laser->SetName(L"Laser 488");
        laser->m_description = L"Argon";
        laser->m_power = 42;
        for (LONG openTime : {5, 6}) {
            auto* shutter =
                static_cast<CTestShutter*>(container.AddDevice(folder, CDeviceOwner(new CTestShutter)));
            // The link is set by name alone and resolved later, and both shutters name the same
            // laser.
            shutter->SetPhysicalDeviceName(L"Laser 488");
            shutter->m_openTime = openTime;
        }
        // A name of 300 characters has a length that does not fit in one byte, so the longer form
        // of the length is covered too.
        container.AddDevice(root, CDeviceOwner(new CTestLaserDriver))->SetName(CString(L'x', 300));
        container.SetActivated(laser, true);
        container.GetTree()->GetRoot()->SetData(kNodeExpanded);
    }

    // Returns 0 when the save succeeds, so a test can compare the result directly with the code it
    // expects.
    DWORD ErrorCodeOfSave(const std::filesystem::path& path) {
        try {
            m_container.SaveToFile(PathText(path));
        } catch (const CLErrorPtr& error) {
            return error->GetCode();
        }
        return 0;
    }

    // Fills m_container as well as the file, so a test can compare what it loads with the tree
    // that was saved.
    std::filesystem::path SavedFixture() {
        BuildTree(m_container);
        const std::filesystem::path path = Root() / "MACHINE.KZF";
        m_container.SaveToFile(PathText(path));
        return path;
    }

    CDeviceTreeContainer m_container;
};

TEST_F(HardwareTreeFileTest, TheHandWrittenFileDecodesAndIsWrittenBackByteForByte) {
    ASSERT_EQ(LoadFailure(m_container, Fixture("HandWrittenTree.kzf")), 0);
    EXPECT_EQ(m_container.GetStoredTreeNumber(), kBuild);
    EXPECT_EQ(m_container.GetPath(), PathText(Fixture("HandWrittenTree.kzf")));
    // The records follow the file's order. The shutter has no stored name, but its ID of 3 gives
    // it the default name used in the lookup below.
    const std::vector<DeviceRecord> expected = {
        {"CTestGroup", CString(L'R', 300), 0, kNodeExpanded, L"", L"", L"", 0},
        {"CTestLaserDriver", L"Laser A", 0, kNodeActivated, CString(L'R', 300), L"", L"Argon", 100},
        {"CTestShutter", L"", 3, 0, CString(L'R', 300), L"Laser A", L"", 10},
    };
    EXPECT_EQ(Describe(m_container), expected);
    auto* shutter = static_cast<CTestShutter*>(m_container.FindByName(L"TestShutter 3"));
    ASSERT_NE(shutter, nullptr);
    EXPECT_EQ(shutter->GetPhysicalDevice(), m_container.FindByName(L"Laser A"));

    const std::filesystem::path copy = Root() / "copy.kzf";
    m_container.SaveToFile(PathText(copy));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(Fixture("HandWrittenTree.kzf")));
    // Saving a copy does not change the path the container remembers from loading.
    EXPECT_EQ(m_container.GetPath(), PathText(Fixture("HandWrittenTree.kzf")));
}

TEST_F(HardwareTreeFileTest, AnOldFileWithDriverObjectsInItsLinksKeepsOnlyTheNames) {
    ASSERT_EQ(LoadFailure(m_container, Fixture("HandWrittenVersion0Links.kzf")), 0);
    // This file yields no tree number, which the container reports as -1.
    EXPECT_EQ(m_container.GetStoredTreeNumber(), -1);
    const std::vector<DeviceRecord> expected = {
        {"CTestGroup", L"Root", 0, 0, L"", L"", L"", 0},
        {"CTestShutter", L"", 0, 0, L"Root", L"Laser B", L"", 1},
        {"CTestLaserDriver", L"Laser B", 0, 0, L"Root", L"", L"", 5},
    };
    EXPECT_EQ(Describe(m_container), expected);
    // The shutter stands before its laser in the tree, so the link can be resolved only once the
    // whole tree is there.
    EXPECT_EQ(static_cast<CTestShutter*>(m_container.GetAt(1))->GetPhysicalDevice(), m_container.GetAt(2));
}

TEST_F(HardwareTreeFileTest, ASavedTreeLoadsIntoAFreshContainerFieldByField) {
    const std::filesystem::path path = SavedFixture();
    CDeviceTreeContainer fresh;
    fresh.SetProgramTreeNumber(kBuild);
    ASSERT_EQ(LoadFailure(fresh, path), 0);
    EXPECT_EQ(Describe(fresh), Describe(m_container));
    EXPECT_EQ(fresh.GetStoredTreeNumber(), kBuild);
    // Both shutters link the one laser by name; the laser is stored once, in its own node.
    auto* laser = fresh.FindByName(L"Laser 488");
    // The shutters were saved without names, so they are found by class and ID. Both must lead to
    // the same device object.
    EXPECT_EQ(static_cast<CTestShutter*>(fresh.FindByName(L"TestShutter 0"))->GetPhysicalDevice(), laser);
    EXPECT_EQ(static_cast<CTestShutter*>(fresh.FindByName(L"TestShutter 1"))->GetPhysicalDevice(), laser);
    for (CDevice* device : fresh.GetDevices()) {
        // Loaded devices belong to the container that read them, and loading does not initialise
        // them.
        EXPECT_EQ(device->GetContainer(), &fresh);
        EXPECT_FALSE(device->IsInitialized());
    }
}

TEST_F(HardwareTreeFileTest, SavingReplacesTheWholeFileAndAFailedSaveKeepsTheOldOne) {
    const std::filesystem::path path = SavedFixture();
    const std::vector<BYTE> big = ReadBytes(path);
    // Without the device with the long name the tree is shorter, so bytes left over from the first
    // save would show in the size.
    m_container.RemoveDevice(m_container.FindByName(CString(L'x', 300)));
    m_container.SaveToFile(PathText(path));
    const std::vector<BYTE> small = ReadBytes(path);
    EXPECT_LT(small.size(), big.size());
    CDeviceTreeContainer reread;
    ASSERT_EQ(LoadFailure(reread, path), 0);
    EXPECT_EQ(Describe(reread), Describe(m_container));

    // A folder where the file should go cannot be replaced.
    const std::filesystem::path blocked = Root() / "blocked";
    // Creates the blocked folder together with a subfolder, so the save target is a folder that is
    // not empty.
    std::filesystem::create_directories(blocked / "inside");
    try {
        m_container.SaveToFile(PathText(blocked));
        FAIL() << "saving over a folder succeeded";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetCode(), E_CANNOTSAVEFILE);
        EXPECT_NE(error->GetText().Find(PathText(blocked)), -1);
    }
    // The save does not create a missing parent folder; it reports the same error as for a blocked
    // target.
    EXPECT_EQ(ErrorCodeOfSave(Root() / "missing" / "MACHINE.KZF"), E_CANNOTSAVEFILE);
    EXPECT_EQ(ReadBytes(path), small);
    // The failed saves must not leave a temporary file in the target folder either.
    for (const auto& entry : std::filesystem::directory_iterator(Root()))
        EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
}

TEST_F(HardwareTreeFileTest, TheFrameIsCheckedAndAFailedLoadLeavesTheLoadedTreeAsItWas) {
    const std::filesystem::path path = SavedFixture();
    const std::vector<BYTE> good = ReadBytes(path);
    CDeviceTreeContainer container;
    container.SetProgramTreeNumber(kBuild);
    ASSERT_EQ(LoadFailure(container, path), 0);
    const std::vector<DeviceRecord> before = Describe(container);

    const std::filesystem::path damaged = Root() / "damaged.kzf";
    // Each call starts from a copy of the good bytes, so a case has exactly one damaged value.
    const auto patched = [&](size_t offset, LONG value) {
        std::vector<BYTE> bytes = good;
        Put(bytes, offset, value);
        return bytes;
    };
    std::vector<BYTE> unknownClass = good;
    // Offset 18 is the first letter of the class name: 12 bytes of version numbers, then class
    // mark, schema and name length with two bytes each.
    unknownClass[18] = 'X';
    std::vector<BYTE> otherSchema = good;
    // The schema of the tree class is at offset 14, straight after the two-byte class mark.
    otherSchema[14] = 1;
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        LONG failure;
    } cases[] = {
        {"tree-container version", patched(0, 1), LONG(E_HW_INVALIDMACHINEDAT)},
        {"container version", patched(4, 2), LONG(E_HW_INVALIDMACHINEDAT)},
        {"newer program", patched(8, 1600), LONG(E_HW_MACHINEDATINCOMPATIBLE)},
        {"tree version", patched(29, 1), LONG(E_HW_INVALIDMACHINEDAT)},
        {"unknown class", unknownClass, -1},
        {"schema", otherSchema, -1},
        {"truncated", std::vector<BYTE>(good.begin(), good.end() - 1), -1},
    };
    // The same container is used for every case, so a case that changed the loaded tree would be
    // noticed at once by the comparisons.
    for (const auto& each : cases) {
        WriteBytes(damaged, each.bytes);
        EXPECT_EQ(LoadFailure(container, damaged), each.failure) << each.what;
        EXPECT_EQ(Describe(container), before) << each.what;
        EXPECT_EQ(container.GetPath(), PathText(path)) << each.what;
        EXPECT_EQ(container.GetStoredTreeNumber(), kBuild) << each.what;
    }
    EXPECT_EQ(LoadFailure(container, Root() / "absent.kzf"), LONG(E_CANNOTLOADFILE));
}

TEST_F(HardwareTreeFileTest, TreeNumbersOfFileAndProgramDecideWhetherAFileLoads) {
    const std::filesystem::path path = SavedFixture();
    std::vector<BYTE> newer = ReadBytes(path);
    Put(newer, 8, 1600);
    WriteBytes(path, newer);
    // A container without a program number has no limit and accepts the file with 1600, while the
    // one set to 1538 refuses it.
    CDeviceTreeContainer unset;
    ASSERT_EQ(LoadFailure(unset, path), 0);
    EXPECT_EQ(unset.GetStoredTreeNumber(), 1600);
    CDeviceTreeContainer program;
    program.SetProgramTreeNumber(kBuild);
    try {
        program.LoadFromFile(PathText(path));
        FAIL() << "a newer file loaded";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetCode(), E_HW_MACHINEDATINCOMPATIBLE);
    }
    // This container had nothing loaded before, so after the refusal there is still no tree.
    EXPECT_EQ(program.GetTree(), nullptr);
}

TEST_F(HardwareTreeFileTest, DamagedInputIsRefusedCleanlyAtEveryByte) {
    const std::vector<BYTE> good = ReadBytes(SavedFixture());
    EXPECT_TRUE(ReadHardwareTreeInput(good).loadedAsFile);
    // The full length is left out, so what is tested is that every shorter beginning of the file
    // is refused.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(ReadHardwareTreeInput(std::span(good).first(length)).loadedAsFile) << length;
    // A flipped byte anywhere either still reads or fails cleanly; the sanitizers see the rest.
    for (size_t offset = 0; offset < good.size(); ++offset) {
        std::vector<BYTE> bytes = good;
        // Inverts all eight bits of one byte. The result is not checked, because a changed letter
        // in a name, for example, still gives a readable file.
        bytes[offset] ^= 0xFF;
        ReadHardwareTreeInput(bytes);
    }
}

// Hand-made archives: frame, tree class, then the root node's bytes.
std::vector<BYTE> Frame(std::initializer_list<BYTE> rootNode) {
    // The three numbers are 0, 1 and 0x0602, which is 1538. FF FF announces a new class, followed
    // by schema 0 and the name length 11.
    std::vector<BYTE> bytes = {0, 0, 0, 0, 1, 0, 0, 0, 0x02, 0x06, 0, 0, 0xFF, 0xFF, 0, 0, 11, 0};
    for (char c : std::string("CDeviceTree"))
        bytes.push_back(BYTE(c));
    // The tree's own version 0 comes first, then the root node as an object of a new class with a
    // 12-letter name.
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 12, 0});
    for (char c : std::string("CLObTreeNode"))
        bytes.push_back(BYTE(c));
    bytes.insert(bytes.end(), rootNode);
    return bytes;
}

TEST_F(HardwareTreeFileTest, CyclicOversizedAndMisplacedReferencesAreRefused) {
    // The root node is object 4; a group device would be class 5, object 6.
    const struct {
        const char* what;
        // A node is a two-byte child count, the children, its device and four bytes of marks. In
        // the archive 03 80 means a new object of class 3, the node class, while a plain number
        // such as 4 refers back to an object already read. So 1, 0, 4, 0 is a root with one child
        // that is the root itself.
        std::vector<BYTE> bytes;
    } cases[] = {
        {"node is its own child", Frame({1, 0, 4, 0})},
        {"child count beyond the data", Frame({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"node where a device belongs", Frame({0, 0, 0x03, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"node where a device belongs, holder cut short", Frame({0, 0, 0x03, 0x80, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"node holding itself", Frame({0, 0, 4, 0, 0, 0, 0, 0})},
        {"node holding an earlier sibling",
         Frame({2, 0, 0x03, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x80, 0, 0, 5, 0, 0, 0, 0, 0})},
        {"node without device", Frame({0, 0, 0, 0, 0, 0, 0, 0})},
        {"object number not read", Frame({0, 0, 0x20, 0x00, 0, 0, 0, 0})},
    };
    for (const auto& each : cases)
        EXPECT_FALSE(ReadHardwareTreeInput(each.bytes).loadedAsFile) << each.what;
}

TEST_F(HardwareTreeFileTest, ADeviceInTwoNodesIsRefused) {
    CTestGroup root;
    CTestLaserDriver laser;
    CDeviceTree tree;
    CLObTreeNode* rootNode = tree.InsertObject(nullptr, &root);
    tree.InsertObject(rootNode, &laser);
    // The second insertion makes the archive write a reference to the laser already stored, so the
    // same object arrives in two nodes.
    tree.InsertObject(rootNode, &laser);
    platform::MemoryArchiveStream bytes;
    {
        CArchive archive(bytes, CArchive::store);
        // The numbers form the frame that a saved file begins with. The cast to a CObject pointer
        // makes the archive store the tree as an object with its class.
        archive << LONG(0) << LONG(1) << kBuild << static_cast<const CObject*>(&tree);
    }
    EXPECT_FALSE(ReadHardwareTreeInput(bytes.Bytes()).loadedAsFile);
}

} // namespace
