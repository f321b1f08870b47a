#pragma once
// The models the commands forward to, taken from the application root: each raises the internal error
// when the root has no such model, so that a command never acts on a missing instrument.

#include <string>

class CModelHardware;
class CModelJobs;
class CModelMicroscope;
class CModelPinhole;
class CModelScanner;
class CModelSettings;
class CModelStage;
class CModelSignal;
class CModelSpectrophotometer;
class CModelWelvar;

namespace command_models {

CModelScanner& ScannerModel();
CModelJobs& JobsModel();
CModelHardware& HardwareModel();
CModelSettings& SettingsModel();
CModelMicroscope& MicroscopeModel();
CModelPinhole& PinholeModel();
CModelStage& StageModel();
CModelSignal& SignalModel();
CModelWelvar& WelvarModel();
// The scanner model, or null while there is no root (before it is made, while it goes): for the
// questions that only ask, which never make the root.
CModelScanner* FindScanner();
CModelSignal* FindSignal();
CModelMicroscope* FindMicroscope();
CModelSpectrophotometer& SpectrophotometerModel();
// For a message about a setting that a running scan holds: the sentence that asks to stop the scan
// first. Empty while no scan runs.
std::wstring StopTheRunningScanFirst();

} // namespace command_models
