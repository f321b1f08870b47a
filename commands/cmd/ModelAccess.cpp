#include "commands/cmd/ModelAccess.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

namespace command_models {

namespace {

template <class Model> Model& Present(Model* model) {
    LLASSERT(model);
    return *model;
}

} // namespace

CModelApplication& ApplicationModel() {
    return *CModelApplication::GetInstance();
}

CModelScanner& ScannerModel() {
    return Present(ApplicationModel().GetScanner());
}

CModelJobs& JobsModel() {
    return Present(ApplicationModel().GetJobs());
}

CModelHardware& HardwareModel() {
    return Present(ApplicationModel().GetHardware());
}

CModelSettings& SettingsModel() {
    return Present(HardwareModel().GetSettings());
}

CModelMicroscope& MicroscopeModel() {
    return Present(HardwareModel().GetMicroscope());
}

CModelScanner* FindScanner() {
    return ApplicationModel().GetScanner();
}

} // namespace command_models
