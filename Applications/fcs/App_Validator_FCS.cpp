/*
 * Sets up the FCS wizard: it adds the shared parameters, creates the parameter and experiment
 * steps on top of them, and saves or loads the bleach points as XML. The ids gathered in
 * AddOwnParameters go to both steps, and the step ids from CreateStepValidators go into the step
 * tables, so these calls build on one another in that order. Points live in the persistent record,
 * which this class looks up once and does not own; without it the parameters are not added.
 */
#include "Applications/fcs/App_Validator_FCS.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/fcs/App_PersistentInformation_FCS.h"
#include "Applications/fcs/App_WizSubValidator_FCS_DoExperiment.h"
#include "Applications/fcs/App_WizSubValidator_FCS_Param.h"
#include "Applications/fcs/FcsPointFile.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/Path.h"
#include "platform/DialogHook.h"
#include "workspace/core/MessageBox.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const wchar_t* kSource = L"Applications/App_Validator_FCS";
constexpr const wchar_t* kFilter = L"XML-File (*.xml) | *.xml||";
constexpr UINT kInformationStyle = 0x41;
constexpr UINT kErrorStyle = 0x101;

// Registers the text with the message manager and throws the resulting error. Since it does not
// return, LoadPoints can go on after each check as if it had passed.
[[noreturn]] void ThrowLoadError(const wchar_t* reason, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
        CString(L"Loading of FCS bleach-file failed !\n") + reason, kSource, line));
}

// Null without a main manager. The cast relies on the description naming the same record type.
CApp_PersistentInformation_FCS* FindRecord() {
    const TCApp_PersistentInformationDecription<CApp_PersistentInformation_FCS> description;
    CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    return manager
               ? static_cast<CApp_PersistentInformation_FCS*>(manager->FindPersistentInformation(description))
               : nullptr;
}

// A new file goes into a folder of its own name beside it: D/run.XML becomes D/run/run.XML. Empty
// when that folder cannot be made.
CString PathForNewFile(const CString& chosen) {
    const CString folder =
        CLPath::GetDrive(chosen) + CLPath::GetDirectory(chosen) + CLPath::GetFileTitle(chosen);
    // The call also reports false for a folder that already exists, so its result is not used; the
    // test below decides whether the folder is there.
    std::error_code error;
    std::filesystem::create_directory(std::filesystem::path(folder.Str()), error);
    if (!std::filesystem::is_directory(std::filesystem::path(folder.Str()))) {
        ShowMessageBox(L"The folder " + folder.Str() + L" could not be made.", nullptr, kErrorStyle);
        return CString();
    }
    return folder + L"/" + CLPath::GetFileTitle(chosen) + CLPath::GetExtension(chosen);
}

} // namespace

CApp_Validator_FCS::CApp_Validator_FCS() : m_persistent(FindRecord()) {}

CApp_Validator_FCS::~CApp_Validator_FCS() = default;

// The points and settings are cleared and the record is told to skip storing, so that the
// parameter step does not put the old settings back when it ends.
bool CApp_Validator_FCS::Reset() {
    if (m_persistent)
        m_persistent->Reset(true);
    return CApp_Validator_Wizard::Reset();
}

bool CApp_Validator_FCS::AddOwnParameters() {
    CLSubject* s = GetSubject();
    if (!s || !m_persistent)
        return false;
    SFcsParamIds& p = m_fcsIds;
    p.bleachTimeCount = s->AddParamTyped(L"BleachTimeCount", int32_t(1));
    p.time = s->AddParamTyped(L"Time", 60.0);
    p.units = s->AddParamTyped(L"Units", CString(L"s"));
    p.viewerImageDescription = s->AddParamTyped(L"FCSViewerImageDescription", SImageDescription());
    p.viewerScanUpdate = s->AddParamTyped(L"FCSViewerScanUpdate", CLSubject(true));
    p.positionX = s->AddParamTyped(L"ROIPositionX", 0.5);
    p.positionY = s->AddParamTyped(L"ROIPositionY", 0.5);
    p.doCommand = s->AddParamTyped(L"DoCommand", int32_t(0));
    // Each entry pairs the address of an id field with its name, so the loop fills m_fcsIds
    // through the pointer. All twelve flags start as false.
    for (auto [id, name] : {std::pair{&p.fineCalib, L"FineCalib"},
                            {&p.startCalib, L"StartCalib"},
                            {&p.setCalib, L"SetCalib"},
                            {&p.resetCalib, L"ResetCalib"},
                            {&p.setMultiPoint, L"SetMultiPoint"},
                            {&p.addMultiPoint, L"AddMultiPoint"},
                            {&p.removeMultiPoint, L"RemoveMultiPoint"},
                            {&p.removeAllMultiPoint, L"RemoveAllMultiPoint"},
                            {&p.positionMultiPoint, L"PositionMultiPoint"},
                            {&p.saveMultiPoint, L"SaveMultiPoint"},
                            {&p.loadMultiPoint, L"LoadMultiPoint"},
                            {&p.updatePoints, L"UpdatePoints"}})
        *id = s->AddParamTyped(name, false);
    p.pointFrame = s->AddParamTyped(L"PointFrame", FcsPoints::CSBleachPointList());
    p.pointSelection = s->AddParamTyped(L"PointSelection", std::vector<int>());
    p.offsetX = s->AddParamTyped(L"ROIoffsetX", 0.0);
    p.offsetY = s->AddParamTyped(L"ROIoffsetY", 0.0);
    p.triggMsg = s->AddParamTyped(L"TriggMsg", false);
    p.imageFrame = s->AddParamTyped(L"ImageFrame", int32_t(1));
    p.snapshot = s->AddParamTyped(L"Snapshot", false);
    // Replaces the default centre of 0.5 with the measurement point kept in the record.
    s->SetValue(p.positionX, m_persistent->positionX);
    s->SetValue(p.positionY, m_persistent->positionY);
    Write(SWizardCommonIds::eNextText, CString(L"Start"));
    // Only the id added last is tested, and it stands for the whole set.
    return p.snapshot != 0;
}

