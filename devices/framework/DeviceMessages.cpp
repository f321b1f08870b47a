/*
 * Turns an initialisation phase into a line of progress text and publishes it on the bus; success
 * ends before a message is created.
 */
#include "devices/framework/DeviceMessages.h"

#include "foundation/LPublisher.h"

namespace {

// False for a phase that publishes nothing.
bool DeviceInitializationText(const CString& deviceName, LONG phase, CString& text) {
    switch (phase) {
    case kInitStarting:
        text = L"Initializing " + deviceName + L"...";
        return true;
    case kInitSucceeded:
        return false;
    case kInitFailed:
        text = L"   ...Error reported by " + deviceName + L" !";
        return true;
    default:
        // True with an empty text still publishes a message, so the return value, not the text,
        // decides.
        text = CString();
        return true;
    }
}

} // namespace

void PublishDeviceInitialization(const CString& deviceName, LONG phase) {
    CString text;
    if (!DeviceInitializationText(deviceName, phase, text))
        return;
    CLPublisher::PublishNew(new TM_HW_InitDevice(text));
}
