/*
 * Tries the same bytes on two separate containers and reports which reader took them. The file
 * load signals refusal by exception, the subtree insertion by its return value, and neither
 * outcome affects the other.
 */
#include "devices/framework/HardwareTreeInput.h"

#include "automation/core/AppEnvironment.h"
#include "devices/framework/DeviceContainer.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"

namespace {

// The root that pasted data is grafted below.
class CInputRoot : public CDevice {
    DECLARE_DYNAMIC(CInputRoot)
};
IMPLEMENT_DYNAMIC(CInputRoot, CDevice)

} // namespace

SHardwareTreeInputResult ReadHardwareTreeInput(std::span<const BYTE> bytes) {
    SHardwareTreeInputResult result;
    {
        CDeviceTreeContainer container;
        container.SetProgramTreeNumber(GetBuildNumber());
        platform::MemoryArchiveStream stream(std::vector<BYTE>(bytes.begin(), bytes.end()));
        try {
            container.LoadFromStream(stream);
            // Reached only when the load returns normally, so a caught refusal leaves the flag
            // false and the second reading still runs.
            result.loadedAsFile = true;
        } catch (const CLErrorPtr&) {
        } catch (const CArchiveException&) {
        }
    }
    CDeviceTreeContainer container;
    CDevice* root = container.AddDevice(nullptr, CDeviceOwner(new CInputRoot));
    result.insertedAsClipboardData = container.InsertSubTreeFromData(root, bytes);
    return result;
}
