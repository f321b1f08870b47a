#pragma once
// The base of every frame-grabber driver, board or simulated: the system-wide mutex "Ostrel
// FrameGrabber" that the initialising thread takes within the lock time-out and keeps, so that one
// process at a time owns the grabbers; the lock that brackets each access to the board; the update-line
// threshold (lines per delivered block); and the delivery of finished lines to the scan engine.

#include "automation/core/ScanDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "platform/ipc/NamedMutex.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <atomic>
#include <memory>
#include <mutex>

class CDrvFrameGrabber : public CDeviceDispatch<CPhysicalDevice, IDrvFrameGrabber> {
    DECLARE_SERIAL(CDrvFrameGrabber)
public:
    static constexpr const wchar_t* kMutexName = L"Ostrel FrameGrabber";
    static constexpr LONG kDefaultLockTimeout = 5000;
    static constexpr LONG kDefaultUpdateLineThreshold = 10;

    ~CDrvFrameGrabber() override;

    // Creates the mutex (not owned) and the board lock, each unless it exists.
    virtual void CreateSyncObjects();
    // Releases the mutex when the calling thread owns it, then deletes both objects.
    void DestroySyncObjects();

    // 0x20002212 (critical) while the driver has no board lock (not initialised).
    void LockGrabber();
    void UnlockGrabber();

    // Lines [first, first + count) stored: to the receiver or, without one, out as TM_HW_ScanDataSource.
    void NotifyLines(LONG first, LONG count, CUpCommunication* receiver);

    // Values below 2 become 2.
    void SetUpdateLineThreshold(LONG lines);
    LONG GetUpdateLineThreshold() const { return m_updateLineThreshold; }
    // Milliseconds; -1 waits without limit. Taken at the next Initialize.
    void SetLockTimeout(LONG milliseconds) { m_lockTimeout = milliseconds; }
    LONG GetLockTimeout() const { return m_lockTimeout; }

    // Takes the mutex within the lock time-out (0x20002212, critical, naming the device); a failure
    // de-initialises the driver and leaves its error flag set.
    void Initialize() override;
    void DeInitialize() override;
    // Version 1: the driver base, the lock time-out and the threshold; version 0 has no threshold.
    void Serialize(CArchive& archive) override;

    // IDrvFrameGrabber.
    HRESULT get_LockTimeout(LONG* value) override;
    HRESULT put_LockTimeout(LONG value) override;
    HRESULT get_LockTimeout_Unit(BSTR* unit) override;
    HRESULT get_UpdateLineThreshold(LONG* value) override;
    HRESULT put_UpdateLineThreshold(LONG value) override;

protected:
    // Creates the named mutex (not owned) unless the driver has one.
    void CreateMutexIfMissing(const wchar_t* name);

private:
    std::unique_ptr<platform::NamedMutex> m_mutex;
    std::atomic<LONG> m_updateLineThreshold{kDefaultUpdateLineThreshold};
    std::unique_ptr<std::recursive_mutex> m_lock;
    LONG m_lockTimeout = kDefaultLockTimeout;
};

// Gives a frame-grabber driver the dispatch interface I (which extends IDrvFrameGrabber): the members of
// IDrvFrameGrabber and its bases forward to Base.
template <class Base, class I> class CFrameGrabberDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_LockTimeout(LONG* value) override { return Base::get_LockTimeout(value); }
    HRESULT put_LockTimeout(LONG value) override { return Base::put_LockTimeout(value); }
    HRESULT get_LockTimeout_Unit(BSTR* unit) override { return Base::get_LockTimeout_Unit(unit); }
    HRESULT get_UpdateLineThreshold(LONG* value) override { return Base::get_UpdateLineThreshold(value); }
    HRESULT put_UpdateLineThreshold(LONG value) override { return Base::put_UpdateLineThreshold(value); }
};
