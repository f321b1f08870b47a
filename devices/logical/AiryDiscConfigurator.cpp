/*
 * Converts between Airy units and pinhole positions and reacts to hardware messages. Init binds
 * the pinhole, and until then the pinhole calls do nothing or answer defaults. Beam-expander and
 * stand messages recompute the magnification handed to the pinhole, while an objective message
 * moves the pinhole itself. The conversions need the scan engine's current objective, which is
 * looked up for each call and not held.
 */
#include "devices/logical/AiryDiscConfigurator.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Filter.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "scanning/core/ScanEngineFace.h"
#include "scanning/core/ScanMessages.h"

#include <cmath>
#include <typeinfo>

namespace {

// One table serves constructor and destructor, so each subscription is matched by its
// cancellation.
const std::type_info* const kSubscriptions[] = {&typeid(TM_HW_BeamExpander), &typeid(TM_HW_Objective),
                                                &typeid(TM_HW_CurrentMicroscopeStand)};

} // namespace

CAiryDiscConfigurator::CAiryDiscConfigurator() {
    for (const std::type_info* type : kSubscriptions)
        Subscribe(*type, kSubscribeDirect);
}

CAiryDiscConfigurator::~CAiryDiscConfigurator() {
    for (const std::type_info* type : kSubscriptions)
        Unsubscribe(*type);
}

bool CAiryDiscConfigurator::Init() {
    m_dAiryUnits = 1.0;
    m_pinhole = GetPinhole();
    // Needs m_pinhole bound first, since the result is handed to it.
    UpdateMagnification();
    return HasPinhole();
}

CObjective* CAiryDiscConfigurator::CurrentObjective() {
    CScanEngineFace* engine = CScanEngineFace::GetInstance();
    return engine ? engine->GetCurrentObjective() : nullptr;
}

bool CAiryDiscConfigurator::SetAiryUnits(double airyUnits, bool wait) {
    // Stored even when there is no pinhole or objective and nothing moves.
    m_dAiryUnits = airyUnits;
    const CObjective* objective = CurrentObjective();
    if (!m_pinhole || !objective)
        return true;
    m_pinhole->SetPosition(m_pinhole->AiryToDev(airyUnits, objective), true);
    if (wait)
        m_pinhole->WaitUntilReady();
    return true;
}

double CAiryDiscConfigurator::GetAiryUnits() const {
    const CObjective* objective = CurrentObjective();
    if (!m_pinhole || !objective)
        return 1.0;
    // Computed from where the pinhole stands, not from the stored units, so it can differ from the
    // value last requested.
    return m_pinhole->DevToAiry(m_pinhole->GetPosition(), objective);
}

LONG CAiryDiscConfigurator::GetPinholePosition() const {
    return m_pinhole ? m_pinhole->GetPosition() : 0;
}

double CAiryDiscConfigurator::GetPinholeSize() const {
    return m_pinhole ? m_pinhole->DevToPhysical(m_pinhole->GetPosition()) : 0.0;
}

void CAiryDiscConfigurator::SetPinholeSize(double size) {
    if (m_pinhole)
        SetPinholePosition(m_pinhole->PhysicalToDev(size));
}

void CAiryDiscConfigurator::SetPinholePosition(LONG position) {
    if (!m_pinhole)
        return;
    m_pinhole->SetPosition(position, true);
    // Read back after the move, so the stored units follow a position set directly.
    m_dAiryUnits = GetAiryUnits();
}

void CAiryDiscConfigurator::UpdateMagnification() {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    const CFilterWheel* beamExpander = scanCtrl ? GetFilterWheel(kBeamExpanderWheel) : nullptr;
    if (!beamExpander)
        return;
    const CFilter* filter = beamExpander->GetCurrentFilter();
    double magnification = filter ? filter->GetMagnification() : 1.0;
    // A zero would wipe out the whole product, so it counts as 1.
    if (magnification == 0.0)
        magnification = 1.0;
    // A filter of -0.5 with a scan head of 4 gives 2; an initialised stand with factor 1.5 makes
    // it 3.
    magnification = std::fabs(magnification) * scanCtrl->GetInternalMagnification();
    const CMicroscopeStand* stand = GetMicroscopeStand();
    if (stand && stand->IsInitialized())
        magnification *= stand->GetMagnificationFactor();
    if (m_pinhole)
        m_pinhole->SetMagnification(magnification);
}

// The caller must have checked the pinhole. A range of 0.2 to 0.8 gives 0.8, 1.5 to 4 gives 1.5,
// and 0.2 to 4 gives 1.
double CAiryDiscConfigurator::AiryUnitsForNewObjective(const CObjective* objective) const {
    const double lowest = m_pinhole->DevToAiry(m_pinhole->GetDevMin(), objective);
    const double highest = m_pinhole->DevToAiry(m_pinhole->GetDevMax(), objective);
    double airyUnits = 1.0;
    if (highest < airyUnits)
        airyUnits = highest;
    if (airyUnits <= lowest)
        airyUnits = lowest;
    return airyUnits;
}

void CAiryDiscConfigurator::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_BeamExpander*>(message) || dynamic_cast<TM_HW_CurrentMicroscopeStand*>(message)) {
        UpdateMagnification();
        return;
    }
    if (!dynamic_cast<TM_HW_Objective*>(message))
        return;
    // Refreshed before CurrentObjective is asked below, so that the conversion uses the new
    // objective.
    if (CScanEngineFace* engine = CScanEngineFace::GetInstance())
        engine->RefreshCurrentObjective();
    if (const CObjective* objective = CurrentObjective(); m_pinhole && objective)
        SetAiryUnits(AiryUnitsForNewObjective(objective), true);
}
