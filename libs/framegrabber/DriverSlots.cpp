#include "libs/framegrabber/DriverSlots.h"

#include <algorithm>

namespace pellix {

DriverSlot* DriverSlots::Load(std::string_view driver) {
    const auto slot =
        std::find_if(m_slots.begin(), m_slots.end(), [](const DriverSlot& s) { return !s.inUse; });
    if (slot == m_slots.end())
        return nullptr;
    platform::PluginLoadError error;
    std::unique_ptr<platform::PluginLibrary> library = platform::PluginLibrary::LoadByName(driver, error);
    if (!library)
        return nullptr;
    DriverSlot bound;
    if (!library->Bind("mvOpenDevice", bound.openDevice) ||
        !library->Bind("mvCloseDevice", bound.closeDevice) ||
        !library->Bind("pcibLibInit", bound.boardInit) ||
        !library->Bind("mvAddUserFunction", bound.addUserFunction) ||
        !library->Bind("mvGetIniFilename", bound.getIniFilename) ||
        !library->Bind("mvInterpretString", bound.interpretString) ||
        !library->Bind("mvInterpreter", bound.interpreter))
        return nullptr;
    bound.library = std::move(library);
    bound.inUse = true;
    *slot = std::move(bound);
    return &*slot;
}

void DriverSlots::Free(DriverSlot& slot) {
    slot = DriverSlot();
}

} // namespace pellix
