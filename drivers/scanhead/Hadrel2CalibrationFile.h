#pragma once
// The calibration file of a scan-head controller (generation-2 Hadrel2, Korvath, Gorvan4), a backup in
// INI form of what the controller keeps: its versions (information only), the calibration points of
// the motor devices its micro-controller lists in reply to "mrevue", and every block of its flash. The
// import restores points and blocks and answers its error number, 0 when everything was read.

#include "drivers/scanhead/Hadrel2CalibrationPoints.h"
#include "drivers/scanhead/Hadrel2Flash.h"

#include <array>
#include <functional>
#include <ostream>
#include <vector>

namespace hadrel2 {

constexpr LONG kMaxMotorDevices = 32;
constexpr LONG kCalibrationPoints = 8;
constexpr LONG kImportedBlocks = 128;

struct SMotorDevice {
    CString number;
    // 1 linear, 2 discrete, 3 SP unit, 0 none.
    LONG type = 0;
};

// The devices of an "mrevue" reply, each introduced by its number before a colon; those whose section
// says "NULL" or that have no number are left out, as is anything after the 32nd colon. A section that
// names no kind has type 0.
std::vector<SMotorDevice> ParseMotorDevices(const CString& reply);

struct SCalibrationHeader {
    // The generation named in the first comment line.
    CString generation = L"Hadrel2";
    CString serial;
    CString buildNumber;
    CString created;
    // Micro-controller, FPGA0 to FPGA2.
    std::array<LONG, 4> versions = {-1, -1, -1, -1};
};

// Written in text mode (CR LF); with a copy, the version lines, the device sections and the blocks are
// appended to it as well. Without a flash the block list is its heading alone.
void ExportCalibrationFile(std::ostream& file, CString* copy, const SCalibrationHeader& header,
                           const CString& motorDevices, const CHadrel2CalibrationPoints& points,
                           const CHadrel2Flash* flash);

// Stores one imported block (its words in file order); false when that fails.
using CalibrationBlockStore =
    std::function<bool(uint16_t identity, LONG dataWords, uint16_t version, std::span<const CFlashEntry>)>;

// The first error ends the import, shown in a box and answered (1 to 8); what was sent before stays.
LONG ImportCalibrationFile(const CString& path, CString& log, CHadrel2CalibrationPoints& points,
                           const CalibrationBlockStore& store);
// The blocks go into the controller's flash.
LONG ImportCalibrationFile(const CString& path, CString& log, CHadrel2CalibrationPoints& points,
                           const CHadrel2Flash& flash);

} // namespace hadrel2
