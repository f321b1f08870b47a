/*
 * Checks slots, the devices that refer to another device of the tree. SetEntry records the entry
 * and rebuilds the slot's own name from it. Once the entry has gone, GetEntry looks in the slot's
 * container for a device of the remembered name, and a stored record carries just that name. The
 * tests follow an entry through renaming, removal, automation puts and reloading, and expect it to
 * be found again as soon as the container holds a device so named.
 */
#include "devices/logical/Slot.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/Filter.h"
#include "devices/logical/Objective.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

class SlotTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        objective = Add<CObjective>(plain);
        objective->SetName(L"10x");
        filter = Add<CFilter>(plain);
        slot = Add<CObjectiveSlot>(plain);
    }

    // Takes the base class, so a slot that belongs to no tree can be asked as well.
    static ChoiceList ChoicesOf(CSlot& slot) {
        VARIANT choices;
        VariantInit(&choices);
        EXPECT_EQ(slot.get_SlotEntry_Choices(&choices), S_OK);
        return ChoicesIn(choices);
    }

    static CComPtr<IDispatch> DispatchOf(CBase& object) {
        CComPtr<IDispatch> dispatch;
        EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
        return dispatch;
    }

    static COleVariant ObjectVariant(IDispatch* object) {
        COleVariant value;
        value.vt = VT_DISPATCH;
        value.pdispVal = object;
        // COleVariant releases its dispatch pointer when it is destroyed, so a pointer stored by
        // hand needs its own reference. A null object gives VT_DISPATCH with a null pointer, not
        // VT_EMPTY.
        if (object)
            object->AddRef();
        return value;
    }

    CObjective* objective = nullptr;
    CFilter* filter = nullptr;
    CObjectiveSlot* slot = nullptr;
};

// The logical-device part of a record: its version 1, the device's and the base's parts, an empty link.
ArchiveBytes& LogicalRecord(ArchiveBytes& bytes, const std::u16string& name, DWORD id) {
    // Returns the builder it was given, so the caller can append the slot's tail: version 2 adds a
    // DWORD 0 and the entry's name, version 0 adds nothing.
    return bytes.Dword(1).Dword(0).Dword(0).Text(name).Dword(id).Dword(0).Text(u"");
}

TEST_F(SlotTest, SlotIsNamedAfterItsItem) {
    slot->SetEntry(objective);
    EXPECT_EQ(slot->GetName(), L"Slot (10x)");
    objective->SetName(L"20x");
    // Renaming the item does not reach the slot's name by itself; the text stays "10x" until
    // OnLinkChanged rebuilds it.
    EXPECT_EQ(slot->GetName(), L"Slot (10x)");
    slot->OnLinkChanged();
    EXPECT_EQ(slot->GetName(), L"Slot (20x)");
    slot->SetEntry(nullptr);
    EXPECT_EQ(slot->GetName(), L"Slot (---)");
    EXPECT_EQ(slot->GetEntryName(), L"");

    // The state depends on the slot's class, not on its content: this slot has just been emptied
    // and still reports 66.
    EXPECT_EQ(slot->GetState(), 66);
    EXPECT_EQ(Add<CFilterSlot>(plain)->GetState(), 69);
    EXPECT_EQ(CSlot().GetState(), 0);
}

TEST_F(SlotTest, RemovedItemKeepsTheEntrysName) {
    slot->SetEntry(objective);
    container.RemoveDevice(objective);
    EXPECT_EQ(slot->GetEntryName(), L"10x");
    EXPECT_EQ(slot->GetEntry(), nullptr);
    EXPECT_EQ(slot->GetName(), L"Slot (10x)");
    CComPtr<IDispatch> dispatch = DispatchOf(*slot);
    const auto entry = GetProperty(dispatch.Get(), u"SlotEntry");
    // A lost entry is no automation error: the read succeeds and hands out a null object.
    EXPECT_EQ(entry.hr, S_OK);
    EXPECT_EQ(entry.result.vt, VT_DISPATCH);
    EXPECT_EQ(entry.result.pdispVal, nullptr);

    // Another device of that name takes the place.
    auto* successor = Add<CObjective>(plain);
    // The successor gets its matching name after it was added, and SetEntry is not called again,
    // so the lookup by name has to happen in GetEntry.
    successor->SetName(L"10x");
    EXPECT_EQ(slot->GetEntry(), successor);
}

