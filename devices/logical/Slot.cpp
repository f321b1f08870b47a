/*
 * Keeps a changer position's link to the device that sits in it, and names the slot after that
 * device. The link lives in m_entry, which holds a name and, once found, the device; SetEntry and
 * the automation setter change it and rename the slot. Removing the device, like loading an old
 * file, drops just the pointer, so the next GetEntry searches by name again. The derived slots add
 * a choice list by class and a version number in front of the common record.
 */
#include "devices/logical/Slot.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/LinkableDevice.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/Filter.h"
#include "devices/logical/Objective.h"

IMPLEMENT_SERIAL(CSlot, CLogicalDevice, 0)
IMPLEMENT_SERIAL(CObjectiveSlot, CSlot, 0)
IMPLEMENT_SERIAL(CFilterSlot, CSlot, 0)

namespace {

constexpr DWORD kVersion = 2;

} // namespace

void CSlot::SetEntry(CLogicalDevice* device) {
    m_entry.SetObject(device);
    OnLinkChanged();
}

void CSlot::OnDeviceRemoved(CDevice* device) {
    CLogicalDevice::OnDeviceRemoved(device);
    if (device && m_entry.GetObject() == device)
        m_entry.Forget();
}

void CSlot::OnLinkChanged() {
    CLogicalDevice* entry = m_entry.GetObject();
    // A link whose name finds no device also shows as dashes, though m_entry still holds the name.
    const CString shown = entry ? entry->GetName() : CString(L"---");
    CString name;
    name.Format(L"Slot (%s)", shown.Str());
    SetName(name);
}

void CSlot::SetContainer(CDeviceContainer* container) {
    // The link is resolved by name in this container, so it must follow a change of container.
    m_entry.SetContainer(container);
    CLogicalDevice::SetContainer(container);
}

void CSlot::GetEntryChoices(VARIANT* choices) {
    CPropertyChoices().GetAsVariant(choices);
}

void CSlot::GetChoicesOfClass(const CRuntimeClass* type, VARIANT* choices) const {
    CPropertyChoices list;
    if (const CDeviceContainer* container = GetContainer()) {
        CDeviceList devices;
        container->CollectByType(type, devices);
        for (const CDevice* device : devices)
            list.AddDeviceChoice(*device);
    }
    list.GetAsVariant(choices);
}

void CSlot::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion;
        CLogicalDevice::Serialize(archive);
        m_entry.Serialize(archive);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kVersion, L"Slot", GetName());
    CLogicalDevice::Serialize(archive);
    // Version 0 has nothing after the base record, so the link stays as it was.
    if (version == 2) {
        m_entry.Serialize(archive);
    } else if (version == 1) {
        // Old files stored the item itself; only its name is kept, so that it is found by name.
        CLogicalDevice* entry = nullptr;
        archive >> entry;
        m_entry.SetObject(entry);
        m_entry.Forget();
    }
}

void CSlot::SerializeKind(CArchive& archive, const wchar_t* unit) {
    if (archive.IsStoring())
        archive << DWORD(0);
    else
        ReadArchiveVersion(archive, 0, unit, GetName());
    // Qualified with the class: a plain Serialize call is virtual and would come back here through
    // the derived slot without end.
    CSlot::Serialize(archive);
}

HRESULT CSlot::get_SlotEntry_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        GetEntryChoices(choices);
        return S_OK;
    });
}

HRESULT CSlot::get_SlotEntry(IDispatch** entry) {
    return AutomationCall([&] {
        if (!entry)
            return E_POINTER;
        *entry = nullptr;
        CLogicalDevice* device = GetEntry();
        // An empty slot is no error: the answer is S_OK with a null entry.
        return device ? device->QueryDispatch(entry) : S_OK;
    });
}

HRESULT CSlot::put_SlotEntry(IDispatch* entry) {
    return AutomationCall([&] {
        SetEntry(LinkableDevice<CLogicalDevice>(*this, entry));
        return S_OK;
    });
}

void CObjectiveSlot::GetEntryChoices(VARIANT* choices) {
    GetChoicesOfClass(CObjective::GetThisClass(), choices);
}

void CFilterSlot::GetEntryChoices(VARIANT* choices) {
    GetChoicesOfClass(CFilter::GetThisClass(), choices);
}
