#pragma once
// The automation side of a device's named link to the port or board that carries it: the carrier's
// dispatch interface, linking to a carrier handed over by a client, and the carriers of the tree to
// choose from.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PropertyChoices.h"

template <class Carrier> HRESULT GetCarrierDispatch(CDeviceMoniker<Carrier>& link, IDispatch** carrier) {
    if (!carrier)
        return E_POINTER;
    *carrier = nullptr;
    Carrier* linked = link.GetObject();
    return linked ? linked->QueryDispatch(carrier) : S_OK;
}

// A carrier that was deleted, or that lives in another tree, would leave the link holding a pointer that
// no removal from this tree ever clears: such a carrier, and anything else, empties the link.
template <class Carrier>
void LinkCarrierDispatch(CDeviceMoniker<Carrier>& link, IDispatch* carrier,
                         const CDeviceContainer* container) {
    auto* linked = dynamic_cast<Carrier*>(CBase::FromDispatch(carrier));
    if (linked && (linked->IsOrphaned() || linked->GetContainer() != container))
        linked = nullptr;
    link.SetObject(linked);
}

// The devices as a choice list, in their order.
inline HRESULT GetDeviceChoices(const CDeviceList& devices, VARIANT* choices) {
    if (!choices)
        return E_POINTER;
    CPropertyChoices list;
    for (const CDevice* device : devices)
        list.AddDeviceChoice(*device);
    list.GetAsVariant(choices);
    return S_OK;
}

// The devices of any of the classes, in tree order.
inline HRESULT GetCarrierChoices(const CDeviceContainer* container, std::span<const CString> carrierClasses,
                                 VARIANT* choices) {
    CDeviceList carriers;
    if (container)
        container->CollectByClassNames(carrierClasses, carriers);
    return GetDeviceChoices(carriers, choices);
}

inline HRESULT GetCarrierChoices(const CDeviceContainer* container, const CString& carrierClass,
                                 VARIANT* choices) {
    return GetCarrierChoices(container, std::span(&carrierClass, 1), choices);
}