TEST_F(SlotTest, AutomationPutsOnlyDevicesOfTheTree) {
    CComPtr<IDispatch> dispatch = DispatchOf(*slot);
    EXPECT_EQ(slot->GetInterfaceId(), IID_IObjectiveSlot);
    CComPtr<IDispatch> item = DispatchOf(*objective);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"SlotEntry", ObjectVariant(item.Get())).hr, S_OK);
    EXPECT_EQ(slot->GetEntry(), objective);
    const auto read = GetProperty(dispatch.Get(), u"SlotEntry");
    EXPECT_EQ(CDevice::FromDispatch(read.result.pdispVal), objective);

    // Any kind of item is accepted.
    CComPtr<IDispatch> other = DispatchOf(*filter);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"SlotEntry", ObjectVariant(other.Get())).hr, S_OK);
    EXPECT_EQ(slot->GetEntry(), filter);
    EXPECT_EQ(slot->GetName(), L"Slot (?? )");

    // Puts an objective in first, so that an ignored put would show up as a leftover entry. A
    // value the slot cannot use returns S_OK and empties it.
    const auto emptied = [&](IDispatch* value) {
        slot->SetEntry(objective);
        EXPECT_EQ(PutProperty(dispatch.Get(), u"SlotEntry", ObjectVariant(value)).hr, S_OK);
        EXPECT_EQ(slot->GetEntry(), nullptr);
        EXPECT_EQ(slot->GetName(), L"Slot (---)");
    };
    emptied(nullptr);
    // The tree container is a dispatch object but no device.
    emptied(container.GetInterface());
    CDeviceTreeContainer elsewhere;
    // The stranger is a real CObjective; belonging to another container is what disqualifies it.
    auto* stranger = static_cast<CObjective*>(elsewhere.AddDevice(nullptr, CDeviceOwner(new CObjective)));
    CComPtr<IDispatch> strangerDispatch = DispatchOf(*stranger);
    emptied(strangerDispatch.Get());
    elsewhere.DeleteAllDevices();
}

TEST_F(SlotTest, ChoicesListTheItemsOfTheSlotsKind) {
    auto* second = Add<CObjective>(plain);
    second->SetName(L"63x");
    EXPECT_EQ(ChoicesOf(*slot),
              (ChoiceList{{L"10x", objective->GetHandle()}, {L"63x", second->GetHandle()}}));
    // The number listed beside a name is a handle that leads back to the device itself.
    EXPECT_EQ(CDevice::FromHandle(second->GetHandle()), second);
    EXPECT_EQ(ChoicesOf(*Add<CFilterSlot>(plain)), (ChoiceList{{L"?? ", filter->GetHandle()}}));
    CSlot plainSlot;
    EXPECT_TRUE(ChoicesOf(plainSlot).empty());
}

