/*
 * Checks that the photo diode passes calls on to its linked driver just while it is initialized.
 * SetPhysicalDevice makes the link, Initialize opens the way to the driver and DeInitialize closes
 * it again without dropping the link. The driver's call list shows what really reached it.
 */
#include "devices/logical/PhotoDiode.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"

#include <gtest/gtest.h>

namespace {

class PhotoDiodeTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        diodeDriver = Add<CTestPhotoDiodeDriver>(plain);
        diode = Add<CPhotoDiode>(plain);
    }

    CTestPhotoDiodeDriver* diodeDriver = nullptr;
    CPhotoDiode* diode = nullptr;
};

TEST_F(PhotoDiodeTest, ReadsThroughItsDriverWhileInitialized) {
    EXPECT_EQ(ErrorOf([&] { diode->Initialize(); })->code, E_HW_CONFIGERROR);
    // State 107 is the error state, 106 follows a successful Initialize and 105 a DeInitialize.
    EXPECT_EQ(diode->GetState(), 107);

    ASSERT_TRUE(diode->SetPhysicalDevice(diodeDriver));
    EXPECT_EQ(diode->GetName(), CString(L"PhotoDiode"));
    // The link alone is not enough for reading: -1 stands for no value until Initialize has run.
    EXPECT_EQ(diode->ReadRaw(), -1);
    diode->Initialize();
    EXPECT_EQ(diode->GetState(), 106);
    EXPECT_EQ(diode->ReadRaw(), 51);
    EXPECT_DOUBLE_EQ(diode->ToValue(51), 20.0);
    diode->Update();

    diode->DeInitialize();
    EXPECT_EQ(diode->GetState(), 105);
    EXPECT_EQ(diode->GetPhysicalDevice(), diodeDriver);
    EXPECT_EQ(diode->ReadRaw(), -1);
    EXPECT_EQ(diode->ToValue(51), 0.0);
    diode->Update();
    // One "Update" for two calls: the one after DeInitialize did not get through. The first
    // Initialize is missing too, since no driver was linked then.
    EXPECT_EQ(diodeDriver->m_calls, (std::vector<std::string>{"Initialize", "Update", "DeInitialize"}));
}

TEST_F(PhotoDiodeTest, AFailingDriverLeavesTheErrorState) {
    diode->SetPhysicalDevice(diodeDriver);
    diodeDriver->m_failInitialize = true;
    EXPECT_EQ(ErrorOf([&] { diode->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    // A driver that fails leaves the same state as a missing one.
    EXPECT_EQ(diode->GetState(), 107);
    EXPECT_EQ(diode->ReadRaw(), -1);
}

TEST_F(PhotoDiodeTest, ChoicesArchiveAndClassRegistry) {
    VARIANT variant;
    diode->GetPhysicalDeviceChoices(&variant);
    CPropertyChoices choices;
    choices.SetFromVariant(variant);
    ASSERT_EQ(choices.GetSize(), 1);
    EXPECT_EQ(choices.GetAt(0).GetText(), diodeDriver->GetName());

    diode->SetPhysicalDevice(diodeDriver);
    CPhotoDiode copy;
    Load(copy, Store(*diode));
    // The copy is in no device tree, yet it knows the driver, because the record keeps the link by
    // name.
    EXPECT_EQ(copy.GetPhysicalDeviceName(), diodeDriver->GetName());
    std::vector<BYTE> newer = Store(*diode);
    // Version 1 is already too new for this class.
    newer[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);

    for (const wchar_t* name : {L"CDetectionUnit", L"CPhotoDiode"}) {
        const CDeviceOwner created = CreateDeviceByClassName(name);
        ASSERT_TRUE(created) << name;
        EXPECT_EQ(created->GetClassName(), CString(name));
    }
}

} // namespace
