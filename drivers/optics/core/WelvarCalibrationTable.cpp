/*
 * Fills, searches and stores calibration tables. Both frequency updates compute the working table
 * from the stored one and leave its powers, lines and coefficients alone, so a caller takes
 * frequencies from the working table and everything else from the stored one. File access passes
 * through each record's own field-by-field code, where reading mirrors writing.
 */
#include "drivers/optics/core/WelvarCalibrationTable.h"

#include "platform/classlib/Archive.h"

#include <stdexcept>

void WELVAR_CAL_VALUES::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The order is the file format: 4 + 4 + 8 + 8 + 4 + 4 + 8 = 40 bytes. A field moved here
        // must move in the reading branch too.
        archive << Laserline;
        for (const BYTE byte : reserved)
            archive << byte;
        archive << Freq1 << Freq2 << Power1 << Power2 << Temp;
        return;
    }
    archive >> Laserline;
    for (BYTE& byte : reserved)
        archive >> byte;
    archive >> Freq1 >> Freq2 >> Power1 >> Power2 >> Temp;
}

std::optional<size_t> CWelvarCalibrationTable::Find(LONG laserLine) const {
    for (size_t index = 0; index < size(); ++index)
        if ((*this)[index].Laserline == laserLine)
            return index;
    return std::nullopt;
}

std::optional<double> CWelvarCalibrationTable::Frequency(const WELVAR_CAL_VALUES& record, LONG valueSet) {
    if (valueSet == 1)
        return record.Freq1;
    if (valueSet == 2)
        return record.Freq2;
    return std::nullopt;
}

std::optional<LONG> CWelvarCalibrationTable::Power(const WELVAR_CAL_VALUES& record, LONG valueSet) {
    if (valueSet == 1)
        return record.Power1;
    if (valueSet == 2)
        return record.Power2;
    return std::nullopt;
}

void CWelvarCalibrationTable::CopyCalibratedFrequencies(const CWelvarCalibrationTable& stored) {
    for (size_t index = 0; index < size() && index < stored.size(); ++index) {
        (*this)[index].Freq1 = stored[index].Freq1;
        (*this)[index].Freq2 = stored[index].Freq2;
    }
}

void CWelvarCalibrationTable::CompensateTemperature(const CWelvarCalibrationTable& stored,
                                                    double temperature) {
    for (size_t index = 0; index < size() && index < stored.size(); ++index) {
        // Starting from the stored value keeps repeated calls from adding up. With Freq1 100.0 and
        // Temp 0.02, 32 degrees gives 2 x 0.02 = 0.04, hence 100.04; at 30 degrees the stored
        // value returns.
        const double offset = (temperature - kCalibrationTemperature) * stored[index].Temp;
        (*this)[index].Freq1 = stored[index].Freq1 + offset;
        (*this)[index].Freq2 = stored[index].Freq2 + offset;
    }
}

void CWelvarCalibrationTable::CopyCalibration(const CWelvarCalibrationTable& source) {
    // Checked before the first write, so a refused table leaves this one unchanged.
    if (source.size() < kLineCount)
        throw std::invalid_argument("a calibration table needs eight lines");
    for (size_t index = 0; index < kLineCount; ++index) {
        WELVAR_CAL_VALUES& target = (*this)[index];
        const WELVAR_CAL_VALUES& from = source[index];
        target.Laserline = from.Laserline;
        target.Freq1 = from.Freq1;
        target.Freq2 = from.Freq2;
        target.Power1 = from.Power1;
        target.Power2 = from.Power2;
        target.Temp = from.Temp;
    }
}

void CWelvarCalibrationTable::Serialize(CArchive& archive) {
    for (size_t index = 0; index < kLineCount; ++index)
        (*this)[index].Serialize(archive);
}
