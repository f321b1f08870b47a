/*
 * Checks how device classes are looked up and created by name. The first test pins down the shared
 * registry from CreateDeviceClassRegistry, the second goes through CreateDeviceByClassName with
 * names it must refuse, and the third builds its own CRuntimeClasses over a local array, so that
 * it can hold entries that must not resolve.
 */
#include "devices/framework/DeviceClassRegistry.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/tests/TreeTestDevices.h"

#include <gtest/gtest.h>

namespace {

using DeviceClassRegistryTest = DeviceTest;

TEST_F(DeviceClassRegistryTest, TheProgramsVocabularyInOrder) {
    const CRuntimeClasses& registry = CreateDeviceClassRegistry();
    // A second call returns the same object, so the registry is shared and not rebuilt.
    EXPECT_EQ(&registry, &CreateDeviceClassRegistry());
    const auto entries = registry.GetEntries();
    ASSERT_EQ(entries.size(), 151u);
    EXPECT_EQ(entries[0].className, "CAotf");
    EXPECT_EQ(entries[37].className, "CCondenserTurret"); // the last logical device
    // The drivers follow at 38 and run to 150, which makes 113 of the 151 entries.
    EXPECT_EQ(entries[38].className, "CDrvActuatorSimulator");
    EXPECT_EQ(entries[150].className, "CDrvAOTFControllerCTI");
    EXPECT_EQ(entries[8].className, "CFolderHardwareTree");
    EXPECT_EQ(entries[8].schema, 1u);
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            EXPECT_NE(entries[i].className, entries[j].className);
}

TEST_F(DeviceClassRegistryTest, OnlyRegisteredDeviceClassesAreCreated) {
    // Refusal is a null result and not an exception, also for a lower-case spelling, a base class
    // and the empty name.
    for (const wchar_t* name : {L"cdrvv24", L"CDevice", L"CLogicalDevice", L"CPhysicalDevice", L"CBase",
                                L"CDeviceTreeContainer", L"", L"CNoSuchDevice"})
        EXPECT_EQ(CreateDeviceByClassName(name), nullptr) << CString(name).ToUtf8();
}

// A vocabulary over the test classes: exact names, the entry's schema and a device class are needed.
TEST_F(DeviceClassRegistryTest, CreationByExactNameGivesFreshDevices) {
    static constexpr SDeviceClassEntry entries[] = {
        {"CTestShutter", 0},       // matches
        {"CTestLaserDriver", 0},   // the class is archived with schema 1
        {"CLObTreeNode", 0},       // serialisable, but no device
        {"CTestMissingDevice", 0}, // not linked in
        {"CTestShutter", 1},       // a later entry of a name never counts
    };
    const CRuntimeClasses registry(entries);
    EXPECT_EQ(registry.GetAt(0), RUNTIME_CLASS(CTestShutter));
    // Index 4 names a linked class but repeats entry 0; 5 and -1 lie just outside the array.
    for (LONG index : {1, 2, 3, 4, 5, -1})
        EXPECT_EQ(registry.GetAt(index), nullptr) << index;

    CDeviceOwner first = registry.CreateDevice(L"CTestShutter");
    CDeviceOwner second = registry.CreateDevice(L"CTestShutter");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<CTestShutter*>(first.get()), nullptr);
    // Creation gives no number: both keep ID 0 because neither is in a container.
    EXPECT_EQ(first->GetID(), 0);
    EXPECT_EQ(second->GetID(), 0);
    EXPECT_EQ(first->GetContainer(), nullptr);
    EXPECT_FALSE(first->IsInitialized());

    for (const wchar_t* name : {L"CTestLaserDriver", L"CLObTreeNode", L"CTestMissingDevice", L"ctestshutter"})
        EXPECT_EQ(registry.CreateDevice(name), nullptr) << CString(name).ToUtf8();
}

} // namespace
