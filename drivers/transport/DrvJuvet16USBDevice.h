#pragma once
// The base of the device drivers on the USB micro-controller board: the named link to the board, a
// time-out, and the board made part of the device's own initialisation.

#include "drivers/transport/DrvCarriedDevice.h"
#include "drivers/transport/DrvJuvet16USB.h"

class CDrvJuvet16USBDevice : public CDrvCarriedDevice<CDrvJuvet16USB, IDrvJuvet16USBDevice> {
    DECLARE_SERIAL(CDrvJuvet16USBDevice)
public:
    CDrvJuvet16USBDevice();

    CDrvJuvet16USB* GetBoard() const { return GetCarrier(); }
    void SetBoard(CDrvJuvet16USB* board) { SetCarrier(board); }
    CString GetBoardName() const { return GetCarrierName(); }
    void SetBoardName(const CString& name) { SetCarrierName(name); }

    // IDrvJuvet16USBDevice.
    HRESULT get_Juvet16UsbPort(IDispatch** board) override;
    HRESULT put_Juvet16UsbPort(IDispatch* board) override;
    HRESULT get_Juvet16UsbPort_Choices(VARIANT* choices) override;
    HRESULT get_Timeout(LONG* value) override { return GetAutomationValue(value, m_nTimeout); }
    HRESULT put_Timeout(LONG value) override { return PutAutomationValue(m_nTimeout, value); }
    HRESULT get_TimeOut_Unit(BSTR* unit) override { return GetAutomationText(unit, L"ms"); }
};

// Gives a class derived from a device of the board the dispatch interface I (which extends
// IDrvJuvet16USBDevice): the inherited members forward to Base.
template <class Base, class I> class CJuvet16USBDeviceDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_Juvet16UsbPort(IDispatch** board) override { return Base::get_Juvet16UsbPort(board); }
    HRESULT put_Juvet16UsbPort(IDispatch* board) override { return Base::put_Juvet16UsbPort(board); }
    HRESULT get_Juvet16UsbPort_Choices(VARIANT* choices) override {
        return Base::get_Juvet16UsbPort_Choices(choices);
    }
    HRESULT get_Timeout(LONG* value) override { return Base::get_Timeout(value); }
    HRESULT put_Timeout(LONG value) override { return Base::put_Timeout(value); }
    HRESULT get_TimeOut_Unit(BSTR* unit) override { return Base::get_TimeOut_Unit(unit); }
};