// Both steps get the same ids and the same record, which is how the experiment finds what the
// parameter step left. An id of 0 from either one counts as failure.
bool CApp_Validator_FCS::CreateStepValidators() {
    m_paramStepId = AddStepValidator(
        std::make_unique<CApp_WizSubValidator_FCS_Param>(kParamPage, m_fcsIds, GetCommonIds(), m_persistent));
    m_experimentStepId = AddStepValidator(std::make_unique<CApp_WizSubValidator_FCS_DoExperiment>(
        kExperimentPage, m_fcsIds, GetCommonIds(), m_persistent));
    return m_paramStepId != 0 && m_experimentStepId != 0;
}

// Uses the ids set in CreateStepValidators, so it has to run after it. Parameters come first, then
// the experiment, and both are accessible.
bool CApp_Validator_FCS::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                         std::vector<uint32_t>& accessibleSteps) {
    stepOrder = {m_paramStepId, m_experimentStepId};
    accessibleSteps = stepOrder;
    return true;
}

// The frame chooses what GetViewerPointList returns: the points of that frame, or all of them for
// frame 0.
void CApp_Validator_FCS::SetCurrentFrame(int frame) {
    if (m_persistent)
        m_persistent->SetCurrentFrame(frame);
}

FcsPoints::CViewerPointList CApp_Validator_FCS::GetViewerPointList() const {
    return m_persistent ? m_persistent->GetViewerPointList() : FcsPoints::CViewerPointList();
}

// An existing file is overwritten where it is, and only a new one gets its own folder. Saving
// again to D/run/run.XML therefore does not create D/run/run/run.XML. The record must not be null;
// SavePoints checks that before calling.
void CApp_Validator_FCS::WritePoints(const CString& chosen) {
    const CString path = FileExists(chosen) ? chosen : PathForNewFile(chosen);
    // PathForNewFile has already told the user why there is no path.
    if (path.IsEmpty())
        return;
    CFcsPointFile file;
    for (const FcsPoints::SBleachPoint& point : m_persistent->GetPoints())
        file.WritePoint(point);
    if (!file.Save(path))
        ShowMessageBox(L"The point file " + path.Str() + L" could not be written.", nullptr, kErrorStyle);
}

void CApp_Validator_FCS::SavePoints() {
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = kFilter;
    options.defaultExtension = L"XML";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) == IDOK && m_persistent) {
        if (m_persistent->GetPoints().empty())
            ShowMessageBox(L"No valid multi point data available for saving the file", nullptr,
                           kInformationStyle);
        else if (!std::filesystem::path(chosen).is_absolute())
            ShowMessageBox(L"The point file needs a full path: " + chosen, nullptr, kErrorStyle);
        else
            WritePoints(CString(chosen.c_str()));
    }
    // Reached after a cancel, a refusal or a write alike, so the flag is down again and the next
    // press of the button is seen as a change.
    GetSubject()->SetValue(m_fcsIds.saveMultiPoint, false);
}

void CApp_Validator_FCS::LoadPoints() {
    platform::FileDialogOptions options;
    options.open = true;
    options.title = L"Open";
    options.filter = kFilter;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) == IDOK && m_persistent) {
        CFcsPointFile file;
        if (!file.Load(CString(chosen.c_str())))
            ThrowLoadError(L"Not a valid file !", __LINE__);
        // The buffer is a member and still holds the points of the previous load.
        m_loadBuffer.clear();
        if (!file.ReadPoints(m_loadBuffer))
            ThrowLoadError(L"At least one parameter-entry is wrong !", __LINE__);
        // The old list is dropped only after the whole file has been read without error. Both
        // checks above throw before this, so a bad file leaves the existing points in place.
        m_persistent->ClearPoints();
        for (const FcsPoints::SBleachPoint& point : m_loadBuffer)
            m_persistent->AppendPoint(point);
    }
    // Set after a cancel as well, when the list is simply unchanged.
    GetSubject()->SetValue(m_fcsIds.updatePoints, true);
    GetSubject()->SetValue(m_fcsIds.loadMultiPoint, false);
}
