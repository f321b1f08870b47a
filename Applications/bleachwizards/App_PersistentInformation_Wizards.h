#pragma once
// What the FLIP, FRAP-XT, FRET acceptor-bleach and FRET sensitized-emission wizards keep for the program
// run: their instrument settings with working copies in the user-settings folder, counts, durations,
// flags and regions. Each record starts reset; a reset deletes the working copies its wizard rebuilds
// and keeps what records the wizard's progress.

#include "Applications/bleachwizards/App_PersistentInformation_FRAP.h"

#include <array>
#include <memory>

class CApp_WizardInstrument;
class CISAChangeSeqHighAotf;

class CApp_PersistentInformation_FLIP : public CApp_PersistentInformation {
public:
    explicit CApp_PersistentInformation_FLIP(const CString& name);
    ~CApp_PersistentInformation_FLIP() override;
    void Reset();
    const CInstrumentSettingsMask& GetAcquireMask();
    const CInstrumentSettingsMask& GetBleachLightMask();
    static bool StoreCurrentSettings(CApp_WizardInstrument* instrument, const CString& path) {
        return WizardWorkingCopies::StoreCurrentSettings(instrument, path);
    }
    bool ExecuteBleachLightSetting(CApp_WizardInstrument* instrument, const CString& path) {
        return WizardWorkingCopies::ExecuteSetting(instrument, path, GetBleachLightMask());
    }

    CApp_ScannerSettings initSetting;
    CApp_ScannerSettings bleachSetting;
    bool bleachSettingValid = false;
    bool initSettingValid = false;
    CLaserLineSettingArray imagingLines;
    CLaserLineSettingArray bleachLines;
    CLaserLineSettingArray combinedLines;
    int32_t coordinateRank = 0;
    // 0 before step 1 was entered, then the last step reached.
    int32_t lastStepReached = 0;
    int32_t bleachFrames = 0;
    std::array<double, 5> periods{};
    bool formatZoomInAtOpening = false;
    bool formatChange = false;
    std::unique_ptr<CROIs> loadedRegions;
    std::unique_ptr<CROIs> bleachTimeRegions;
    std::unique_ptr<CROIs> committedRegions;
    CString initSettingPath;
    CString bleachSettingPath;
    CString preWizardSettingPath;
    CString preBleachImageName;
    CString bleachImageName;
    CString backCaption{L"Back"};
    int32_t commonLines = 0;
    // The time series given to the scanner and the millisecond part of the bleach period.
    int32_t seriesFrames = 0;
    int32_t bleachPeriodMilliseconds = 0;
    std::unique_ptr<CROI> firstLoadedRegion;
    // Switches ROI scanning on for the bleach frames.
    std::unique_ptr<CISASwitchROI> bleachRoiSwitch;

    double& BleachPeriod() { return periods[1]; }

private:
    std::unique_ptr<CInstrumentSettingsMask> m_acquireMask;
    std::unique_ptr<CInstrumentSettingsMask> m_bleachLightMask;
};

class CApp_PersistentInformation_FRAPXT : public CApp_PersistentInformation {
public:
    explicit CApp_PersistentInformation_FRAPXT(const CString& name);
    ~CApp_PersistentInformation_FRAPXT() override;
    void Reset();
    const CInstrumentSettingsMask& GetAcquireMask();
    // With the galvo zoom besides the light groups.
    const CInstrumentSettingsMask& GetBleachLightMask();
    static bool StoreCurrentSettings(CApp_WizardInstrument* instrument, const CString& path) {
        return WizardWorkingCopies::StoreCurrentSettings(instrument, path);
    }

    CApp_ScannerSettings initSetting;
    CApp_ScannerSettings bleachSetting;
    bool bleachSettingValid = false;
    bool initSettingValid = false;
    CLaserLineSettingArray imagingLines;
    CLaserLineSettingArray bleachLines;
    int32_t pageCount = 0;
    // Lines of pre-bleach, bleach and post-bleach.
    std::array<int32_t, 3> lines{};
    int32_t postBleachLineCopy = 0;
    std::array<int32_t, 3> pages{};
    int32_t coordinateRank = 0;
    // Pre-bleach, bleach, post-bleach and total, in seconds.
    std::array<double, 4> durations{};
    int32_t fitLinesToFormat = 0;
    bool formatZoomInAtOpening = false;
    int32_t zPosition = 2048;
    std::unique_ptr<CROIs> bleachRois;
    std::unique_ptr<CROIs> secondRois;
    CString initSettingPath;
    CString bleachSettingPath;
    CString backCaption{L"Back"};
    // The scanner's xt series as the steps found it, handed back when the wizard closes.
    int32_t seriesCount = 0;
    int32_t seriesLines = 0;
    // The AOTF values of the imaging and of the bleach lines, switched by the scan engine.
    std::unique_ptr<CISAChangeSeqHighAotf> imagingAction;
    std::unique_ptr<CISAChangeSeqHighAotf> bleachAction;
    std::unique_ptr<CROI> firstBleachRoi;
    bool zoomOutOnLeaving = false;

private:
    std::unique_ptr<CInstrumentSettingsMask> m_acquireMask;
    std::unique_ptr<CInstrumentSettingsMask> m_bleachLightMask;
};

class CApp_PersistentInformation_FRET : public CApp_PersistentInformation {
public:
    explicit CApp_PersistentInformation_FRET(const CString& name);
    ~CApp_PersistentInformation_FRET() override;
    // Deletes the regions of the lists first.
    void Reset();
    // The sequential methods: the bleach and bleach-measuring settings (regulated) or the donor and
    // acceptor settings, the first of them applied with the ROI-scan mask; false without an instrument.
    bool ApplyRegulatedSequence(CApp_WizardInstrument* instrument, bool regulated);
    // The active detection channels into the donor's or the acceptor's count; their total, 0 without an
    // instrument.
    int32_t CountDyeChannels(CApp_WizardInstrument* instrument, bool donor);

