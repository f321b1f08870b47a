#pragma once
// The board libraries the wrapper has loaded: four slots, each with the library and the seven entry
// points bound by name. A library is taken only from the plug-in folder and only when it has all seven.

#include "platform/PluginLibrary.h"
#include "platform/plugins/BoardLibraryInterface.h"

#include <array>
#include <memory>
#include <string_view>

namespace pellix {

struct DriverSlot {
    int32_t boardId = 0;
    bool inUse = false;
    MvOpenDeviceFunction openDevice = nullptr;
    MvCloseDeviceFunction closeDevice = nullptr;
    MvBoardInit boardInit = nullptr;
    MvAddUserFunctionFunction addUserFunction = nullptr;
    MvGetIniFilenameFunction getIniFilename = nullptr;
    MvInterpretStringFunction interpretString = nullptr;
    MvInterpreterFunction interpreter = nullptr;
    std::unique_ptr<platform::PluginLibrary> library;
};

class DriverSlots {
public:
    static constexpr size_t kSlots = 4;

    // Loads the named library into the first free slot; null when no slot is free, the name is refused,
    // or the library does not load or lacks an entry point.
    DriverSlot* Load(std::string_view driver);
    // Unloads the slot's library and frees the slot.
    static void Free(DriverSlot& slot);

private:
    std::array<DriverSlot, kSlots> m_slots;
};

} // namespace pellix
