/*
 * Fits the number of sections between the begin and end marks to the step that follows from the
 * objective's resolution. The single instance listens for changes of scan mode, objective and
 * marks. A change leads to Recompute, which derives the step and has the responder turn it into a
 * section count without touching the stack. Only when activated does Apply then hand that count to
 * the responder, which works out its own step from the marks' span. Step and count are kept
 * between messages.
 */
#include "scanning/settings/StepSizer.h"

#include "devices/logical/Objective.h"
#include "foundation/Unit.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/ScannerSettingIdentifiers.h"

#include <typeinfo>

namespace {

const wchar_t* const kActivatedName = L"bStepSizerActivated";
constexpr double kMetresPerNanometre = 1e-9;

// The constructor and destructor both walk this list, so a type added here is subscribed and
// unsubscribed alike.
const std::type_info* const kMessages[] = {&typeid(TM_SCN_ScanMode), &typeid(TM_HW_Objective),
                                           &typeid(TM_SCN_Begin), &typeid(TM_SCN_End)};

} // namespace

std::unique_ptr<CStepSizer> CStepSizer::s_instance;

CStepSizer* CStepSizer::GetInstance() {
    if (!s_instance)
        s_instance.reset(new CStepSizer);
    return s_instance.get();
}

void CStepSizer::Release() {
    if (s_instance)
        s_instance->m_activated = false;
    s_instance.reset();
}

CStepSizer::CStepSizer() {
    for (const std::type_info* type : kMessages)
        Subscribe(*type, kSubscribeDecoupled);
}

CStepSizer::~CStepSizer() {
    for (const std::type_info* type : kMessages)
        Unsubscribe(*type);
}

CScanSettingsResponder* CStepSizer::Responder() {
    return &CScanND::GetInstance()->GetResponder();
}

bool CStepSizer::BothMarked() {
    const CScanSettingsResponder* responder = Responder();
    return responder->IsBeginValid() && responder->IsEndValid();
}

void CStepSizer::Reset() {
    m_activated = true;
    m_step.SetValue(1.0);
    m_sections = 1;
}

void CStepSizer::Activate() {
    m_activated = true;
    Update();
}

// Without both marks the answer is 1, but the last computed count is kept in m_sections.
LONG CStepSizer::GetSections() const {
    return BothMarked() ? m_sections : 1;
}

// The step and count are refreshed even while not activated; activation only decides whether the
// responder receives them.
void CStepSizer::Update() {
    if (!BothMarked())
        return;
    Recompute();
    if (m_activated)
        Apply();
}

void CStepSizer::ComputeStep() {
    CScanSettingsResponder* responder = Responder();
    const CObjective* objective = responder->GetObjective();
    const double lateral =
        objective ? objective->GetResolutionXY() * kMetresPerNanometre : kLateralWithoutObjective;
    const double axial =
        objective ? objective->GetResolutionXZ() * kMetresPerNanometre : kAxialWithoutObjective;
    const CScanProperties* properties = CScanND::GetInstance()->GetScanProperties();
    // Without scan properties the factor is 0, which ends the method below with the step
    // unchanged.
    const double factor = properties ? properties->GetOversamplingStepSizer() : 0.0;
    // The scan properties refuse a factor not above 0; one that got past them keeps the step.
    if (!(factor > 0.0))
        return;
    const SScanModes& mode = responder->GetScanMode();
    CUnit metre;
    metre.SetFromText(L"m");
    // An xy image stacks along the optical axis and takes the axial resolution; an xz image stacks
    // across it and takes the lateral one. An axial resolution of 600 nm with a factor of 2 gives
    // 300 nm. Other modes keep the previous step.
    if (mode.IsXY())
        m_step.Set(axial / factor, metre);
    else if (mode.IsXZ())
        m_step.Set(lateral / factor, metre);
}

void CStepSizer::Recompute() {
    ComputeStep();
    Responder()->ComputeSectionsForStep(m_sections, m_step, false);
}

void CStepSizer::Apply() {
    // The marks stay where the operator set them: as many sections as the optics' step needs between
    // them, which then share the span at a step no coarser than that one.
    Responder()->ComputeSectionsForStep(m_sections, m_step, false);
    // The count goes by value, so a cut to the span's units in the responder does not come back
    // into m_sections.
    Responder()->SetSections(m_sections);
}

bool CStepSizer::WriteSetting(CScannerSetting& setting) const {
    scanner_setting_values::Add(setting, kActivatedName, L"", CLVariant(LONG(m_activated ? 1 : 0), VT_UI1));
    return true;
}

// The flag is restored only when the mask includes the stack group; otherwise the current
// activation stays.
bool CStepSizer::ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    if (mask.IsGroupSet(scanner_setting_identifiers::kGroupStack))
        scanner_setting_values::ReadByteFlag(setting, kActivatedName, m_activated);
    return true;
}

void CStepSizer::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_SCN_End*>(message)) {
        // An end that was moved by fitting sections to a step is already a result, so it must not
        // start another fit.
        if (BothMarked() && !static_cast<TM_SCN_End*>(message)->WasMoved()) {
            Recompute();
            if (m_activated)
                Apply();
        }
        return;
    }
    if (dynamic_cast<TM_SCN_Begin*>(message)) {
        Update();
        return;
    }
    if (dynamic_cast<TM_HW_Objective*>(message) || dynamic_cast<TM_SCN_ScanMode*>(message)) {
        Recompute();
        // With one mark there is no span to fit: the sections the person sees stay, also when a
        // wizard switches the scan mode and back.
        if (m_activated && BothMarked())
            Apply();
    }
}
