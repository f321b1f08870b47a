/*
 * Finds the models that commands act on by walking from the application root through the hardware
 * model to a single part of the instrument. Two families share that walk. The reference-returning
 * functions start at TheApplication() and check each link with Present, so a missing one ends in
 * the internal error. The Find functions start at CModelApplication::FindInstance() and return
 * null at the first missing link. Nothing is cached here: each call walks the chain again.
 */
#include "commands/cmd/ModelAccess.h"

#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/hardware/ModelSpectrophotometer.h"
#include "automation/hardware/ModelWelvar.h"
#include "commands/cmd/ApplicationModels.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelScanner.h"

namespace command_models {

namespace {

// The check comes before the dereference, so callers need no null test of their own. StageModel()
// passes here three times: for the hardware, the microscope and the stage.
template <class Model> Model& Present(Model* model) {
    LLASSERT(model);
    return *model;
}

} // namespace

CModelScanner& ScannerModel() {
    return Present(TheApplication().GetScanner());
}

CModelJobs& JobsModel() {
    return Present(TheApplication().GetJobs());
}

CModelHardware& HardwareModel() {
    return Present(TheApplication().GetHardware());
}

CModelSettings& SettingsModel() {
    return Present(HardwareModel().GetSettings());
}

CModelMicroscope& MicroscopeModel() {
    return Present(HardwareModel().GetMicroscope());
}

CModelPinhole& PinholeModel() {
    return Present(HardwareModel().GetPinholeModel());
}

CModelStage& StageModel() {
    return Present(MicroscopeModel().GetStageModel());
}

CModelSignal& SignalModel() {
    return Present(HardwareModel().GetSignal());
}

CModelWelvar& WelvarModel() {
    return Present(HardwareModel().GetWelvar());
}

CModelScanner* FindScanner() {
    CModelApplication* application = CModelApplication::FindInstance();
    return application ? application->GetScanner() : nullptr;
}

namespace {

CModelHardware* FindHardware() {
    CModelApplication* application = CModelApplication::FindInstance();
    return application ? application->GetHardware() : nullptr;
}

} // namespace

// Null can mean no root, no hardware model or no signal model; the caller cannot tell which.
CModelSignal* FindSignal() {
    CModelHardware* hardware = FindHardware();
    return hardware ? hardware->GetSignal() : nullptr;
}

CModelMicroscope* FindMicroscope() {
    CModelHardware* hardware = FindHardware();
    return hardware ? hardware->GetMicroscope() : nullptr;
}

CModelSpectrophotometer& SpectrophotometerModel() {
    return Present(HardwareModel().GetSpectrophotometer());
}

// A missing root or scanner gives the same empty text as an idle scanner, so a caller may ask at
// any time.
std::wstring StopTheRunningScanFirst() {
    const CModelScanner* scanner = FindScanner();
    if (!scanner || !scanner->IsScanRunning())
        return {};
    return L"A scan is running: its settings stay as they are until it ends. Stop it first (Conti again "
           L"for the continuous scan).";
}

} // namespace command_models
