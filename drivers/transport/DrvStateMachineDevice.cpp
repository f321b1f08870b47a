#include "drivers/transport/DrvStateMachineDevice.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/LinkableDevice.h"
#include "devices/framework/PropertyChoices.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDrvStateMachineDevice, CPhysicalDevice)

namespace {

constexpr const wchar_t* kUnit = L"DrvStateMachineDevice";
constexpr DWORD kArchiveVersion = 1;

CLMessageBase* NewError(DWORD code, int line, const CString& name) {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line)->AddParam(name);
}

} // namespace

void CDrvStateMachineDevice::SetBoard(CDrvStateMachineBase* board) {
    m_board.SetObject(board);
}

void CDrvStateMachineDevice::OnDeviceRemoved(CDevice* device) {
    if (device && m_board.GetObject() == device)
        m_board.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

void CDrvStateMachineDevice::OnLinkChanged() {
    SetName(GetDescription() + L" (SM)");
}

bool CDrvStateMachineDevice::IsInitialized() const {
    const CDrvStateMachineBase* board = GetBoard();
    return CPhysicalDevice::IsInitialized() && board && board->IsInitialized();
}

void CDrvStateMachineDevice::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    try {
        CPhysicalDevice::DeInitialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list.
    }
}

void CDrvStateMachineDevice::Initialize() {
    CDrvStateMachineBase* board = GetBoard();
    if (!board)
        throw CLErrorPtr(NewError(E_HW_CONFIGERROR, __LINE__, GetName()));
    board->Initialize();
    if (!CPhysicalDevice::IsInitialized())
        CPhysicalDevice::Initialize();
}

void CDrvStateMachineDevice::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    m_board.SetContainer(container);
}

void CDrvStateMachineDevice::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    if (!GetBoard())
        throw CLErrorPtr(NewError(E_HW_PERFORMACTIONERROR, __LINE__, GetName()));
}

void CDrvStateMachineDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        m_board.Serialize(archive);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    if (version == kArchiveVersion) {
        m_board.Serialize(archive);
        return;
    }
    // Old files stored the board object itself; only its name is kept, so that it is found by name.
    CDrvStateMachineBase* board = nullptr;
    archive >> board;
    m_board.SetObject(board);
    m_board.Forget();
}

HRESULT CDrvStateMachineDevice::get_StateMachine(IDispatch** board) {
    return AutomationCall([&] {
        if (!board)
            return E_POINTER;
        *board = nullptr;
        CDrvStateMachineBase* linked = GetBoard();
        return linked ? linked->QueryDispatch(board) : S_OK;
    });
}

HRESULT CDrvStateMachineDevice::put_StateMachine(IDispatch* board) {
    return AutomationCall([&] {
        SetBoard(LinkableDevice<CDrvStateMachineBase>(*this, board));
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CDrvStateMachineDevice::get_StateMachine_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        if (const CDeviceContainer* container = GetContainer()) {
            const std::vector<CString> names(CDrvStateMachineBase::kBoardClassNames.begin(),
                                             CDrvStateMachineBase::kBoardClassNames.end());
            CDeviceList boards;
            container->CollectByClassNames(names, boards);
            for (CDevice* found : boards)
                list.AddDeviceChoice(*found);
        }
        list.GetAsVariant(choices);
        return S_OK;
    });
}
