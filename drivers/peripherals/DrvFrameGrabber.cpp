/*
 * Manages the two locks of a frame-grabber driver and its stored settings. Initialize creates the
 * locks and waits for the named mutex, and DeInitialize releases and deletes them before it shuts
 * down the base device. In between, LockGrabber and UnlockGrabber bracket board access. The
 * settings reach the driver through the automation calls or an archive.
 */
#include "drivers/peripherals/DrvFrameGrabber.h"

#include "devices/logical/ScanDataDelivery.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvFrameGrabber, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvFrameGrabber";
constexpr DWORD kArchiveVersion = 1;

CLErrorPtr LockTimeoutError(int line, const CString& name) {
    return CLErrorPtr(
        CLMessageManager::GetInstance()->AddErrorCritical(E_PHD_LOCKTIMEOUT, kUnit, line)->AddParam(name));
}

} // namespace

CDrvFrameGrabber::~CDrvFrameGrabber() {
    DestroySyncObjects();
}

void CDrvFrameGrabber::CreateSyncObjects() {
    CreateMutexIfMissing(kMutexName);
    if (!m_lock)
        m_lock = std::make_unique<std::recursive_mutex>();
}

// An existing mutex stays whatever its name, so a driver that creates one under its own name first
// keeps it when CreateSyncObjects runs.
void CDrvFrameGrabber::CreateMutexIfMissing(const wchar_t* name) {
    if (!m_mutex)
        m_mutex = std::make_unique<platform::NamedMutex>(name);
}

void CDrvFrameGrabber::DestroySyncObjects() {
    // Release refuses a thread that does not own the mutex: another thread's hold ends with it.
    if (m_mutex)
        m_mutex->Release();
    m_mutex.reset();
    m_lock.reset();
}

// Waits without limit, as the lock time-out applies only to the named mutex. The lock is
// recursive, so a thread that holds it may take it again, with one unlock per lock.
void CDrvFrameGrabber::LockGrabber() {
    if (!m_lock)
        throw LockTimeoutError(144, GetName());
    m_lock->lock();
}

void CDrvFrameGrabber::UnlockGrabber() {
    if (m_lock)
        m_lock->unlock();
}

void CDrvFrameGrabber::NotifyLines(LONG first, LONG count, CUpCommunication* receiver) {
    CScanDataDelivery::Report(receiver, first, count);
}

void CDrvFrameGrabber::SetUpdateLineThreshold(LONG lines) {
    m_updateLineThreshold = std::max(lines, LONG(2));
}

void CDrvFrameGrabber::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CPhysicalDevice::Initialize();
        CreateSyncObjects();
        // A time-out of -1 becomes 0xFFFFFFFF as a DWORD, the Windows value for an endless wait.
        // The throw stays inside InitializeOrFail, which handles the failed start.
        if (!m_mutex->IsValid() || !platform::IsOwned(m_mutex->Wait(DWORD(m_lockTimeout))))
            throw LockTimeoutError(120, GetName());
    });
}

void CDrvFrameGrabber::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] {
        DestroySyncObjects();
        CPhysicalDevice::DeInitialize();
    });
}

void CDrvFrameGrabber::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        archive << m_lockTimeout << m_updateLineThreshold.load();
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    archive >> m_lockTimeout;
    // A version 0 archive leaves the current threshold as it is. A stored value goes through the
    // setter, so a 1 is loaded as 2.
    if (version == 1) {
        LONG threshold = 0;
        archive >> threshold;
        SetUpdateLineThreshold(threshold);
    }
}

HRESULT CDrvFrameGrabber::get_LockTimeout(LONG* value) {
    return GetAutomationValue(value, m_lockTimeout);
}

HRESULT CDrvFrameGrabber::put_LockTimeout(LONG value) {
    return AutomationCall([&] {
        SetLockTimeout(value);
        return S_OK;
    });
}

HRESULT CDrvFrameGrabber::get_LockTimeout_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"ms");
}

HRESULT CDrvFrameGrabber::get_UpdateLineThreshold(LONG* value) {
    return GetAutomationValue(value, GetUpdateLineThreshold());
}

// The threshold is atomic, so it can change while another thread reads it. A value of 1 reads back
// as 2.
HRESULT CDrvFrameGrabber::put_UpdateLineThreshold(LONG value) {
    return AutomationCall([&] {
        SetUpdateLineThreshold(value);
        return S_OK;
    });
}
