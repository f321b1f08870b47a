/*
 * Registers the device class for archives under schema 1, names it in its constructor, and answers
 * the three port properties by handing them to the link functions inherited from the
 * carried-device base.
 */
#include "drivers/transport/DrvJuvet16USBDevice.h"

#include "drivers/transport/CarrierLink.h"

IMPLEMENT_SERIAL(CDrvJuvet16USBDevice, CPhysicalDevice, 1)

CDrvJuvet16USBDevice::CDrvJuvet16USBDevice() : CDrvCarriedDevice(L"DrvJuvet16USBDevice") {}

HRESULT CDrvJuvet16USBDevice::get_Juvet16UsbPort(IDispatch** board) {
    return GetLinkDispatch(board);
}

HRESULT CDrvJuvet16USBDevice::put_Juvet16UsbPort(IDispatch* board) {
    return PutLinkDispatch(board);
}

HRESULT CDrvJuvet16USBDevice::get_Juvet16UsbPort_Choices(VARIANT* choices) {
    return GetLinkChoices(L"CDrvJuvet16USB", choices);
}
