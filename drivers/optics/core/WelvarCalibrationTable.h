#pragma once
// The calibration of the beam splitter's laser lines: per line two frequency/amplitude pairs (value
// sets 1 and 2), calibrated at 30 degrees Celsius, and one temperature coefficient of both frequencies.
// A crystal controller keeps two tables: the stored one, saved and edited, and the working one, whose
// frequencies follow the crystal temperature.

#include "platform/wintypes.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class CArchive;

// One line's record; its file form is 40 bytes, written and read field by field.
struct WELVAR_CAL_VALUES {
    // The wavelength in nm; 0 in an empty record.
    LONG Laserline = 0;
    // Kept as found in the file.
    std::array<BYTE, 4> reserved{};
    double Freq1 = 0.0;
    double Freq2 = 0.0;
    LONG Power1 = 0;
    LONG Power2 = 0;
    // Change of both frequencies per degree.
    double Temp = 0.0;

    static constexpr size_t kArchiveSize = 40;
    void Serialize(CArchive& archive);
};

class CWelvarCalibrationTable : public std::vector<WELVAR_CAL_VALUES> {
public:
    static constexpr size_t kLineCount = 8;
    // The temperature the frequencies are calibrated at.
    static constexpr double kCalibrationTemperature = 30.0;

    // Eight empty records.
    CWelvarCalibrationTable() : std::vector<WELVAR_CAL_VALUES>(kLineCount) {}

    // The lowest index whose record has the line.
    std::optional<size_t> Find(LONG laserLine) const;
    // The frequencies of the value set (1 or 2) of the record; nullopt for another set.
    static std::optional<double> Frequency(const WELVAR_CAL_VALUES& record, LONG valueSet);
    static std::optional<LONG> Power(const WELVAR_CAL_VALUES& record, LONG valueSet);

    // Working frequencies = stored ones.
    void CopyCalibratedFrequencies(const CWelvarCalibrationTable& stored);
    // Working frequencies = stored ones + (temperature - 30) x the record's coefficient.
    void CompensateTemperature(const CWelvarCalibrationTable& stored, double temperature);
    // The fields of the first eight records of another table, reserved bytes apart.
    void CopyCalibration(const CWelvarCalibrationTable& source);

    // The eight records, 320 bytes, without count or version.
    void Serialize(CArchive& archive);
};