    // Every group but the detectors', the stack, the zoom and the reference correction.
    const CInstrumentSettingsMask& GetBleachSettingMask();
    const CInstrumentSettingsMask& GetRoiConfigurationMask();
    const CInstrumentSettingsMask& GetRoiScanMask();
    // The scanner's current groups with averaging, ROI configuration, zoom and format.
    const CInstrumentSettingsMask& GetBleachScanMask(const CApp_WizardInstrument& instrument);
    const CInstrumentSettingsMask& GetZoomMask();

    CApp_ScannerSettings entrySetting;
    CApp_ScannerSettings donorSetting;
    CApp_ScannerSettings acceptorSetting;
    CApp_ScannerSettings bleachSetting;
    CApp_ScannerSettings spareSetting;
    CApp_ScannerSettings bleachLaserSetting;
    CString sequentialMethodPath;
    CString bleachSequencePath;
    std::array<CString, 4> settingPaths; // donor, acceptor, bleach, bleach measuring
    int32_t frameAverage = 1;
    int32_t lineAverage = 1;
    int32_t sections = 1;
    int32_t bleachAverageNumber = 1;
    int32_t currentDye = 0;
    int32_t lastPageLeft = -1;
    int32_t lastPageEntered = 0;
    double intensityLevel = 0.5;
    // 2^bits - 1 of the scan, 255 without a scanner.
    int32_t maximumImageValue = 255;
    bool resetAveragesOnEntry = false;
    // What the set-up steps have kept; reset with the record.
    bool donorStored = false, acceptorStored = false, bleachStored = false, bleachLaserStored = false;
    bool regulator = false;
    // The bleach zooms in on its regions; the zoomed regions are then kept apart.
    bool zoomInBleach = false;
    // The scanner's format zoom-in when the wizard opened, and as the dye step recorded it on its first
    // entry; closing restores the recorded one.
    bool formatZoomInAtOpening = false;
    bool formatZoomInWasOn = false;
    int32_t donorChannelCount = 0, acceptorChannelCount = 0;
    // Frames of one dye scan and of the bleach, as the set-up steps leave them.
    int32_t dyeFrameProduct = 1, bleachFrameProduct = 1;
    std::unique_ptr<CROIs> bleachRois;
    std::unique_ptr<CROIs> bleachRoiCopy;
    std::unique_ptr<CROIs> zoomRois;
    // The laser-line copy of the first bleach region.
    std::unique_ptr<CROI> singleAotfRoi;

private:
    std::unique_ptr<CInstrumentSettingsMask> m_bleachSettingMask;
    std::unique_ptr<CInstrumentSettingsMask> m_roiConfigurationMask;
    std::unique_ptr<CInstrumentSettingsMask> m_roiScanMask;
    std::unique_ptr<CInstrumentSettingsMask> m_bleachScanMask;
    std::unique_ptr<CInstrumentSettingsMask> m_zoomMask;
};

class CApp_PersistentInformation_FRET_SEM : public CApp_PersistentInformation {
public:
    static constexpr int kRegionModes = 6;

    explicit CApp_PersistentInformation_FRET_SEM(const CString& name);
    ~CApp_PersistentInformation_FRET_SEM() override;
    void Reset();
    // The wizard's sequential-method file into the scanner, its methods first removed; false without an
    // instrument.
    bool LoadSequentialMethod(CApp_WizardInstrument* instrument);
    void ClearRegionLists();
    // Modes 1 to 6; null otherwise.
    CROIs* GetRegionList(int mode) const;
    // The active detection channels into the donor's or the acceptor's counts; the total, 0 without an
    // instrument.
    int32_t CountDyeChannels(CApp_WizardInstrument* instrument, bool donor);

    // The counts of the donor's and the acceptor's settings as last counted.
    struct SDyeChannels {
        int32_t channels = 0, detectors = 0, firstChannel = 0, transmitted = 0;
    };

    std::array<CApp_ScannerSettings, 3> settings; // entry, donor, acceptor
    CString sequentialMethodPath;
    int32_t currentDye = 0;
    int32_t calibrationMode = 0;
    double factorA = 0.0, factorB = 0.0, factorC = 0.0;
    double thresholdA = 0.0, thresholdB = 0.0, thresholdC = 0.0;
    bool filterBeforeCalculation = true;
    double factorEmission = 1.0, factorEfficiency = 1.0;
    double backgroundA = 0.0, backgroundB = 0.0, backgroundC = 0.0;
    int32_t maximumImageValue = 255;
    int32_t scanBitsAtOpening = 0;
    bool formatZoomInWasOn = false;
    // Donor with donor laser, acceptor with donor laser, acceptor with acceptor laser, both with donor laser.
    std::array<CString, 4> settingPaths;
    std::array<CString, 3> channelSets;
    std::array<std::array<double, 3>, 7> calibrationMeans{};
    SDyeChannels donorChannels, acceptorChannels;
    bool donorStored = false, acceptorStored = false;
    bool formatZoomInAtOpening = false;
    bool resetAveragesOnEntry = false;
    int32_t frameAverage = 1, lineAverage = 1, sections = 1;
    double zoom = 1.0;
    int32_t lastPageLeft = -1, lastPageEntered = 0;
    int32_t jobHandle = 0;

private:
    std::array<std::unique_ptr<CROIs>, kRegionModes> m_regionLists;
};
