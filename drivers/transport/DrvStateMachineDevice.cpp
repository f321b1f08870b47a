/*
 * Ties a device to its board by name: setting the link rebuilds the device name, initialisation
 * hands the board's own Initialize to BringUp, and the archive holds its version first, then the
 * physical device, then the link.
 */
#include "drivers/transport/DrvStateMachineDevice.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDrvStateMachineDevice, CPhysicalDevice)

namespace {

constexpr DWORD kArchiveVersion = 1;

} // namespace

CDrvStateMachineDevice::CDrvStateMachineDevice() : CDrvDeviceOnCarrier(L"DrvStateMachineDevice") {}

void CDrvStateMachineDevice::OnLinkChanged() {
    SetName(GetDescription() + L" (SM)");
}

void CDrvStateMachineDevice::Initialize() {
    BringUp([](CDrvStateMachineBase& board) { board.Initialize(); });
}

void CDrvStateMachineDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        SerializeLink(archive, false);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, LinkUnit(), GetName());
    CPhysicalDevice::Serialize(archive);
    // The flag is true for an archive older than the current version, so the link is then read in
    // its older form. Storing passes false because it writes the current form.
    SerializeLink(archive, version != kArchiveVersion);
}

HRESULT CDrvStateMachineDevice::put_StateMachine(IDispatch* board) {
    return AutomationCall([&] {
        LinkDispatch(board);
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CDrvStateMachineDevice::get_StateMachine_Choices(VARIANT* choices) {
    static const std::vector<CString> classes(CDrvStateMachineBase::kBoardClassNames.begin(),
                                              CDrvStateMachineBase::kBoardClassNames.end());
    return GetLinkChoices(classes, choices);
}
