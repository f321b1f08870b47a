#pragma once
// The zoom-dependent x, y and z factors of the scan field on scan heads that have them: one calibration
// list, which the scan engine and the calibration model exchange by copy, the engine on its scanner
// thread and the model on the GUI thread. The list starts empty, so every factor is 1; it is not read
// from the calibration file in this form.

#include "automation/core/HighLevelXYZCalibList.h"

#include <mutex>

class CHighLevelXYZCalibration {
public:
    void Initialize() {}
    void Release() {}

    // A copy of the current list.
    CHighLevelXYZCalibList GetCalibList() const {
        const std::lock_guard lock(m_lock);
        return m_table;
    }
    // The current list becomes a copy of the given one.
    void SetCalibList(const CHighLevelXYZCalibList& list) {
        const std::lock_guard lock(m_lock);
        m_table.Assign(list);
    }

private:
    mutable std::mutex m_lock;
    CHighLevelXYZCalibList m_table;
};
