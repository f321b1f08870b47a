#pragma once
// The logical device of the microscope stand. First form: found by the device accessors, and the
// objective in the working position of its turret, which the UV lens wheel follows; its operations,
// settings and archive come with its own work, so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"

class CObjective;

class CMicroscopeStand : public CLogicalDevice {
    DECLARE_DYNAMIC(CMicroscopeStand)
public:
    // Null when no objective is in the working position.
    CObjective* GetCurrentObjective() const { return m_pCurrentObjective; }
    // Set by whoever turns the objective turret, before TM_HW_Objective is published.
    void SetCurrentObjective(CObjective* objective) { m_pCurrentObjective = objective; }
    void OnDeviceRemoved(CDevice* device) override;

private:
    // Not owned: a device of the tree, forgotten when it leaves the tree.
    CObjective* m_pCurrentObjective = nullptr;
};
