/*
 * Keeps the table of a stage controller's child axes and answers the driver's questions about
 * them. Collect has to run first: it walks the controller's children in the device container,
 * checks the configuration and fills the axis list, the records, the active count and the axes
 * text. The later lookups go through the axis list and ask the axis devices for their present
 * settings, while the records hold copies by axis index. Configuration faults and unusable axes
 * are raised as critical errors.
 */
#include "drivers/peripherals/StageAxisTable.h"

#include "devices/framework/DeviceContainer.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

namespace {

SAxisSettings SettingsOf(const CDrvAxis& axis) {
    SAxisSettings settings;
    axis.GetAxisSettings(settings);
    return settings;
}

} // namespace

void CStageAxisTable::ThrowConfigurationError(const CDevice& controller, int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorCritical(E_PHD_STAGE_CONFIGERROR, m_unit, line)
                         ->AddParam(controller.GetName()));
}

void CStageAxisTable::ThrowAxisNotValid(LONG type, int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorCritical(E_PHD_STAGE_AXISNOTVALID, m_unit, line)
                         ->AddParam(CDrvAxis::GetAxisName(type)));
}

// The old records and axis list are cleared before the checks, so a failure part-way leaves them
// incomplete, while the active count and the axes text are still those of the previous run. The
// list holds plain pointers to the container's children, so it must be collected anew when these
// change.
void CStageAxisTable::Collect(const CDevice& controller, size_t maxActive) {
    const auto fail = [&](int line) { ThrowConfigurationError(controller, line); };
    m_records.fill(SAxisSettings{});
    m_axes.clear();
    const CDeviceContainer* container = controller.GetContainer();
    // A controller outside any container counts as having no children and so fails below for want
    // of an active axis.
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
        // Inactive axes are recorded too; of two children with the same type the later one
        // overwrites the record.
        Record(*axis, settings.Type) = settings;
        if (!settings.Active)
            continue;
        // Tested before the axis is added: with a maxActive of 2 the third active axis fails.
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

// The first child of that type wins, active or not; null when there is none.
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

// Follows the order of the children in the container, not that of the type numbers; 0 when no axis
// is active.
LONG CStageAxisTable::FirstActiveType() const {
    const std::vector<SAxisSettings> active = Active();
    return active.empty() ? 0 : active.front().Type;
}

// Reads the axis list through Active, so Collect calls it only once that list is complete. The
// first five characters of each axis name are dropped and the rest joined in child order. The
// flags are then searched from this text: active X and Y axes without Z set m_hasXY alone.
void CStageAxisTable::BuildAxesText() {
    m_axesText.Empty();
    for (const SAxisSettings& settings : Active())
        m_axesText += CDrvAxis::GetAxisName(settings.Type).Mid(5);
    m_hasXY = m_axesText.Find(L'X') >= 0 && m_axesText.Find(L'Y') >= 0;
    m_hasXYZ = m_hasXY && m_axesText.Find(L'Z') >= 0;
}

CDrvAxis& CStageAxisTable::Require(LONG type) const {
    CDrvAxis* child = Find(type);
    if (!child)
        ThrowAxisNotValid(type, __LINE__);
    return *child;
}

// The record is read back from the axis rather than copied from the argument, so it holds what the
// axis really kept. The active count and the axes text are not rebuilt here.
void CStageAxisTable::StoreSettings(const CDevice& controller, LONG type, const SAxisSettings* settings) {
    CDrvAxis& child = Require(type);
    child.SetAxisSettings(*settings);
    child.GetAxisSettings(Record(controller, type));
}

void CStageAxisTable::LoadSettings(LONG type, SAxisSettings* settings) const {
    Require(type).GetAxisSettings(*settings);
}

// n counts from 1 in child order, inactive axes included: with three children 1 to 3 are valid,
// and 0 or 4 raises the configuration error.
void CStageAxisTable::Describe(const CDevice& controller, LONG n, LONG* type, BOOL* active) const {
    if (n < 1 || n > LONG(m_axes.size()))
        ThrowConfigurationError(controller, __LINE__);
    const SAxisSettings settings = SettingsOf(*m_axes[size_t(n - 1)]);
    *type = settings.Type;
    *active = settings.Active ? TRUE : FALSE;
}

// A type without a child passes silently; only an axis that exists and is inactive is refused.
// Require is the check for a missing one.
void CStageAxisTable::CheckActive(LONG type) const {
    if (const CDrvAxis* child = Find(type); child && !SettingsOf(*child).Active)
        ThrowAxisNotValid(type, __LINE__);
}
