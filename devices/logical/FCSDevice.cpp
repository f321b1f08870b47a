/*
 * Gives the placeholder device its fixed name on link changes and archives it without fields.
 */
#include "devices/logical/FCSDevice.h"

IMPLEMENT_SERIAL(CFCSDevice, CLogicalDevice, 0)

void CFCSDevice::OnLinkChanged() {
    SetName(L"FCS Device (Placeholder)");
}

void CFCSDevice::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, L"FCSDevice");
}
