/*
 * Holds one shared object that links the three scan galvos and turns the present position of the y
 * or z galvo into a relative position within the scanned field. Initialize must have found the x
 * and y galvos before ComputeSelection answers; after DeleteInstance the next GetInstance builds a
 * new object that needs Initialize again.
 */
#include "scanning/configurators/YSelectionConfigurator.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<CYSelectionConfigurator> CYSelectionConfigurator::s_instance;

CYSelectionConfigurator* CYSelectionConfigurator::GetInstance() {
    if (!s_instance)
        s_instance = std::make_unique<CYSelectionConfigurator>();
    return s_instance.get();
}

void CYSelectionConfigurator::DeleteInstance() {
    s_instance.reset();
}

bool CYSelectionConfigurator::Initialize() {
    for (LONG axis = 1; axis <= 3; ++axis)
        m_actuators[axis - 1] = GetScanActuator(axis);
    m_initialized = m_actuators[0] != nullptr && m_actuators[1] != nullptr;
    return m_initialized;
}

bool CYSelectionConfigurator::ComputeSelection(SYSelection& selection) const {
    if (!m_initialized || !(selection.zoom > 0.0))
        return false;
    // Without the chosen galvo all three values stay 0 and the result is -0.5, the lower edge.
    CScanActuator* actuator = selection.useY ? m_actuators[1].Get() : m_actuators[2].Get();
    double low = 0.0;
    double high = 0.0;
    double position = 0.0;
    if (actuator) {
        const double extent = std::fabs(actuator->GetPositionMax() - actuator->GetPositionMin());
        const double span = extent == 0.0 ? 1.0 : extent;
        position = actuator->DevToPhysicalPosition(actuator->GetPosition());
        double scale = selection.zoom / span * selection.fieldSize.GetValue();
        if (scale == 0.0)
            scale = 1.0;
        const double centre = selection.fieldCentre.GetValue();
        // With span 10, zoom 2 and field size 5, scale is 1 and half is 2.5; around centre 0, a
        // position of 1.25 gives 3.75 / 5 - 0.5 = 0.25.
        const double half =
            selection.useY ? 0.5 * span / selection.zoom : 0.5 * (scale / selection.zoom) * span;
        const double middle = selection.useY ? centre / scale : centre;
        low = middle - half;
        high = middle + half;
    }
    const double clamped = std::clamp(position, std::min(low, high), std::max(low, high));
    selection.result = (clamped - low) / (high == low ? 1.0 : high - low) - 0.5;
    return true;
}
