// An ASPI library with only one of its two entry points: "SendASPI32Command" is missing.

#include <cstdint>

extern "C" __attribute__((visibility("default"))) uint32_t GetASPI32SupportInfo() {
    return 0x0101;
}
