#pragma once
// The zoom-dependent x, y and z factors of the scan field on the scan head that has them (system type
// 5): one calibration list, which the scan engine and the calibration model exchange by copy, the engine
// on its scanner thread and the model on the GUI thread. It is loaded at the scan settings' start from
// "Calibration Data/HighLevelCalibLurvin.xml" in the data folder, where a file that does not list
// exactly the zoom steps of the scan head is ignored, and saved there at their end.

#include "automation/core/HighLevelXYZCalibList.h"

#include <filesystem>
#include <mutex>

class CScanSettingsResponder;

class CHighLevelXYZCalibration {
public:
    explicit CHighLevelXYZCalibration(const CScanSettingsResponder& responder) : m_responder(responder) {}
    virtual ~CHighLevelXYZCalibration() = default;

    static std::filesystem::path GetFilePath();

    // One row per zoom step with factors 1.0, replaced by the file's rows when the file lists the same
    // zooms. False, nothing changed, without a scan head of system type 5.
    bool Load();
    // Writes, once after a load, only a table that came from the file or was changed since: the default
    // one would overwrite a calibration that merely did not match. Always true.
    bool Save();
    bool IsLoaded() const { return m_loaded; }

    // A copy of the current list.
    CHighLevelXYZCalibList GetCalibList() const {
        const std::lock_guard lock(m_lock);
        return m_table;
    }
    // The current list becomes a copy of the given one.
    void SetCalibList(const CHighLevelXYZCalibList& list) {
        const std::lock_guard lock(m_lock);
        m_table.Assign(list);
        m_worthSaving = true;
    }

private:
    const CScanSettingsResponder& m_responder;
    mutable std::mutex m_lock;
    CHighLevelXYZCalibList m_table;
    bool m_loaded = false;
    bool m_worthSaving = false;
};
