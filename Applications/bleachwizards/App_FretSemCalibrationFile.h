#pragma once
// The calibration of the FRET sensitized-emission wizard: the three correction factors and the three
// channel backgrounds in a small XML file (".tqn") that a later run can load instead of calibrating
// again. Failures are shown in the application's message box and change nothing.

#include "platform/classlib/CString.h"

#include <array>

struct SFretSemCalibration {
    // FactorA, FactorB, FactorC, BackgroundA, BackgroundB, BackgroundC.
    std::array<double, 6> values{};
    friend bool operator==(const SFretSemCalibration&, const SFretSemCalibration&) = default;
};

namespace FretSemCalibrationFile {

inline constexpr const wchar_t* kCannotSave = L"Cannot save FRET SE Calibration";
inline constexpr const wchar_t* kCannotLoad = L"Cannot load FRET SE Calibration";
inline constexpr const wchar_t* kCorrupt = L"FRET SE Calibration file is corrupt";

// Replaces the file; false, with the message shown, when it cannot be written.
bool Save(const CString& path, const SFretSemCalibration& calibration);
// The six values of the file's root element, whatever its name; false, with the message shown and the
// calibration untouched, for a missing or unreadable file or a missing or unparsable value.
bool Load(const CString& path, SFretSemCalibration& calibration);

} // namespace FretSemCalibrationFile
