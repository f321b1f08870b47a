#pragma once
// Programs the board for a camera definition: video mode, line and frame windows, the zero, clamp and
// field-gate windows, chrominance filter, gain, clock and offset, each for the parts asked.

#include "libs/framegrabber/CameraTable.h"
#include "platform/plugins/BoardLibraryInterface.h"

#include <string_view>

namespace pellix {

// Bits of the parts to program; -1 programs everything. Bits 0x200 to 0x2000 alone leave the
// acquisition windows as they are.
constexpr int32_t kPartAll = -1;
constexpr int32_t kPartChrominance = 0x200;
constexpr int32_t kPartGain = 0x400;
constexpr int32_t kPartOffset = 0x800;
constexpr int32_t kPartsWithoutAcquisition = 0x3E00;
constexpr int32_t kPartClock = 0xB0;
constexpr int32_t kPartClamp = 0x40000;
constexpr int32_t kPartZero = 0x80000;
constexpr int32_t kPartFieldGate = 0x100000;

// The board kind from the board id and, for the first id, the control block.
int BoardKind(MvDevice& device);

// Makes the named camera current and programs the board with every part; an unknown name sets the
// status "mvSelCamera(), camera '<name>' not found" unless one is pending. Returns the status number.
uint32_t SelectCamera(MvDevice& device, CameraTable& cameras, std::string_view name);
// Programs the board with those parts of the camera; returns the status number.
uint32_t ProgramCamera(MvDevice& device, const CameraRecord& camera, int32_t parts);

} // namespace pellix
