// The z-drive's record in the hardware-tree file, the defaults of the stand models for older records,
// and the knob's selectivity table built from the step size.

#include "drivers/stand/DrvSDKZDrive.h"
#include "drivers/stand/ZDriveKnobTable.h"
#include "platform/classlib/Archive.h"

#include <optional>

namespace {

// Goes up with each change of the record's layout; Serialize picks the fields to read by it.
constexpr DWORD kArchiveVersion = 7;

// The range and step size of one stand model, which SetDefaultRange copies into the drive as a
// whole.
struct ModelRange {
    const wchar_t* name;
    LONG devMin;
    LONG devMax;
    double positionMin;
    double positionMax;
    double stepSize;
};

// Every row whose name the controller's name contains is applied, in order: a later row wins.
constexpr ModelRange kModelRanges[] = {
    {L"TovaroJastrovel", -3000, 70000, -3e-05, 0.007, 1e-07},
    {L"TovaroHolvex", -260000, 260000, -0.0026, 0.026, 1e-07},
    {L"TovaroGavrix", -30000, 270000, -0.003, 0.027, 1e-07},
    {L"TovaroNuvelo", -65783, 1589738, -6e-05, 0.0145, 9.121e-09},
    {L"TovaroFenmar", -260000, 260000, -0.0026, 0.026, 1e-07},
    {L"TovaroEskel", -260000, 260000, -0.0026, 0.026, 1e-07},
    {L"TovaroKolmi2", -110823, 964808, -0.00085, 0.0074, 7.66992e-09},
    {L"TovaroGavrix2", -65726, 1906034, -0.001, 0.029, 1.52e-08},
};

// The seconds are indexed like m_dMoveTime, one for each of the four step sizes.
struct ModelMoveTimes {
    const wchar_t* name;
    std::array<double, 4> seconds;
};

constexpr std::array<double, 4> kSlowStand = {0.35, 0.4, 0.65, 0.8};
constexpr std::array<double, 4> kFastStand = {0.18, 0.2, 0.25, 0.35};
// Order matters here as well: a name with "TovaroGavrix2" in it also contains "TovaroGavrix", so
// both rows are applied and the more specific one has to come later.
constexpr ModelMoveTimes kModelMoveTimes[] = {
    {L"TovaroJastrovel", {0.5, 0.53, 0.66, 0.79}},
    {L"TovaroHolvex", kSlowStand},
    {L"TovaroFenmar", kSlowStand},
    {L"TovaroEskel", kSlowStand},
    {L"TovaroGavrix", kFastStand},
    {L"TovaroNuvelo", kFastStand},
    {L"TovaroKolmi2", kFastStand},
    {L"TovaroGavrix2", kFastStand},
};

} // namespace

// Writing and reading must keep the same order, with the upper device limit before the lower. The
// two flags are stored as LONG and have to be read back as such.
void CDrvSDKZDrive::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvSDKDevice::Serialize(archive);
        archive << m_nPositionDevMax << m_nPositionDevMin << m_dPositionMin << m_dPositionMax
                << m_dPositionStepSize << LONG(m_bManualControlMode ? 1 : 0) << m_nPollPositionPeriod
                << m_nPollThresholdPeriod << LONG(m_bInverted ? 1 : 0);
        for (const double seconds : m_dMoveTime)
            archive << seconds;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, L"DrvSDKZDrive", GetName());
    CDrvSDKDevice::Serialize(archive);
    m_nPositionDevMax = ReadLong(archive);
    m_nPositionDevMin = ReadLong(archive);
    archive >> m_dPositionMin >> m_dPositionMax >> m_dPositionStepSize;
    // Fields that an older record lacks are not read, so the members keep the values they had.
    if (version >= 1)
        m_bManualControlMode = ReadLong(archive) == 1;
    if (version >= 2) {
        m_nPollPositionPeriod = ReadLong(archive);
        m_nPollThresholdPeriod = ReadLong(archive);
    }
    // The stored range is the inverted one already.
    if (version >= 5)
        m_bInverted = ReadLong(archive) != 0;
    // Version 6 stored three times and version 7 stores four; earlier records hold none.
    const size_t storedTimes = version == 6 ? 3 : version == 7 ? 4 : 0;
    for (size_t i = 0; i < storedTimes; ++i)
        archive >> m_dMoveTime[i];
    // Overwrites the range and step size just read, provided the controller's name matches a row.
    if (version < 4)
        SetDefaultRange();
    if (version < 7)
        SetDefaultMoveTimes(version);
    // Comes last because the table depends on the step size, which the record or the defaults may
    // just have changed.
    BuildSelectivityArray();
}

// With no matching row the members stay untouched.
void CDrvSDKZDrive::SetDefaultRange() {
    const CString controller = GetControllerName();
    for (const ModelRange& row : kModelRanges) {
        if (controller.Find(row.name) < 0)
            continue;
        m_nPositionDevMin = row.devMin;
        m_nPositionDevMax = row.devMax;
        m_dPositionMin = row.positionMin;
        m_dPositionMax = row.positionMax;
        m_dPositionStepSize = row.stepSize;
    }
}

// For a version 6 record only index 3 is filled in, so its own three times survive; for older ones
// all four are set.
void CDrvSDKZDrive::SetDefaultMoveTimes(DWORD version) {
    const CString controller = GetControllerName();
    for (const ModelMoveTimes& row : kModelMoveTimes) {
        if (controller.Find(row.name) < 0)
            continue;
        // From version 6 on the record keeps the first three.
        for (size_t i = version >= 6 ? 3 : 0; i < row.seconds.size(); ++i)
            m_dMoveTime[i] = row.seconds[i];
    }
}

// Has to run again whenever m_dPositionStepSize changes.
void CDrvSDKZDrive::BuildSelectivityArray() {
    zdrive::FillKnobTable(m_Selectivity, m_dPositionStepSize);
}

// Replaces the one automatic entry of a table that BuildSelectivityArray has already filled, with
// a value worked out from the step size and the speed.
void CDrvSDKZDrive::SetAutomaticMode(LONG speed) {
    // Outside the table: the class library's invalid-argument error.
    m_Selectivity.SetAt(zdrive::AutomaticEntry(m_Selectivity).value_or(-1),
                        zdrive::AutomaticSelectivity(m_dPositionStepSize, speed));
}