TEST_F(SlotTest, RecordsOfEveryVersionRead) {
    slot->SetEntry(objective);
    ArchiveBytes current;
    // Two versions lead the record: first that of the objective slot's own part, then that of the
    // part shared by slots.
    current.Dword(0).Dword(2);
    LogicalRecord(current, u"Slot (10x)", slot->GetID()).Dword(0).Text(u"10x");
    ASSERT_EQ(Store(*slot), current.Get());
    CObjectiveSlot loaded;
    Load(loaded, current.Get());
    EXPECT_EQ(Store(loaded), current.Get());
    // Loading yields a name without a device; the entry can be resolved once the slot knows a
    // container.
    loaded.SetContainer(&container);
    EXPECT_EQ(loaded.GetEntry(), objective);

    // The filter slot writes the same form; the plain slot its own part only.
    auto* filterSlot = Add<CFilterSlot>(plain);
    filterSlot->SetEntry(filter);
    const std::vector<BYTE> filterForm = Store(*filterSlot);
    ASSERT_EQ(filterForm.size(), current.Get().size());
    CFilterSlot filterCopy;
    Load(filterCopy, filterForm);
    EXPECT_EQ(Store(filterCopy), filterForm);
    EXPECT_EQ(filterCopy.GetEntryName(), L"?? ");
    CSlot plainSlot;
    plainSlot.SetEntry(objective);
    const std::vector<BYTE> plainForm = Store(plainSlot);
    ArchiveBytes plainExpected;
    plainExpected.Dword(2);
    // The id is 0 here because this slot was never added to a tree.
    LogicalRecord(plainExpected, u"Slot (10x)", 0).Dword(0).Text(u"10x");
    EXPECT_EQ(plainForm, plainExpected.Get());
    CSlot plainCopy;
    Load(plainCopy, plainForm);
    EXPECT_EQ(Store(plainCopy), plainForm);
    EXPECT_EQ(plainCopy.GetEntryName(), L"10x");

    ArchiveBytes version0;
    version0.Dword(0).Dword(0);
    LogicalRecord(version0, u"Slot (10x)", 1);
    CObjectiveSlot empty;
    Load(empty, version0.Get());
    // A version 0 record ends before the entry, which stays empty even though the slot's stored
    // name mentions "10x".
    EXPECT_EQ(empty.GetEntryName(), L"");

    // Version 1 held the item itself; only its name is kept.
    CFilter item;
    item.SetName(L"Mirror");
    item.put_Simple(1);
    platform::MemoryArchiveStream stream;
    {
        // The fields repeat LogicalRecord's order, but go through a CArchive because the embedded
        // item has to be written as an object, with its class information. The cast selects that
        // operator, and the scope closes the archive before the bytes are read.
        CArchive archive(stream, CArchive::store);
        archive << DWORD(0) << DWORD(1) << DWORD(1) << DWORD(0) << DWORD(0) << CString(L"Slot (Mirror)")
                << LONG(1) << DWORD(0) << CString(L"");
        archive << static_cast<const CObject*>(&item);
        archive.Flush();
    }
    CFilterSlot old;
    ASSERT_EQ(LoadWithObjects(old, stream.Bytes()).size(), 1u);
    EXPECT_EQ(old.GetEntryName(), L"Mirror");
    old.SetContainer(&container);
    // The item read from the record does not join the tree, so nothing is called "Mirror" until
    // the filter is renamed.
    EXPECT_EQ(old.GetEntry(), nullptr);
    filter->SetName(L"Mirror");
    EXPECT_EQ(old.GetEntry(), filter);

    std::vector<BYTE> kind1 = current.Get();
    // Byte 0 is the low byte of the kind's version and byte 4 that of the slot's version; raising
    // either by one must refuse the record.
    kind1[0] = 1;
    const auto kindError = ErrorOf([&] { Load(loaded, kind1); });
    ASSERT_TRUE(kindError);
    EXPECT_EQ(kindError->code, E_HW_INVALIDMACHINEDAT);
    std::vector<BYTE> slot3 = current.Get();
    slot3[4] = 3;
    const auto slotError = ErrorOf([&] { Load(loaded, slot3); });
    ASSERT_TRUE(slotError);
    EXPECT_EQ(slotError->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(SlotTest, SlotsAreCreatedByNameAndFindTheirItemsAfterAReload) {
    EXPECT_FALSE(CreateDeviceByClassName(L"CSlot"));
    CDeviceOwner created = CreateDeviceByClassName(L"CFilterSlot");
    ASSERT_TRUE(dynamic_cast<CFilterSlot*>(created.get()));
    ASSERT_TRUE(dynamic_cast<CObjectiveSlot*>(CreateDeviceByClassName(L"CObjectiveSlot").get()));
    container.RemoveDevice(objective);
    container.RemoveDevice(slot);
    auto* filterSlot = static_cast<CFilterSlot*>(container.AddDevice(plain, std::move(created)));
    filter->put_WaveLength1(488);
    filterSlot->SetEntry(filter);

    CDeviceTreeContainer loaded;
    ASSERT_TRUE(SaveAndReload(loaded));
    auto* reloaded = dynamic_cast<CFilterSlot*>(loaded.FindByName(L"Slot (?? 488)"));
    ASSERT_TRUE(reloaded);
    // The entry must be the filter of the reloaded tree, not the one it was saved from.
    EXPECT_EQ(reloaded->GetEntry(), loaded.FindByName(L"?? 488"));
    loaded.DeleteAllDevices();
}

} // namespace
