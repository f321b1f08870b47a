#pragma once
// A position of a changer (a turret position, a filter-wheel position) in the hardware tree. The item
// that sits there (an objective, a filter) is a node elsewhere in the tree; the slot links it by name
// and is named after it. The changer walks its slot children in position order to find its items.

#include "automation/core/ItemInterfaces.h"
#include "devices/framework/LogicalDevice.h"

class CSlot : public CLogicalDeviceDispatch<CLogicalDevice, ISlot> {
    DECLARE_SERIAL(CSlot)
public:
    // The item, found by name on first use; null for an empty slot or a name that finds no device.
    CLogicalDevice* GetEntry() { return m_entry.GetObject(); }
    // Takes the device, its container and its current name (null empties the slot) and renames the
    // slot. The kind of the device is not checked.
    void SetEntry(CLogicalDevice* device);
    // The name of the link, kept when the item leaves the tree.
    const CString& GetEntryName() const { return m_entry.GetName(); }

    // Forgets the item when it is the removed device; the slot keeps the name of the link and its own.
    void OnDeviceRemoved(CDevice* device) override;
    // "Slot (<item>)", or "Slot (---)" without an item.
    void OnLinkChanged() override;
    void SetContainer(CDeviceContainer* container) override;
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    // The devices that may sit in the slot as a choice list's variant, each carrying its handle; a
    // plain slot offers none.
    virtual void GetEntryChoices(VARIANT* choices);
    // Writes version 2 (the link's record); version 1 held the item itself, version 0 no item.
    void Serialize(CArchive& archive) override;

    // ISlot.
    HRESULT get_SlotEntry_Choices(VARIANT* choices) override;
    HRESULT get_SlotEntry(IDispatch** entry) override;
    HRESULT put_SlotEntry(IDispatch* entry) override;

protected:
    // Every device of exactly that class in the container, in tree order.
    void GetChoicesOfClass(const CRuntimeClass* type, VARIANT* choices) const;
    // Its own version 0, then CSlot's record; another version raises 0x2000200A (source unit).
    void SerializeKind(CArchive& archive, const wchar_t* unit);

private:
    CDeviceMoniker<CLogicalDevice> m_entry;
};

// A slot kind: its own interface, whose slot members are CSlot's.
template <class I> class CSlotKind : public CLogicalDeviceDispatch<CSlot, I> {
public:
    HRESULT get_SlotEntry_Choices(VARIANT* choices) override { return CSlot::get_SlotEntry_Choices(choices); }
    HRESULT get_SlotEntry(IDispatch** entry) override { return CSlot::get_SlotEntry(entry); }
    HRESULT put_SlotEntry(IDispatch* entry) override { return CSlot::put_SlotEntry(entry); }
};

// A position of an objective turret: offers the objectives of the tree.
class CObjectiveSlot : public CSlotKind<IObjectiveSlot> {
    DECLARE_SERIAL(CObjectiveSlot)
public:
    static constexpr LONG kStateBase = 66;

    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void GetEntryChoices(VARIANT* choices) override;
    void Serialize(CArchive& archive) override { SerializeKind(archive, L"ObjectiveSlot"); }
};

// A position of a filter wheel or slider: offers the filters of the tree.
class CFilterSlot : public CSlotKind<IFilterSlot> {
    DECLARE_SERIAL(CFilterSlot)
public:
    static constexpr LONG kStateBase = 69;

    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void GetEntryChoices(VARIANT* choices) override;
    void Serialize(CArchive& archive) override { SerializeKind(archive, L"FilterSlot"); }
};
