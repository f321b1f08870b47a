/*
 * Checks that a filter and a filter slot can be read and edited through a property list. ReadFrom
 * fills a CProperties from the device, entries are looked up by name, and SetValueFromText on an
 * entry must change the device behind it, which the tests confirm through the device's own
 * getters. Both devices are added to the same `plain` parent, and the filter's name is the choice
 * text that selects it in the slot. The message box recorder must stay empty, so a write that
 * opens a dialog fails the test.
 */
#include "devices/framework/Properties.h"
#include "devices/logical/Filter.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

class ItemPropertiesTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        filter = Add<CFilter>(plain);
        filter->put_WaveLength1(525);
        filter->put_BandpassWidth(50);
        slot = Add<CFilterSlot>(plain);
    }

    static CProperty& Property(CProperties& properties, const wchar_t* name) {
        // FindByName reports an unknown name as a negative index.
        const LONG index = properties.FindByName(name);
        EXPECT_GE(index, 0) << std::wstring(name);
        return properties.GetAt(index);
    }

    platform::testing::MessageBoxRecorder boxes;
    CFilter* filter = nullptr;
    CFilterSlot* slot = nullptr;
};

TEST_F(ItemPropertiesTest, FilterShowsItsValuesWithUnits) {
    CProperties properties;
    EXPECT_TRUE(properties.ReadFrom(*filter));
    std::vector<CString> names;
    for (LONG i = 0; i < properties.GetSize(); ++i)
        names.push_back(properties.GetAt(i).GetName());
    // Comparing whole vectors pins the order and the number of properties as well as their names.
    EXPECT_EQ(names,
              (std::vector<CString>{L"Name", L"Class", L"State", L"PhysicalDevice", L"InternalName", L"Type",
                                    L"WaveLength1", L"WaveLength2", L"WaveLength3", L"BandpassWidth",
                                    L"Reflection", L"Transmission", L"Magnification", L"Simple"}));
    EXPECT_EQ(Property(properties, L"WaveLength1").GetUnit(), L"nm");
    EXPECT_EQ(Property(properties, L"Transmission").GetUnit(), L"%");
    EXPECT_EQ(Property(properties, L"Type").GetUnit(), L"");
    EXPECT_EQ(Property(properties, L"WaveLength1").GetValueText(), L"525");
    EXPECT_EQ(Property(properties, L"State").GetValueText(), L"not initialized");
    EXPECT_TRUE(Property(properties, L"State").HasChoices());
    EXPECT_TRUE(Property(properties, L"WaveLength1").IsWritable());
    EXPECT_EQ(Property(properties, L"Simple").GetValueText(), L"FALSE");

    Property(properties, L"Simple").SetValueFromText(L"TRUE");
    EXPECT_TRUE(filter->IsSimple());
    // The decimal comma is accepted: "488,5" arrives in the filter as 488.5.
    Property(properties, L"WaveLength1").SetValueFromText(L"488,5");
    EXPECT_EQ(filter->GetWaveLength1(), 488.5);
    // The name still shows 525 although the wavelength is now 488.5, so this write does not
    // rebuild it.
    EXPECT_EQ(filter->GetName(), L"?? 525/50");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ItemPropertiesTest, SlotEntryIsWrittenWithADevicesChoiceText) {
    CProperties properties;
    properties.ReadFrom(*slot);
    CProperty& entry = Property(properties, L"SlotEntry");
    EXPECT_TRUE(entry.HasChoices());
    EXPECT_TRUE(entry.IsWritable());
    EXPECT_EQ(entry.GetValueText(), L"------");
    entry.SetValueFromText(L"?? 525/50");
    EXPECT_EQ(slot->GetEntry(), filter);
    // The entry shows the new choice without a second ReadFrom.
    EXPECT_EQ(entry.GetValueText(), L"?? 525/50");
    EXPECT_EQ(slot->GetName(), L"Slot (?? 525/50)");
    // A text that is no choice writes -1: the slot is emptied.
    entry.SetValueFromText(L"Nothing of that name");
    EXPECT_EQ(slot->GetEntry(), nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
