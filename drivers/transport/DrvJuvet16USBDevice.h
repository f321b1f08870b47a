#pragma once
// The base of the device drivers on the USB micro-controller board: the named link to the board, a
// time-out, and the board made part of the device's own initialisation.

#include "devices/framework/DeviceMoniker.h"
#include "drivers/transport/DrvJuvet16USB.h"

class CDrvJuvet16USBDevice : public CDeviceDispatch<CPhysicalDevice, IDrvJuvet16USBDevice> {
    DECLARE_SERIAL(CDrvJuvet16USBDevice)
public:
    static constexpr LONG kDefaultTimeout = 5000;

    CDrvJuvet16USB* GetBoard() const { return m_board.GetObject(); }
    void SetBoard(CDrvJuvet16USB* board) { m_board.SetObject(board); }
    // The linked board's name; the link must resolve (0x20002009 otherwise).
    CString GetBoardName() const;
    void SetBoardName(const CString& name) { m_board.SetName(name); }
    LONG GetTimeout() const { return m_nTimeout; }

    void OnDeviceRemoved(CDevice* device) override;
    // The device's flag, a resolving link and the board's own IsInitialized.
    bool IsInitialized() const override;
    // Errors are dropped.
    void DeInitialize() override;
    // 0x20002008 without a resolving board; initialises the board first.
    void Initialize() override;
    void SetContainer(CDeviceContainer* container) override;
    // CPhysicalDevice's check, then, whatever the flag, 0x20002009 without a resolving board.
    void CheckInitialized(bool noCheck) const override;

    // Version 1: the physical device, the board's name and the time-out; version 0 held the board object.
    void Serialize(CArchive& archive) override;

    // IDrvJuvet16USBDevice.
    HRESULT get_Juvet16UsbPort(IDispatch** board) override;
    HRESULT put_Juvet16UsbPort(IDispatch* board) override;
    HRESULT get_Juvet16UsbPort_Choices(VARIANT* choices) override;
    HRESULT get_Timeout(LONG* value) override { return GetAutomationValue(value, m_nTimeout); }
    HRESULT put_Timeout(LONG value) override { return PutAutomationValue(m_nTimeout, value); }
    HRESULT get_TimeOut_Unit(BSTR* unit) override { return GetAutomationText(unit, L"ms"); }

private:
    mutable CDeviceMoniker<CDrvJuvet16USB> m_board;
    LONG m_nTimeout = kDefaultTimeout;
};
