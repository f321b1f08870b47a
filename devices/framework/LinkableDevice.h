#pragma once
// What an automation client may link a device to: a live device of the linking device's own tree. A
// link to a deleted device or to one of another tree would hold a pointer that no removal from this
// tree ever clears.

#include "devices/framework/Device.h"

// The T behind the interface pointer when it qualifies for owner's links; null otherwise.
template <class T> T* LinkableDevice(const CDevice& owner, IUnknown* object) {
    auto* device = dynamic_cast<T*>(CBase::FromDispatch(object));
    return device && !device->IsOrphaned() && device->GetContainer() == owner.GetContainer() ? device
                                                                                             : nullptr;
}
