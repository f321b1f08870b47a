#pragma once
// One calibration point of a spectral-detector mirror pair, as the mirror drivers keep them: the
// wavelength in nm that reaches the slit when the left and right mirrors stand at the positions (m).

#include "platform/classlib/Archive.h"

#include <array>
#include <vector>

class CSPCalibrationDataRecord {
public:
    CSPCalibrationDataRecord() = default;
    CSPCalibrationDataRecord(double wavelength, double leftPosition, double rightPosition)
        : m_dWavelength(wavelength), m_dLeftPosition(leftPosition), m_dRightPosition(rightPosition) {}
    virtual ~CSPCalibrationDataRecord() = default;
    CSPCalibrationDataRecord(const CSPCalibrationDataRecord&) = default;
    CSPCalibrationDataRecord& operator=(const CSPCalibrationDataRecord&) = default;

    void Reset() { *this = CSPCalibrationDataRecord(); }

    double m_dWavelength = 0.0;
    double m_dLeftPosition = 0.0;
    double m_dRightPosition = 0.0;
};

using CSPCalibrationDataRecordArray = std::vector<CSPCalibrationDataRecord>;

// The array in the hardware-tree file: the element count, then 32 bytes a record, of which the first 8
// stood for the record's run-time type and carry nothing. A load replaces the array only once every
// record is read, so a count beyond the bytes left fails without a change and without reserving for it.
inline void SerializeCalibrationRecords(CArchive& archive, CSPCalibrationDataRecordArray& records) {
    constexpr UINT kTypeBytes = 8;
    if (archive.IsStoring()) {
        archive.WriteCount(DWORD(records.size()));
        const std::array<BYTE, kTypeBytes> type{};
        for (const CSPCalibrationDataRecord& record : records) {
            archive.Write(type.data(), kTypeBytes);
            archive << record.m_dWavelength << record.m_dLeftPosition << record.m_dRightPosition;
        }
        return;
    }
    const DWORD count = archive.ReadCount();
    CSPCalibrationDataRecordArray loaded;
    for (DWORD index = 0; index < count; ++index) {
        std::array<BYTE, kTypeBytes> type{};
        if (archive.Read(type.data(), kTypeBytes) != kTypeBytes)
            throw CArchiveException(CArchiveException::endOfFile);
        CSPCalibrationDataRecord& record = loaded.emplace_back();
        archive >> record.m_dWavelength >> record.m_dLeftPosition >> record.m_dRightPosition;
    }
    records = std::move(loaded);
}
