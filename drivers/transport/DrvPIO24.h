#pragma once
// The 24-line digital I/O board, reached through its vendor's in-process server: the port on which
// the state-machine scan-electronics board runs its register protocol. Every port operation is atomic
// under the port lock and spaced at least 5 microseconds from its start; the named mutex
// "QuorvelMutexPIO24" keeps a second process off the board from the first Initialize until the
// driver is destroyed.

#include "automation/core/TransportInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/transport/core/PIODevice.h"
#include "platform/com/ComObject.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/plugins/Pio24Interface.h"

#include <memory>
#include <mutex>

class CDrvPIO24 : public CDeviceDispatch<CPhysicalDevice, IDrvPIO24>, public IDrvPIODevice {
    DECLARE_SERIAL(CDrvPIO24)
public:
    static constexpr LONG kStateBase = 36;
    static constexpr DWORD kMutexWaitMs = 5000;

    CDrvPIO24();
    ~CDrvPIO24() override;

    // IDrvPIODevice.
    void WriteWord(WORD word) override;
    void WritePortA(BYTE value) override;
    void WritePortB(BYTE value) override;
    void WriteControl(BYTE value) override;
    BYTE ReadPortA() override;
    BYTE ReadPortB() override;
    BYTE ReadControl() override;
    WORD ReadWord() override;
    void SetDataInput() override;
    void SetDataOutput() override;
    void SetAllInput() override;
    // 1; 0x20002009 when not initialised or without the board.
    LONG GetVersion() override;

    // Takes the board mutex (0x20002212 after 5000 ms), then creates and opens the board; a failure of
    // the server raises its HRESULT as the error code, de-initialised.
    void Initialize() override;
    // Closes and releases the board; the mutex stays held.
    void DeInitialize() override;
    // CPhysicalDevice's check; unless noCheck, 0x20002009 without a board object.
    void CheckInitialized(bool noCheck) const override;
    // Version 0, then the physical device.
    void Serialize(CArchive& archive) override;
    void OnLinkChanged() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }

protected:
    // Creates the board mutex when there is none yet.
    virtual void CreateSyncObjects();

private:
    template <class Body> auto PortOperation(Body&& body);
    void Check(HRESULT result, int line) const;
    void Write(LONG port, BYTE value);
    BYTE Read(LONG port);

    std::unique_ptr<platform::NamedMutex> m_boardMutex;
    // Acquisitions of the board mutex, each released when the driver ends.
    int m_mutexHeld = 0;
    std::mutex m_portLock;
    CComPtr<IPio24Board> m_board;
};
