// libFuzzer entry of the hardware-tree reader: every input is read as a file and as clipboard data.

#include "devices/framework/HardwareTreeInput.h"
#include "foundation/LMessageBase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CLMessageBase::SetQuiet(true);
    ReadHardwareTreeInput(std::span<const BYTE>(data, size));
    return 0;
}
