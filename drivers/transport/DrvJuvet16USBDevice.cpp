#include "drivers/transport/DrvJuvet16USBDevice.h"

#include "drivers/transport/CarrierLink.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvJuvet16USBDevice, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvJuvet16USBDevice";
constexpr DWORD kArchiveVersion = 1;

CLMessageBase* NewError(DWORD code, int line, const CString& name) {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line)->AddParam(name);
}

} // namespace

CString CDrvJuvet16USBDevice::GetBoardName() const {
    const CDrvJuvet16USB* board = GetBoard();
    if (!board)
        throw CLErrorPtr(NewError(E_HW_PERFORMACTIONERROR, __LINE__, GetName()));
    return board->GetName();
}

void CDrvJuvet16USBDevice::OnDeviceRemoved(CDevice* device) {
    if (device && m_board.GetObject() == device)
        m_board.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

bool CDrvJuvet16USBDevice::IsInitialized() const {
    const CDrvJuvet16USB* board = GetBoard();
    return CPhysicalDevice::IsInitialized() && board && board->IsInitialized();
}

void CDrvJuvet16USBDevice::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    try {
        if (CDrvJuvet16USB* board = GetBoard())
            board->DeInitialize();
        CPhysicalDevice::DeInitialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list.
    }
}

void CDrvJuvet16USBDevice::Initialize() {
    try {
        CDrvJuvet16USB* board = GetBoard();
        if (!board)
            throw CLErrorPtr(NewError(E_HW_CONFIGERROR, __LINE__, GetName()));
        board->Initialize();
        if (!CPhysicalDevice::IsInitialized())
            CPhysicalDevice::Initialize();
    } catch (const CLErrorPtr&) {
        SetError(true);
        DeInitialize();
        throw;
    }
}

void CDrvJuvet16USBDevice::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    m_board.SetContainer(container);
}

void CDrvJuvet16USBDevice::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    if (!GetBoard())
        throw CLErrorPtr(NewError(E_HW_PERFORMACTIONERROR, __LINE__, GetName()));
}

void CDrvJuvet16USBDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        m_board.Serialize(archive);
        archive << m_nTimeout;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    if (version == kArchiveVersion) {
        m_board.Serialize(archive);
    } else {
        // Old files stored the board object itself, which the reader owns; only its name is kept.
        CDrvJuvet16USB* board = nullptr;
        archive >> board;
        m_board.SetName(board ? board->GetName() : CString());
    }
    archive >> m_nTimeout;
}

HRESULT CDrvJuvet16USBDevice::get_Juvet16UsbPort(IDispatch** board) {
    return AutomationCall([&] { return GetCarrierDispatch(m_board, board); });
}

HRESULT CDrvJuvet16USBDevice::put_Juvet16UsbPort(IDispatch* board) {
    return AutomationCall([&] {
        LinkCarrierDispatch(m_board, board, GetContainer());
        return S_OK;
    });
}

HRESULT CDrvJuvet16USBDevice::get_Juvet16UsbPort_Choices(VARIANT* choices) {
    return AutomationCall([&] { return GetCarrierChoices(GetContainer(), L"CDrvJuvet16USB", choices); });
}
