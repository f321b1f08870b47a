#pragma once
// The PhysicalDevice_Choices of a logical device: every driver of the tree that offers the capability
// interface I and that the filter accepts, in tree order, each with its name and handle.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"

template <class I, class Accept>
void GetDriverChoices(const CDeviceContainer* container, VARIANT* choices, Accept accept) {
    CPropertyChoices list;
    if (container)
        for (CDevice* device : container->GetDevices())
            if (I* driver = dynamic_cast<I*>(device); driver && accept(*driver))
                list.AddDeviceChoice(*device);
    list.GetAsVariant(choices);
}

template <class I> void GetDriverChoices(const CDeviceContainer* container, VARIANT* choices) {
    GetDriverChoices<I>(container, choices, [](I&) { return true; });
}
