#pragma once
// What the FRAP wizard keeps for the program run: the low-intensity and bleach instrument settings with
// their working copies in the user-settings folder, the frame counts and intervals of the five phases,
// the bleach options, the laser lines the bleach step captures, the bleach regions, the inter-scan
// actions around the bleach and the masks with which settings are applied. One record per run, found
// again when the wizard opens once more.

#include "Applications/core/App_PersistentInformation.h"
#include "Applications/framework/App_ScannerSettings.h"
#include "jobs/core/ConditionLists.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <array>
#include <memory>

class CApp_WizardInstrument;
class CISAChangeFormat;
class CISAChangeGalvoZoom;
class CISASwitchROI;
class CROI;
class CROIs;

// The phases of a FRAP experiment, in the order of the counts and intervals.
enum EFrapPhase : size_t {
    eFrapPreBleach,
    eFrapBleach,
    eFrapPostBleach1,
    eFrapPostBleach2,
    eFrapPostBleach3
};
inline constexpr size_t kFrapPhaseCount = 5;

// The instrument-setting groups of the wizards' masks.
namespace WizardMaskGroups {
// Everything an acquisition needs of a stored setting (FRAP, FRAP-XT and FLIP).
inline constexpr std::array<int, 19> kAcquire{14000, 29000, 9000,  15000, 15500, 22000, 5000,
                                              10000, 11000, 19000, 20000, 21000, 12000, 24000,
                                              13000, 27000, 16000, 18000, 8000};
// AOTF, beam splitter and shutters.
inline constexpr std::array<int, 3> kBleachLight{14000, 29000, 9000};
inline constexpr int kGalvoZoom = 20000;
} // namespace WizardMaskGroups

// An initialised mask with every group cleared and then the given groups included.
template <size_t N>
std::unique_ptr<CInstrumentSettingsMask> MakeWizardMask(const std::array<int, N>& groups) {
    auto mask = std::make_unique<CInstrumentSettingsMask>();
    mask->Initialize();
    mask->ClearAll();
    for (int group : groups)
        mask->SetGroup(group, true);
    return mask;
}

// Working copies in the user-settings folder.
namespace WizardWorkingCopies {
// The user-settings folder joined with the file name.
CString PathOf(const wchar_t* fileName);
// Deletes the file when it exists.
void Delete(const CString& path);
// The instrument's current settings into an ".IPS" file; an error is shown (style 0x800) and answered
// false, as is a missing instrument.
bool StoreCurrentSettings(CApp_WizardInstrument* instrument, const CString& path);
// Applies an ".IPS" file with the mask when it can be opened; errors as above.
bool ExecuteSetting(CApp_WizardInstrument* instrument, const CString& path,
                    const CInstrumentSettingsMask& mask);
} // namespace WizardWorkingCopies

class CApp_PersistentInformation_FRAP : public CApp_PersistentInformation {
public:
    explicit CApp_PersistentInformation_FRAP(const CString& name);
    ~CApp_PersistentInformation_FRAP() override;

    // The reset values; the capability flags from the scanner (0 without one). Deletes the init and
    // bleach working copies, keeps the acquire copy, and keeps the wizard stage, the job handle and
    // whether the init setting is valid.
    void Reset(const CApp_WizardInstrument* scanner);

    static bool StoreCurrentSettings(CApp_WizardInstrument* scanner, const CString& path) {
        return WizardWorkingCopies::StoreCurrentSettings(scanner, path);
    }
    // The ".IPS" file with the bleach-light mask (see WizardWorkingCopies).
    bool ExecuteBleachLightSetting(CApp_WizardInstrument* scanner, const CString& path) {
        return WizardWorkingCopies::ExecuteSetting(scanner, path, GetBleachLightMask());
    }
    // Active channels by kind into a (1 to 10), b (100) and c (1000 to 1003); their sum, the outputs
    // untouched without a scanner.
    static LONG CountDetectors(const CApp_WizardInstrument* scanner, LONG& a, LONG& b, LONG& c);

    const CInstrumentSettingsMask& GetAcquireMask();
    const CInstrumentSettingsMask& GetBleachLightMask();
    const CInstrumentSettingsMask& GetZoomMask();

    CApp_ScannerSettings initSetting;
    CApp_ScannerSettings bleachSetting;
    bool bleachLinesStored = false;
    bool initSettingValid = false;
    bool flag = false;
    std::unique_ptr<CISASwitchROI> restoreRoiSwitch;
    std::unique_ptr<CISASwitchROI> bleachRoiSwitch;
    std::unique_ptr<CISAChangeGalvoZoom> restoreZoom;
    std::unique_ptr<CISAChangeGalvoZoom> bleachZoom;
    std::unique_ptr<CISAChangeFormat> restoreFormat;
    std::unique_ptr<CISAChangeFormat> bleachFormat;
    CLaserLineSettingArray imagingLines;
    CLaserLineSettingArray bleachLines;
    CLaserLineSettingArray darkLines;
    std::array<int32_t, 2> counts{};
    int32_t totalFrames = 0;
    // 0 new, 1 after the set-up step was entered, 2 after the bleach step was entered.
    int32_t wizardStage = 0;
    std::array<int32_t, kFrapPhaseCount> frames{};
    // 4 for "xyt", 5 for "xyzt".
    int32_t coordinateRank = 0;
    std::array<double, kFrapPhaseCount> intervals{};
    std::array<int32_t, kFrapPhaseCount> intervalMilliseconds{};
    bool allIntervalsEqual = false;
    bool firstThreeEqual = false;
    bool useRoiZoomIn = false;
    bool formatChangeJob = false;
    bool postBleachExtended = false;
    bool formatZoomInAtOpening = false;
    bool changeFormatOnBleaching = false;
    bool useFastAsCan = false;
    // The scanner's capabilities 3 (the fast zoom-in modes) and 12.
    bool fastCapability = false;
    bool capability12 = false;
    int32_t lastScanSpeed = 0;
    int32_t lastScanWidth = 0;
    int32_t lastScanHeight = 0;
    int32_t jobHandle = 0;
    std::unique_ptr<CROIs> bleachRois;
    std::unique_ptr<CROIs> savedRois;
    std::unique_ptr<CROI> firstBleachRoi;
    CString initSettingPath;
    CString bleachSettingPath;
    CString acquireSettingPath;
    CString backCaption{L"Back"};
    std::array<CString, 3> seriesNames;

private:
    std::unique_ptr<CInstrumentSettingsMask> m_acquireMask;
    std::unique_ptr<CInstrumentSettingsMask> m_bleachLightMask;
    std::unique_ptr<CInstrumentSettingsMask> m_zoomMask;
};
