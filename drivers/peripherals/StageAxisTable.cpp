#include "drivers/peripherals/StageAxisTable.h"

#include "devices/framework/DeviceContainer.h"

namespace {

SAxisSettings SettingsOf(const CDrvAxis& axis) {
    SAxisSettings settings;
    axis.GetAxisSettings(settings);
    return settings;
}

} // namespace

void CStageAxisTable::Collect(const CDevice& controller, size_t maxActive,
                              const std::function<void(int line)>& fail) {
    m_records.fill(SAxisSettings{});
    m_axes.clear();
    const CDeviceContainer* container = controller.GetContainer();
    const LONG children = container ? container->GetChildCount(&controller) : 0;
    if (children > CDrvAxis::kAxisCount)
        fail(__LINE__);
    m_childCount = children;
    std::vector<SAxisSettings> active;
    for (LONG index = 0; index < children; ++index) {
        auto* axis = dynamic_cast<CDrvAxis*>(container->GetChild(&controller, index));
        if (!axis)
            fail(__LINE__);
        m_axes.push_back(axis);
        const SAxisSettings settings = SettingsOf(*axis);
        Record(*axis, settings.Type) = settings;
        if (!settings.Active)
            continue;
        if (active.size() == maxActive)
            fail(__LINE__);
        active.push_back(settings);
    }
    if (active.empty())
        fail(__LINE__);
    // Two active axes on one motor output would drive each other's motor.
    for (size_t i = 0; i < active.size(); ++i)
        for (size_t j = i + 1; j < active.size(); ++j)
            if (active[i].Type != active[j].Type && active[i].Channel == active[j].Channel)
                fail(__LINE__);
    m_activeCount = LONG(active.size());
    BuildAxesText();
}

SAxisSettings& CStageAxisTable::Record(const CDevice& controller, LONG type) {
    return m_records[size_t(CDrvAxis::GetAxisIndex(controller, type))];
}

CDrvAxis* CStageAxisTable::Find(LONG type) const {
    for (CDrvAxis* axis : m_axes)
        if (SettingsOf(*axis).Type == type)
            return axis;
    return nullptr;
}

std::vector<SAxisSettings> CStageAxisTable::Active() const {
    std::vector<SAxisSettings> active;
    for (const CDrvAxis* axis : m_axes)
        if (const SAxisSettings settings = SettingsOf(*axis); settings.Active)
            active.push_back(settings);
    return active;
}

LONG CStageAxisTable::FirstActiveType() const {
    const std::vector<SAxisSettings> active = Active();
    return active.empty() ? 0 : active.front().Type;
}

void CStageAxisTable::BuildAxesText() {
    m_axesText.Empty();
    for (const SAxisSettings& settings : Active())
        m_axesText += CDrvAxis::GetAxisName(settings.Type).Mid(5);
    m_hasXY = m_axesText.Find(L'X') >= 0 && m_axesText.Find(L'Y') >= 0;
    m_hasXYZ = m_hasXY && m_axesText.Find(L'Z') >= 0;
}
