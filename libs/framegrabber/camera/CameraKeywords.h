#pragma once
// The keyword lists of the camera commands; a keyword's position in its list is the value stored.

#include "platform/plugins/BoardLibraryInterface.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform::camera {

using KeywordList = std::span<const std::string_view>;

inline constexpr std::array<std::string_view, 28> kVideoModes = {
    "VM_AUTO",      "VM_CCIR",       "VM_RS170",  "VM_PAL",     "VM_NTSC",    "VM_SECAM",   "VM_SVHS",
    "VM_VSCAN",     "VM_CCIR576",    "VM_PAL576", "VM_RGB",     "#11",        "#12",        "#13",
    "VM_DIG8",      "VM_DIG10",      "VM_DIG12",  "VM_DIG16",   "VM_DIG24",   "VM_DIG32",   "VM_TVES",
    "VM_NTSC_SVHS", "VM_SECAM_SVHS", "VM_DIG2X8", "VM_DIG2X10", "VM_DIG2X12", "VM_DIG2X14", "VM_DIG2X16"};
inline constexpr std::array<std::string_view, 3> kInterlaceModes = {"NONINTERLACED", "INTERLACED",
                                                                    "INV_INTERLACED"};
inline constexpr std::array<std::string_view, 2> kAcquireModes = {"STANDARD", "VSCAN"};
inline constexpr std::array<std::string_view, 4> kStartModes = {"", "ODD", "EVEN", "NEXT_FIELD"};
inline constexpr std::array<std::string_view, 4> kChrominanceFilters = {"AC", "PAL", "NTSC", "DC"};
inline constexpr std::array<std::string_view, 3> kUnits = {"PIXEL", "TIME", "LINES"};
inline constexpr std::array<std::string_view, 2> kClockSources = {"PCLK_INTERN", "PCLK_EXTERN"};
// A bit set: bit 0 inverts the pixel clock, bit 1 the composite sync, bit 2 HSYNC, bit 3 VSYNC.
inline constexpr std::array<std::string_view, 10> kPolarities = {
    "NOT_INV",        "INV_PCLK", "INV_SYNC", "INV_SYNC&PCLK", "INV_HSYNC",
    "INV_HSYNC&PCLK", "",         "",         "INV_VSYNC",     "INV_VSYNC&PCLK"};
inline constexpr std::array<std::string_view, 4> kCameraKinds = {"ANALOG", "DIGITAL", "ANALOG_LINESCAN",
                                                                 "DIGITAL_LINESCAN"};

// The position of the keyword (letter case ignored) in the list; an unknown keyword gives the default
// and sets status 20 with that message unless a status is pending.
uint16_t LookupKeyword(MvDevice& device, KeywordList list, std::string_view keyword, uint16_t defaultIndex,
                       const char* message);

// The keyword at that position, empty for a value beyond the list.
std::string_view KeywordAt(KeywordList list, uint16_t index);

} // namespace platform::camera
