/*
 * Runs the steps of a sensitized-emission FRET wizard: donor and acceptor settings, specimen
 * acquisitions, calibration scans and the final FRET series. The steps share one record with the
 * setting paths, the stored flags, the averaging and the correction factors, and they exchange
 * requests and results with the user interface through parameters addressed by id. Check and
 * IsNextAllowed work by polling: member flags remember what the last call saw, so that the start
 * or end of a scan is noticed once. The dye step leaves a two-part sequential scan behind, and the
 * series step loads the sequential method through the record and scans with the factors that its
 * CanEnter has computed.
 */
#include "Applications/bleachwizards/App_WizSubValidator_FRET_SEM.h"

#include "Applications/bleachwizards/FretConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"
#include "foundation/LErrorPtr.h"
#include "foundation/SystemUtilities.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/UiHooks.h"

#include <filesystem>

namespace {

using E = SFretSemParamIds;
using QuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;

constexpr const wchar_t* kNotForCalibration =
    L"Current image is not valid for calibration, please press the FRET Sequence button!";
constexpr const wchar_t* k4KFormat =
    L"Current scan-format 4K * 4K does not apply for 2 channels. \nThe Format is reduced to 2K * 2K.";
constexpr const wchar_t* kRecoverFactors =
    L"The factors a,b,c are not the factors which were calculated in the calibration step.\r\n"
    L"Do you want to recover these factors";
constexpr UINT kErrorStyle = 0x800;
constexpr UINT k4KStyle = 0x841;
constexpr UINT kYesNoWarningStyle = 0x24;
// The main frame's notices: the instrument-parameter window closes.
constexpr UINT kParameterPanelId = 35007, kParameterPanelClosedOnEntry = 35325, kParameterPanelClosed = 35312;
// The time period is set from the time-point count.
constexpr LONG kTimeFromCount = 3;
constexpr DWORD kCalibrationImageKind = 3;
// Only the focus knobs act while the FRET series is set up and scanned.
const std::vector<CString> kFocusKnobs{L"class CEvtH_ZDrive", L"class CEvtH_ZPosition"};
// The dye step writes this id to lastPageEntered and lastPageLeft, and its OnEnter compares the
// two to tell a return to the page from other entries.
enum ECalibrationPage : int32_t { eSemPageDyes = 1 };

// A working copy that does not exist (yet) or cannot be read leaves the record's setting as it is.
void LoadIfPresent(CApp_ScannerSettings& setting, const CString& path) {
    std::error_code error;
    // The error_code overload reports a file system failure as false instead of throwing, so an
    // unreadable path takes the same way out as a missing file.
    if (!std::filesystem::exists(std::filesystem::path(path.Str()), error))
        return;
    try {
        setting.Load(path);
    } catch (const CLErrorPtr&) {
        // The device layer logged it; the step goes on with what the record held.
    }
}

void NoticeFrame(UINT code) {
    if (CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
        manager->PostFrameNotice(kParameterPanelId, code);
}

} // namespace

// Resolves the parameter to a resource id and the id to a live quantification. The result is null
// when the parameter has no value, its id is 0, there is no manager or object, or the
// quantification holds another kind of calculation. Callers have to test it on each use.
CApp_QuantiCalculation_FRETSensitizedEmission* FindFretSemCalculation(const CLSubject& subject,
                                                                      uint32_t quantificationId) {
    QuantificationDescription description;
    CApp_QuantificationManager* manager = GetQuantificationManager();
    if (!subject.GetValue(quantificationId, description) || description.id == 0 || manager == nullptr)
        return nullptr;
    CApp_Quantification* quantification = manager->GetObject(description.id);
    return quantification ? dynamic_cast<CApp_QuantiCalculation_FRETSensitizedEmission*>(
                                quantification->GetCalculation())
                          : nullptr;
}

CApp_WizSubValidator_FRET_SEM::CApp_WizSubValidator_FRET_SEM(uint32_t uiId, const SFretSemParamIds& ids,
                                                             CApp_PersistentInformation_FRET_SEM& record)
    : TCApp_WizTableStep(uiId, ids), m_record(record) {}

// Accepts an image with a channel dimension of size 3 or 4. Two donor channels plus one acceptor
// channel, as the dye step demands, make 3; a plain two-channel image is turned down, and so is a
// missing scanner or image.
bool CApp_WizSubValidator_FRET_SEM::ActiveImageHasCalibrationChannels() const {
    const CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    CNDDimensionSingle channels;
    return image != nullptr && image->GetDimensionByKind(NDKind::Channel, channels) &&
           (channels.GetSize() == 3 || channels.GetSize() == 4);
}

bool CApp_WizSubValidator_FRET_SEM::RequireCalibrationImage() const {
    if (ActiveImageHasCalibrationChannels())
        return true;
    platform::ShowMessageBox(kNotForCalibration, std::wstring(), kErrorStyle);
    return false;
}

// The measurement id is read from the parameter at the moment of tagging, so a caller that wants a
// fresh id must write it first, as the calibration step does. The result is the name
// RenameActiveImage returned, or an empty string when there is no image.
CString CApp_WizSubValidator_FRET_SEM::NameAndTagActiveImage(const CString& base, DWORD kind) {
    if (!m_scanner || !m_scanner->HasActiveImage())
        return CString();
    const CString name = m_scanner->RenameActiveImage(base);
    m_scanner->TagActiveImage(L"FRET_Sensitized_Emission", Read<CString>(E::eCurrentMeasurementID), kind);
    return name;
}

// Donor and acceptor settings.

const CString& CApp_WizSubValidator_FRET_SEM_SetDonor::SettingPath(int32_t dye) const {
    // Slot 0 belongs to the donor and slot 2 to any other dye value. Slot 3 is used by OnLeave for
    // the donor part of the sequence.
    return m_record.settingPaths[dye == eDonor ? 0 : 2];
}

// Sends the dye's working copy to the instrument through a mask. The mask depends on full and on
// m_entered, so the same call can act differently before OnEnter has finished and after it.
void CApp_WizSubValidator_FRET_SEM_SetDonor::ApplyDyeSetting(int32_t dye, bool full) {
    WizardWorkingCopies::ExecuteSetting(m_scanner.get(), SettingPath(dye), m_mask.Get(full, m_entered));
}

// Stores what the instrument shows under the dye being left, then applies the dye being entered.
// That order matters: applying first would overwrite the settings that are to be kept. A dye
// without a stored setting is not applied, so the instrument stays as it was and those values
// become the new dye's starting point.
void CApp_WizSubValidator_FRET_SEM_SetDonor::SwitchDyeScanMode(int32_t dye) {
    m_record.currentDye = dye;
    Write(E::eCurDyeScanMode, dye);
    // The dye being left keeps what the instrument shows now.
    const int32_t left = dye == eDonor ? eAcceptor : eDonor;
    // A reference, so that a successful store below sets the flag in the record itself. A failed
    // store leaves an earlier true in place.
    bool& leftStored = left == eDonor ? m_record.donorStored : m_record.acceptorStored;
    if (WizardWorkingCopies::StoreCurrentSettings(m_scanner.get(), SettingPath(left)))
        leftStored = true;
    // Counted while the instrument still shows the dye being left; after ApplyDyeSetting the count
    // would describe the other dye.
    m_record.CountDyeChannels(m_scanner.get(), left == eDonor);
    if (dye == eDonor ? m_record.donorStored : m_record.acceptorStored)
        ApplyDyeSetting(dye, false);
}

// Takes the instrument out of whatever an earlier step left running: scan, sequential mode, region
// scan and quantification. Only then are the dye's settings and averaging put back.
bool CApp_WizSubValidator_FRET_SEM_SetDonor::OnEnter() {
    Write(E::eIsOfflineMode, false);
    StopRunningScan();
    if (m_scanner) {
        if (m_scanner->IsSequentialScan())
            m_scanner->EnableSequentialScan(false);
        LONG width = 0, height = 0;
        m_scanner->GetScanFormat(width, height);
        // Only the width is tested, but both sides are set: 4096 by 4096, like 4096 by 1024,
        // becomes 2048 by 2048.
        if (width == 4096) {
            platform::ShowMessageBox(k4KFormat, std::wstring(), k4KStyle);
            m_scanner->SetScanSize(2048, 2048);
        }
        m_scanner->EnableRoiScan(false);
        m_scanner->EndQuantification();
    }
    // A one-time request: the flag is cleared as it is honoured. It has to come before
    // ApplyDyeAveraging below, which works from the record.
    if (m_record.resetAveragesOnEntry) {
        m_record.resetAveragesOnEntry = false;
        m_record.frameAverage = m_record.lineAverage = m_record.sections = 1;
    }
    // OnEnter and OnLeave write the same id to these fields, so they match when the page is
    // entered again after being left. The current dye is then shown again. Otherwise the format
    // zoom-in is remembered and switched off.
    if (m_record.lastPageEntered == m_record.lastPageLeft) {
        if (m_record.currentDye == eDonor ? m_record.donorStored : m_record.acceptorStored)
            ApplyDyeSetting(m_record.currentDye, false);
        ApplyDyeAveraging(m_record);
    } else {
        // Read before the call below switches it off, because afterwards the instrument would
        // report false. A true from the wizard's opening also counts.
        m_record.formatZoomInWasOn =
            m_record.formatZoomInAtOpening || (m_scanner && m_scanner->IsChangeFormatZoomInEnabled());
        if (m_scanner && m_scanner->IsChangeFormatZoomInEnabled())
            m_scanner->SetChangeFormatZoomIn(false);
    }
    m_record.lastPageEntered = eSemPageDyes;
    // Set only after the settings above have been applied, so those calls get the mask for a step
    // not yet entered. OnLeave clears it after its own last apply.
    m_entered = true;
    LoadIfPresent(m_record.settings[2], SettingPath(eAcceptor));
    NoticeFrame(kParameterPanelClosedOnEntry);
    return true;
}

// Follows the dye chosen in the user interface. Values outside 0 to 2 count as the donor: a 3
// while the acceptor is current switches back to the donor, and the switch also corrects the
// parameter.
void CApp_WizSubValidator_FRET_SEM_SetDonor::Check() {
    int32_t dye = Read<int32_t>(E::eCurDyeScanMode);
    if (dye < 0 || dye > 2)
        dye = eDonor;
    if (dye != m_record.currentDye)
        SwitchDyeScanMode(dye);
    if (Read<int32_t>(E::eDoLoadSaveConfig) == 1)
        Write(E::eDoLoadSaveConfig, int32_t(0));
    Write(E::eEnableConfigDialog, !IsScanRunning());
}

bool CApp_WizSubValidator_FRET_SEM_SetDonor::IsNextAllowed() {
    return !IsScanRunning();
}

// Lets the user go on only with exactly two donor channels and one acceptor channel whose first
// channels differ. Only the dye on the instrument is recounted; the other dye's counts come from
// the last switch or load. Offline mode skips all of this.
bool CApp_WizSubValidator_FRET_SEM_SetDonor::CanLeaveForward() {
    if (Read<bool>(E::eIsOfflineMode))
        return true;
    bool ok = m_record.donorStored && m_record.acceptorStored;
    if (m_record.currentDye == eDonor) {
        m_record.CountDyeChannels(m_scanner.get(), true);
        if (!m_record.acceptorStored)
            return Refuse(L"__Wizard_Error_NoDonorSettings");
    } else {
        m_record.CountDyeChannels(m_scanner.get(), false);
        // The acceptor's settings are stored on leaving.
        if (m_record.currentDye == eAcceptor && !m_record.acceptorStored)
            ok = true;
    }
    const auto& donor = m_record.donorChannels;
    const auto& acceptor = m_record.acceptorChannels;
    if (donor.channels > 2)
        return Refuse(L"__Wizard_Error_ToMuchDonorChannels");
    if (donor.channels == 1)
        return Refuse(L"__Wizard_Error_LessDonorChannels");
    if (donor.channels == 0)
        return Refuse(L"__Wizard_Error_NoDonorChannels");
    if (acceptor.channels > 1)
        return Refuse(L"__Wizard_Error_FRETSE_ToMuchAcceptorChannels");
    if (acceptor.channels == 0)
        return Refuse(L"__Wizard_Error_NoAcceptorChannels");
    if (donor.firstChannel == acceptor.firstChannel)
        return Refuse(L"__Wizard_Error_SameChannels");
    if (donor.transmitted > 1 && acceptor.transmitted > 1)
        return Refuse(L"__Wizard_Error_TransChannel");
    if (!m_scanner || !m_scanner->HasImageViewer())
        return Refuse(L"__Wizard_Error_NoViewer");
    return ok;
}

// Builds the two-part sequence from the dye settings. It stores both dyes first, then applies each
// one with the full mask and writes the files the sequence uses, so the scan engine gets settings
// the instrument has actually taken on.
bool CApp_WizSubValidator_FRET_SEM_SetDonor::OnLeave(bool /*forward*/) {
    m_record.lastPageLeft = eSemPageDyes;
    StopRunningScan();
    const platform::WaitCursor wait;
    // Kept before the dyes are switched below. The acquisition step sets this zoom again when
    // eApplyZoom is raised.
    if (m_scanner)
        m_record.zoom = double(m_scanner->GetZoom());
    KeepDyeAveraging(m_record);
    // Both settings stored, the current dye's shown again.
    const int32_t dye = m_record.currentDye == eDonor ? eDonor : eAcceptor;
    // The first switch stores the current dye and the second stores the other one. With the donor
    // current, going to the acceptor writes slot 0, and coming back writes slot 2 and shows the
    // donor again. Both calls are needed even though the dye ends where it began.
    SwitchDyeScanMode(dye == eDonor ? eAcceptor : eDonor);
    SwitchDyeScanMode(dye);
    LoadIfPresent(m_record.settings[1], SettingPath(eDonor));
    LoadIfPresent(m_record.settings[2], SettingPath(eAcceptor));
    CApp_WizardInstrument* scanner = m_scanner.get();
    // The donor part gets a file of its own, so what the full mask produces does not replace the
    // donor's working copy in slot 0. The acceptor's part is written back to slot 2.
    const CString& sequenceStep = m_record.settingPaths[3];
    // The dye already on the instrument is stored first, which saves applying it again. With the
    // donor current the order is store donor, apply acceptor, store acceptor; otherwise it is the
    // reverse.
    if (dye == eDonor) {
        Write(E::eCurDyeScanMode, int32_t(eDonor));
        WizardWorkingCopies::StoreCurrentSettings(scanner, sequenceStep);
        ApplyDyeSetting(eAcceptor, true);
        WizardWorkingCopies::StoreCurrentSettings(scanner, SettingPath(eAcceptor));
    } else {
        WizardWorkingCopies::StoreCurrentSettings(scanner, SettingPath(eAcceptor));
        ApplyDyeSetting(eDonor, true);
        WizardWorkingCopies::StoreCurrentSettings(scanner, sequenceStep);
    }
    if (scanner) {
        scanner->EnableSequentialScan(true);
        // Old methods are removed first, or the sequence would grow with each pass through this
        // page. The donor part is added before the acceptor part.
        scanner->RemoveAllSequentialMethods();
        scanner->AddSequentialMethod(sequenceStep);
        scanner->AddSequentialMethod(SettingPath(eAcceptor));
        scanner->SetSequentialScanMode(0);
    }
    m_entered = false;
    NoticeFrame(kParameterPanelClosed);
    return true;
}

// Reads the two setting file names from the configuration and looks for the files in its folder.
// Each is loaded and saved over the dye's working copy. Returns false as soon as a name, path,
// load or save fails.
bool CApp_WizSubValidator_FRET_SEM_SetDonor::LoadConfiguration(const CString& path) {
    namespace A = FretConfigurationAttributes;
    const platform::WaitCursor wait;
    CWizardConfigurationFile file(A::kRoot);
    std::array<CString, 2> names, paths;
    if (!file.Load(path, A::kRoot) || !file.GetAttribute(A::kFiles[A::eDonor], names[0]) ||
        !file.GetAttribute(A::kFiles[A::eAcceptor], names[1]))
        return false;
    const CString folder = CWizardConfigurationFile::FolderOf(path);
    // A failing setting stops the later one.
    for (int32_t dye : {eDonor, eAcceptor}) {
        // Slot 0 of settings is not a dye's, hence the shift by one: the donor at dye 0 uses slot
        // 1 and the acceptor at dye 1 uses slot 2.
        CApp_ScannerSettings& setting = m_record.settings[size_t(dye + 1)];
        if (!CWizardConfigurationFile::CompanionPath(folder, names[size_t(dye)], paths[size_t(dye)]) ||
            !setting.Load(paths[size_t(dye)]) || !setting.Save(SettingPath(dye), false))
            return false;
        (dye == eDonor ? m_record.donorStored : m_record.acceptorStored) = true;
        m_record.CountDyeChannels(m_scanner.get(), dye == eDonor);
    }
    const int32_t current = m_record.currentDye == eDonor ? eDonor : eAcceptor;
    const int32_t other = current == eDonor ? eAcceptor : eDonor;
    // The channel count is taken from the scanner, so each dye is applied before it is counted.
    // The current dye comes last and therefore stays on the instrument.
    ApplyDyeSetting(other, true);
    m_record.CountDyeChannels(m_scanner.get(), other == eDonor);
    ApplyDyeSetting(current, true);
    m_record.CountDyeChannels(m_scanner.get(), current == eDonor);
    return true;
}

// Specimen acquisitions.

bool CApp_WizSubValidator_FRET_SEM_Acquisition::OnEnter() {
    if (!m_scanner)
        return true;
    // The count is kept for OnLeave. A series, say 10 time points, is cut to 1 for the specimen
    // images, while a count of 1 or less is left alone.
    SYSTEMTIME period{}, unit{};
    m_scanner->GetTimePeriod(period, m_savedTimePoints, unit);
    if (m_savedTimePoints > 1) {
        LONG one = 1;
        m_scanner->SetTimePeriod(period, one, unit, kTimeFromCount);
    }
    return true;
}

bool CApp_WizSubValidator_FRET_SEM_Acquisition::OnLeave(bool /*forward*/) {
    if (m_scanner && m_savedTimePoints > 1) {
        SYSTEMTIME period{}, unit{};
        LONG current = 0;
        // Period and unit are read again so that changes made on this page survive; only the
        // time-point count goes back to the saved one.
        m_scanner->GetTimePeriod(period, current, unit);
        m_scanner->SetTimePeriod(period, m_savedTimePoints, unit, kTimeFromCount);
    }
    return true;
}

void CApp_WizSubValidator_FRET_SEM_Acquisition::Check() {
    // The dyes' zoom back after zooming in on the specimen.
    if (Read<bool>(E::eApplyZoom)) {
        if (m_scanner)
            m_scanner->SetZoom(LONG(m_record.zoom));
        Write(E::eApplyZoom, false);
    }
    static constexpr const wchar_t* kSpecimens[3] = {L"FRET_Specimen", L"Donor_Specimen",
                                                     L"Acceptor_Specimen"};
    const int32_t specimen = Read<int32_t>(E::eSpecimenType, -1);
    if (specimen >= 0 && specimen <= 2)
        m_specimenName = kSpecimens[specimen];
    // m_started blocks a second start while the request is still raised and the engine is not yet
    // seen running. IsNextAllowed clears both flags once the scan has ended.
    if (Read<bool>(E::eAcquireFRET) && !m_started && !m_seenRunning && m_scanner &&
        m_scanner->CanStartSeriesScan()) {
        m_started = true;
        m_scanner->StartSeriesScan();
    }
}

// Besides answering, this call finishes the acquisition. The scan must first be seen running and
// then stopped, so the gap between request and actual start is not taken for the end. The request
// is then withdrawn and the image named after the specimen.
bool CApp_WizSubValidator_FRET_SEM_Acquisition::IsNextAllowed() {
    if (Read<bool>(E::eAcquireFRET)) {
        if (IsScanRunning())
            m_seenRunning = true;
        else if (m_seenRunning) {
            m_seenRunning = m_started = false;
            Write(E::eAcquireFRET, false);
            if (m_scanner)
                m_scanner->RenameActiveImage(m_specimenName);
        }
    }
    return !IsScanRunning();
}

bool CApp_WizSubValidator_FRET_SEM_Acquisition::CanLeaveForward() {
    return RequireCalibrationImage() && !IsWaitingForScan();
}

// Calibration measurements.

CApp_WizSubValidator_FRET_SEM_Calibrate::~CApp_WizSubValidator_FRET_SEM_Calibrate() {
    // A null list lifts the restriction on the instrument's knobs, so none outlives the step.
    if (m_scanner)
        m_scanner->RestrictKnobs(nullptr);
}

bool CApp_WizSubValidator_FRET_SEM_Calibrate::OnEnter() {
    if (m_scanner)
        m_scanner->EnableRoiScan(false);
    return true;
}

void CApp_WizSubValidator_FRET_SEM_Calibrate::Check() {
    const int32_t calibration = Read<int32_t>(E::eCalibScanMode, -1);
    // The scan mode counts from 0 and the quantification mode from 1: scan mode 0 writes 1 and 4
    // writes 5. Other values, including the default -1, leave the mode unchanged.
    if (calibration >= 0 && calibration <= 4)
        Write(E::eQuantificationMode, EFRETSemQuantificationMode(calibration + 1));
    // Every finished calibration scan is a measurement of its own.
    if (IsScanRunning()) {
        m_seenRunning = true;
    } else if (m_seenRunning) {
        m_seenRunning = false;
        CString id;
        CreateUniqueID(id);
        // Must precede the tagging, which reads the id back from this parameter; otherwise the
        // image would carry the previous measurement's id.
        Write(E::eCurrentMeasurementID, id);
        NameAndTagActiveImage(L"FRET_SE_Calib", kCalibrationImageKind);
    }
}

bool CApp_WizSubValidator_FRET_SEM_Calibrate::OnLeave(bool /*forward*/) {
    m_record.lastPageLeft = eSemPageDyes;
    StopRunningScan();
    if (m_scanner && m_scanner->IsSequentialScan())
        m_scanner->EnableSequentialScan(false);
    return true;
}

bool CApp_WizSubValidator_FRET_SEM_Calibrate::IsNextAllowed() {
    return !IsScanRunning();
}

// The FRET series.

CApp_WizSubValidator_FRET_SEM_Calc::CApp_WizSubValidator_FRET_SEM_Calc(
    uint32_t uiId, const SFretSemParamIds& ids, CApp_PersistentInformation_FRET_SEM& record)
    : CApp_WizSubValidator_FRET_SEM(uiId, ids, record) {
    if (m_scanner)
        m_scanner->PrepareScanJob(m_record.jobHandle, kJobName);
}

// Stops the series, then puts back the time period saved in OnEnter, but only while the scan mode
// is still the xyt that OnEnter set. In another mode the saved values would not belong to what is
// set there.
CApp_WizSubValidator_FRET_SEM_Calc::~CApp_WizSubValidator_FRET_SEM_Calc() {
    StopAcquisition();
    if (m_scanner && m_timeSaved && m_scanner->GetScanMode() == L"xyt")
        m_scanner->SetTimePeriod(m_savedPeriod, m_savedTimePoints, m_savedUnit, kTimeFromCount);
    if (m_scanner)
        m_scanner->RestrictKnobs(nullptr);
}

CApp_QuantiCalculation_FRETSensitizedEmission* CApp_WizSubValidator_FRET_SEM_Calc::Calculation() const {
    return GetSubject() ? FindFretSemCalculation(*GetSubject(), m_ids[E::eQuantificationDescription])
                        : nullptr;
}

// Computes the factors straight into the record and copies them to the parameters.
// StartAcquisition later compares the two, so the record keeps the calibrated values while the
// user edits the parameters. If the calculation fails, the user may still go on, with manual
// correction switched on and whatever the record then holds.
bool CApp_WizSubValidator_FRET_SEM_Calc::CanEnter() {
    CApp_QuantiCalculation_FRETSensitizedEmission* calculation = Calculation();
    if (calculation == nullptr)
        return false;
    CApp_PersistentInformation_FRET_SEM& r = m_record;
    if (!calculation->ComputeCorrectionFactors(r.factorA, r.factorB, r.factorC, r.backgroundA, r.backgroundB,
                                               r.backgroundC)) {
        Write(E::eManualCorrection, true);
        if (!AskWarning(L"__FRETSem_Cannot_Calculate"))
            return false;
    }
    const std::array<double, 6> values{r.factorA,     r.factorB,     r.factorC,
                                       r.backgroundA, r.backgroundB, r.backgroundC};
    for (size_t index = 0; index < 3; ++index) {
        // The three factor ids are consecutive, and so are the background ids: index 1 writes
        // factor B from values[1] and background B from values[4].
        Write(E::eFactorA + index, values[index]);
        Write(E::eBackground_A + index, values[3 + index]);
    }
    return true;
}

bool CApp_WizSubValidator_FRET_SEM_Calc::OnEnter() {
    Write(E::eQuantificationMode, eFRET);
    Write(E::eCurrentMeasurementID, CString());
    if (m_scanner) {
        m_record.LoadSequentialMethod(m_scanner.get());
        m_scanner->SetSequentialScanMode(0);
        ApplyDyeAveraging(m_record);
        m_scanner->EnableSequentialScan(true);
        // Saved before the series changes the time points. m_timeSaved tells the destructor that
        // there is something to restore.
        m_scanner->GetTimePeriod(m_savedPeriod, m_savedTimePoints, m_savedUnit);
        m_timeSaved = true;
        m_scanner->SetScanMode(L"xyt");
    }
    Write(E::eScanAndCalc, false);
    m_lastScanAndCalc = false;
    if (m_scanner)
        m_scanner->RestrictKnobs(&kFocusKnobs);
    m_imageInputs.Init(
        GetSubject(), {m_ids[E::eFactorA], m_ids[E::eFactorA + 1], m_ids[E::eFactorA + 2],
                       m_ids[E::eViewerImageDescription], m_ids[E::eScanAndCalc], m_ids[E::eThreshold_A],
                       m_ids[E::eThreshold_A + 1], m_ids[E::eThreshold_A + 2], m_ids[E::eFactorEfficency],
                       m_ids[E::eFactorEmission], m_ids[E::eFilterBeforCalc], m_ids[E::eViewerCoorPosition]});
    std::vector<uint32_t> changed;
    // The result is dropped on purpose: this first collection sets the baseline, and Check works
    // with what is collected later.
    m_imageInputs.CollectChangedIDs(changed);
    Write(E::eShowFRETViewer, true);
    return true;
}

// Starts or stops the series when the request changes, then follows the scan to its end. While a
// scan is still running after the request was withdrawn, neither branch ends the acquisition; a
// later call does so once the engine is idle.
void CApp_WizSubValidator_FRET_SEM_Calc::Check() {
    const bool scanAndCalc = Read<bool>(E::eScanAndCalc);
    if (scanAndCalc != m_lastScanAndCalc) {
        // Updated before the call below, because a refused start resets it to false; setting it
        // afterwards would undo that.
        m_lastScanAndCalc = scanAndCalc;
        if (scanAndCalc)
            StartAcquisition();
        else
            StopAcquisition();
    }
    // The parameter is read again instead of using the local copy, since StartAcquisition and
    // StopAcquisition may just have changed it.
    if (Read<bool>(E::eScanAndCalc) && IsScanRunning()) {
        m_seenRunning = true;
    } else if (!IsScanRunning()) {
        if (Read<bool>(E::eScanAndCalc) && m_seenRunning) {
            Write(E::eScanAndCalc, false);
            // Reset together with the parameter, so the next call sees no change and does not call
            // StopAcquisition for a scan that has already ended.
            m_lastScanAndCalc = m_seenRunning = false;
        }
        if (!Read<bool>(E::eScanAndCalc)) {
            Write(E::eShowFRETViewer, true);
            m_acquiring = false;
        }
    }
    if (Read<bool>(E::eScanAndCalc) || m_seenRunning)
        Write(E::eManualCorrection, false);
    if (CApp_QuantiCalculation_FRETSensitizedEmission* calculation = Calculation())
        calculation->SetFrameByFrame(m_acquiring);
    std::vector<uint32_t> changed;
    // The changes are collected first in the condition, so they are used up even when nothing is
    // being acquired. Otherwise old edits would clear the result images at the start of the next
    // series.
    if (m_imageInputs.CollectChangedIDs(changed) && !changed.empty() && m_acquiring) {
        Write(E::eViewerImageDescription_Eff, SImageDescription());
        Write(E::eViewerImageDescription_Sens, SImageDescription());
    }
}

// Reads the factors and backgrounds from the parameters, so StartAcquisition must have settled
// them before. It uses m_scanner without a test; the caller makes sure there is one.
void CApp_WizSubValidator_FRET_SEM_Calc::HandJobTheRecords(const CString& measurementId) {
    CApp_WizardInstrument::SScanJobRecords records;
    for (size_t index = 0; index < 3; ++index) {
        records.values[index] = Read<double>(E::eFactorA + index);
        records.values[3 + index] = Read<double>(E::eBackground_A + index);
    }
    // ImageNumber stands first and gets no value here; the six names after it follow the order of
    // values, from factor A at index 0 to background C at index 5.
    records.valueNames = {L"ImageNumber", L"FactorA",     L"FactorB",    L"FactorC",
                          L"BackgroundA", L"BackgroundB", L"BackgroundC"};
    records.kind = L"FRET_Sensitized_Emission";
    records.measurementId = measurementId;
    records.role = 1;
    m_scanner->SetScanJobRecords(m_record.jobHandle, records);
}

void CApp_WizSubValidator_FRET_SEM_Calc::StartAcquisition() {
    const std::array<double, 3> calibrated{m_record.factorA, m_record.factorB, m_record.factorC};
    bool changed = false;
    // An exact comparison works because CanEnter wrote these same doubles; any difference means
    // the parameter was changed since. Answering no keeps the changed factors, whereas the
    // backgrounds below are reset in either case.
    for (size_t index = 0; index < 3; ++index)
        changed = changed || Read<double>(E::eFactorA + index) != calibrated[index];
    if (changed &&
        platform::ShowMessageBox(kRecoverFactors, L"Calibrated Factors", kYesNoWarningStyle) == IDYES)
        for (size_t index = 0; index < 3; ++index)
            Write(E::eFactorA + index, calibrated[index]);
    const std::array<double, 3> backgrounds{m_record.backgroundA, m_record.backgroundB, m_record.backgroundC};
    for (size_t index = 0; index < 3; ++index)
        Write(E::eBackground_A + index, backgrounds[index]);
    CString id;
    CreateUniqueID(id);
    Write(E::eShowFRETViewer, false);
    Write(E::eShowChartView, true);
    if (m_scanner) {
        HandJobTheRecords(id);
        SYSTEMTIME period{}, unit{};
        LONG points = 0;
        m_scanner->GetTimePeriod(period, points, unit);
        // A series needs at least two time points, so 0 or 1 is replaced by kSeriesTimePoints,
        // while a count of 2 or more is kept.
        if (points < 2)
            points = kSeriesTimePoints;
        if (points != m_lastTimePointsSet) {
            m_scanner->SetTimePeriod(period, points, unit, kTimeFromCount);
            m_lastTimePointsSet = points;
        }
    }
    // Cleared before the start, so that a scan seen earlier cannot make Check end the new series
    // before the engine has begun it.
    m_seenRunning = false;
    // A series the engine refuses leaves nothing running: the request is withdrawn and the refusal shown.
    if (!m_scanner || !m_scanner->StartSeriesScan()) {
        Write(E::eScanAndCalc, false);
        m_lastScanAndCalc = false;
        ShowWarning(L"__Wizard_Error_ScanNotStarted");
        return;
    }
    m_acquiring = true;
    // The scan job already holds this id, but the parameter gets it only once the series has
    // started, so a refused start leaves the previous value.
    Write(E::eCurrentMeasurementID, id);
}

// Also called from the destructor, where the subject may be gone, hence the test before writing.
// m_acquiring is left to Check, or to OnLeave when the page closes.
void CApp_WizSubValidator_FRET_SEM_Calc::StopAcquisition() {
    StopRunningScan();
    m_seenRunning = false;
    if (GetSubject())
        Write(E::eScanAndCalc, false);
}

bool CApp_WizSubValidator_FRET_SEM_Calc::CanLeaveForward() {
    StopAcquisition();
    return !IsWaitingForScan();
}

// Clears the acquisition state itself instead of waiting for Check, takes the calculation out of
// frame-by-frame mode and empties both result images. The knobs are released here as well as in
// the destructor, which covers a step destroyed without being left.
bool CApp_WizSubValidator_FRET_SEM_Calc::OnLeave(bool /*forward*/) {
    StopAcquisition();
    m_acquiring = false;
    if (CApp_QuantiCalculation_FRETSensitizedEmission* calculation = Calculation())
        calculation->SetFrameByFrame(false);
    Write(E::eShowChartView, false);
    Write(E::eFRETImageDialogOn, false);
    Write(E::eViewerImageDescription_Eff, SImageDescription());
    Write(E::eViewerImageDescription_Sens, SImageDescription());
    m_lastScanAndCalc = false;
    if (m_scanner)
        m_scanner->RestrictKnobs(nullptr);
    Write(E::eCurrentMeasurementID, CString());
    return true;
}
