/*
 * Loads, guards and saves the table of calibration factors per zoom step. Load builds a default
 * table from the responder's gain list and prefers the file only if it compares equal to that;
 * Save then writes the table if it is marked as worth keeping. Both do nothing to the table or
 * file without the matching scan head.
 */
#include "scanning/configurators/HighLevelXYZCalibration.h"

#include "automation/core/ScanEnumerations.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "platform/Folders.h"
#include "scanning/settings/ScanSettingsResponder.h"

namespace {

bool HasCalibratedScanHead() {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl && ctrl->GetSystemType() == eLurvin1000;
}

CString PathText(const std::filesystem::path& path) {
    return CString(path.wstring().c_str());
}

} // namespace

std::filesystem::path CHighLevelXYZCalibration::GetFilePath() {
    return platform::DataDir() / "Calibration Data" / "HighLevelCalibLurvin.xml";
}

bool CHighLevelXYZCalibration::Load() {
    if (!HasCalibratedScanHead())
        return false;
    CHighLevelXYZCalibList defaults;
    for (LONG gain : m_responder.GetGainList())
        defaults.Add({m_responder.GetZoomValue(gain), 1.0, 1.0});
    CHighLevelXYZCalibList read;
    const bool fromFile = read.LoadFromFile(PathText(GetFilePath())) && read == defaults;
    {
        // The file is read before the lock is taken, so other threads wait only for the
        // assignment.
        const std::lock_guard lock(m_lock);
        m_table.Assign(fromFile ? read : defaults);
        m_worthSaving = fromFile;
    }
    m_loaded = true;
    return true;
}

bool CHighLevelXYZCalibration::Save() {
    if (m_loaded && HasCalibratedScanHead()) {
        // GetCalibList locks the mutex itself, and std::mutex is not recursive, so this call must
        // stay outside the locked block below.
        const CHighLevelXYZCalibList table = GetCalibList();
        bool worthSaving = false;
        {
            const std::lock_guard lock(m_lock);
            worthSaving = m_worthSaving;
        }
        if (worthSaving && platform::CreateFolders(GetFilePath().parent_path(), 0755))
            table.SaveToFile(PathText(GetFilePath()));
    }
    m_loaded = false;
    return true;
}
