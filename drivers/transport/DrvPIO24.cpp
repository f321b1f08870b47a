/*
 * Drives the ports of a digital I/O board through a COM object. Ports A and B carry the low and
 * high byte of a 16-bit word, port C the control lines, and a configuration register sets the
 * directions. The public port methods run their work inside PortOperation, which checks, spaces
 * and locks; Write and Read make the single COM calls, and Check turns a failing HRESULT into an
 * error. Initialize must come first, since it takes the board mutex and creates the object the
 * port calls use.
 */
#include "drivers/transport/DrvPIO24.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/com/InprocServer.h"
#include "platform/com/LocalServer.h"

#include <chrono>

IMPLEMENT_SERIAL(CDrvPIO24, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvPIO24";
constexpr DWORD kArchiveVersion = 0;
constexpr DWORD kInprocHandler = 0x2;
constexpr auto kMinimumSpacing = std::chrono::microseconds(5);
constexpr BYTE kConfigurationDataInput = 4;
constexpr BYTE kConfigurationDataOutput = 7;
constexpr BYTE kConfigurationAllInput = 0;

} // namespace

CDrvPIO24::CDrvPIO24() {
    OnLinkChanged();
}

// The board is closed and its object released while the mutex is still held, so another process
// waiting on the mutex cannot reach a board that is still open here. An exception must not leave a
// destructor, so a failure is logged and the log flushed instead.
CDrvPIO24::~CDrvPIO24() {
    try {
        DeInitialize();
        m_board = CComPtr<IPio24Board>();
        // A mutex has to be released as often as it was acquired. A count above 0 also implies
        // that the mutex object exists.
        for (; m_mutexHeld > 0; --m_mutexHeld)
            m_boardMutex->Release();
    } catch (...) {
        CLMessageManager::GetInstance()->AddErrorCritical(E_UNSPECIFIC, kUnit, __LINE__);
        CLMessageManager::GetInstance()->FlushLogs();
    }
}

void CDrvPIO24::OnLinkChanged() {
    SetName(L"Keithley PIO24");
}

void CDrvPIO24::CreateSyncObjects() {
    // A mutex from an earlier Initialize is kept, because the acquisitions counted in m_mutexHeld
    // belong to that object.
    if (!m_boardMutex)
        m_boardMutex = std::make_unique<platform::NamedMutex>(L"QuorvelMutexPIO24");
}

void CDrvPIO24::Check(HRESULT result, int line) const {
    // Only negative results are failures, so success codes such as S_FALSE (1) pass. The caller
    // hands in its own line, which the error then reports.
    if (result < 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(DWORD(result), kUnit, line));
}

void CDrvPIO24::Initialize() {
    if (CPhysicalDevice::IsInitialized())
        return;
    InitializeOrFail([this] {
        CPhysicalDevice::Initialize();
        CreateSyncObjects();
        if (!m_boardMutex->IsValid() || !platform::IsOwned(m_boardMutex->Wait(kMutexWaitMs)))
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorCritical(E_PHD_LOCKTIMEOUT, kUnit, __LINE__)
                                 ->AddParam(GetName()));
        // Counted directly after the wait, so that the destructor releases the mutex even when a
        // later step fails. DeInitialize does not lower the count: initialising, de-initialising
        // and initialising again leaves it at 2.
        ++m_mutexHeld;
        CoInitialize(nullptr);
        CComPtr<IUnknown> object;
        Check(CoCreateInstance(CLSID_Pio24Board, nullptr, CLSCTX_SERVER | kInprocHandler, IID_IUnknown,
                               reinterpret_cast<void**>(object.Put())),
              __LINE__);
        // OleRun brings the object into its running state before the board interface is asked for.
        Check(OleRun(object.Get()), __LINE__);
        m_board = CComPtr<IPio24Board>::Query(object.Get(), IID_IPio24Board);
        // A server without the board interface leaves no board to open.
        Check(m_board ? m_board->OpenBoard(0) : E_POINTER, __LINE__);
    });
}

void CDrvPIO24::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] {
        CPhysicalDevice::DeInitialize();
        // Not while another thread's port operation still uses the board.
        std::lock_guard lock(m_portLock);
        // An operation that was waiting for the port lock finds the pointer empty in its second
        // check and raises an error instead of calling through it.
        if (m_board) {
            m_board->CloseBoard();
            m_board = CComPtr<IPio24Board>();
        }
    });
}

void CDrvPIO24::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    // With noCheck set, a missing board object is accepted as well.
    if (!noCheck && !m_board)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kUnit, __LINE__)
                             ->AddParam(GetName()));
}

template <class Body> auto CDrvPIO24::PortOperation(Body&& body) {
    // The time runs from entry and includes the first check: if that took 2 microseconds, the loop
    // waits about 3 more. The wait comes before the lock, so it does not hold up other threads.
    const auto start = std::chrono::steady_clock::now();
    CheckInitialized(false);
    // Spacing the board's accesses is the point: a sleep would give up far more than 5 microseconds.
    while (std::chrono::steady_clock::now() - start < kMinimumSpacing) {
    }
    std::lock_guard lock(m_portLock);
    // The board may have been closed by another thread since the check.
    CheckInitialized(false);
    // The body runs and its result is formed with the lock still held. It must not start another
    // port operation, because std::mutex cannot be locked twice by one thread.
    return body();
}

void CDrvPIO24::Write(LONG port, BYTE value) {
    Check(m_board->WritePort(port, value), __LINE__);
}

BYTE CDrvPIO24::Read(LONG port) {
    BYTE value = 0;
    Check(m_board->ReadPort(port, &value), __LINE__);
    return value;
}

void CDrvPIO24::WriteWord(WORD word) {
    // Both bytes go out under one lock, so no other port operation comes between them. 0x1234 puts
    // 0x34 on port A and then 0x12 on port B.
    PortOperation([&] {
        Write(kPio24PortA, BYTE(word & 0xFF));
        Write(kPio24PortB, BYTE(word >> 8));
    });
}

void CDrvPIO24::WritePortA(BYTE value) {
    PortOperation([&] { Write(kPio24PortA, value); });
}

void CDrvPIO24::WritePortB(BYTE value) {
    PortOperation([&] { Write(kPio24PortB, value); });
}

void CDrvPIO24::WriteControl(BYTE value) {
    PortOperation([&] { Write(kPio24PortC, value); });
}

BYTE CDrvPIO24::ReadPortA() {
    return PortOperation([&] { return Read(kPio24PortA); });
}

BYTE CDrvPIO24::ReadPortB() {
    return PortOperation([&] { return Read(kPio24PortB); });
}

BYTE CDrvPIO24::ReadControl() {
    return PortOperation([&] { return Read(kPio24PortC); });
}

WORD CDrvPIO24::ReadWord() {
    return PortOperation([&] {
        // Port B is read in a statement of its own, which fixes the order: high byte first, then
        // port A. 0x12 and 0x34 give 0x1234.
        const BYTE high = Read(kPio24PortB);
        return WORD((high << 8) | Read(kPio24PortA));
    });
}

void CDrvPIO24::SetDataInput() {
    PortOperation([&] { Write(kPio24Configuration, kConfigurationDataInput); });
}

void CDrvPIO24::SetDataOutput() {
    PortOperation([&] { Write(kPio24Configuration, kConfigurationDataOutput); });
}

void CDrvPIO24::SetAllInput() {
    PortOperation([&] { Write(kPio24Configuration, kConfigurationAllInput); });
}

LONG CDrvPIO24::GetVersion() {
    CheckInitialized(false);
    return 1;
}

void CDrvPIO24::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        return;
    }
    ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
}
