/*
 * Carries out the automation calls on the event manager, which holds the knob assignments, and
 * writes each displayed knob's name and value to the control panel box. Device messages drive the
 * display: a change of virtual or real access rewrites both lines of a knob, while a hardware
 * value message rewrites a value only if it may have changed. Initialize subscribes to these
 * messages and DeInitialize or the destructor ends that. Loading, saving and setting run while the
 * event manager is paused, and loading or setting then publishes
 * TM_APP_PanelBoxConfigurationChanged so that listeners can follow.
 */
#include "automation/hardware/ModelPanelbox.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/EventManagerFace.h"
#include "automation/core/UserEnvironment.h"
#include "automation/hardware/HardwareModelMessages.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/XYZStage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "foundation/Path.h"
#include "jobs/ModelScanner.h"
#include "platform/com/Bstr.h"

#include <typeinfo>

IMPLEMENT_DYNAMIC(CModelPanelbox, CModel)

namespace {

constexpr const wchar_t* kSource = L"ModelPanelbox";

// The device messages after which the shown values are refreshed.
const std::type_info* const kValueMessages[] = {
    &typeid(TM_HW_DetectionUnit),    &typeid(TM_HW_Phase),         &typeid(TM_HW_Pinhole),
    &typeid(TM_HW_ActuatorPosition), &typeid(TM_HW_StagePosition), &typeid(TM_HW_Rotator),
};

// The caller passes its own line number, so the error points to the failed check and not to this
// helper.
[[noreturn]] void ThrowGeneric(const wchar_t* text, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

// "/a/b" becomes "/a/b/" and "/a/b/" stays as it is. GetActualAssignmentName relies on this single
// form when it compares folders as text.
CString WithSeparator(const CString& folder) {
    return folder.Right(1) == L"/" ? folder : folder + L"/";
}

CString Text(BSTR text) {
    return CString(platform::BstrToWide(text).c_str());
}

} // namespace

CModelPanelbox::CModelPanelbox() {
    // A value within its range gives 0 to 100 percent, so -1.0 differs from it and the first
    // refresh writes the value.
    m_shownValues.fill(-1.0);
}

CModelPanelbox::~CModelPanelbox() {
    SubscribeAll(false);
}

void CModelPanelbox::SubscribeAll(bool subscribe) {
    // The flag makes repeated calls harmless: a second Initialize adds no second subscription, and
    // the destructor does nothing after DeInitialize.
    if (subscribe == m_bSubscribed)
        return;
    for (const std::type_info* type : kValueMessages)
        subscribe ? Subscribe(*type, kSubscribeDecoupled) : Unsubscribe(*type);
    // Kept out of kValueMessages because OnMessage answers it with the full refresh, not the value
    // refresh.
    const std::type_info& virtualReal = typeid(TM_App_VirtualRealAccessChanged);
    subscribe ? Subscribe(virtualReal, kSubscribeDecoupled) : Unsubscribe(virtualReal);
    m_bSubscribed = subscribe;
}

void CModelPanelbox::Initialize() {
    // Only a CPanelBoxEx has the display written here, so a system with just the plain panel box
    // subscribes to nothing.
    if (GetPanelBoxEx())
        SubscribeAll(true);
}

void CModelPanelbox::DeInitialize() {
    SubscribeAll(false);
}

bool CModelPanelbox::IsInitialized() const {
    return AreAllHardwareDevicesInitialized();
}

void CModelPanelbox::OnMessage(CLSubscriptive* message) {
    // typeid of the dereferenced pointer gives the message's real class. The match is exact, so a
    // class derived from one of the listed messages would be ignored.
    if (typeid(*message) == typeid(TM_App_VirtualRealAccessChanged)) {
        UpdateDisplay();
        return;
    }
    for (const std::type_info* type : kValueMessages)
        if (typeid(*message) == *type) {
            UpdateDisplayValues();
            return;
        }
}

// Either kind of box counts here, whereas HasDisplayPanelBox asks for the one with the display.
bool CModelPanelbox::HasPanelBox() const {
    return GetPanelBox() || GetPanelBoxEx();
}

bool CModelPanelbox::HasDisplayPanelBox() const {
    return GetPanelBoxEx() != nullptr;
}

// Setting 1 selects level 1 and every other number selects level 2. SetDisplaySetting follows the
// same rule.
LONG CModelPanelbox::DisplaySetting(LONG setting, Setting which) const {
    const CPanelBoxEx* panelBox = GetPanelBoxEx();
    if (!panelBox)
        return 0;
    const bool first = setting == 1;
    switch (which) {
    case Setting::min:
        return first ? panelBox->GetLevel1Min() : panelBox->GetLevel2Min();
    case Setting::max:
        return first ? panelBox->GetLevel1Max() : panelBox->GetLevel2Max();
    case Setting::value:
        // Leaves the switch for the return below, which reads the current level.
        break;
    }
    return first ? panelBox->GetLevel1() : panelBox->GetLevel2();
}

LONG CModelPanelbox::SetDisplaySetting(LONG setting, LONG value) {
    CPanelBoxEx* panelBox = GetPanelBoxEx();
    if (!panelBox)
        return 0;
    return setting == 1 ? panelBox->SetLevel1(value) : panelBox->SetLevel2(value);
}

// With a range of 200 to 1000 and a current value of 400, the percentage is 200 * 100 / 800 = 25,
// shown as "25.0" before the unit. Without a usable range, percent comes back empty, which tells
// RefreshDisplay that it has nothing to compare.
CString CModelPanelbox::ValueLine(const SKnobInfo& info, std::optional<double>& percent) {
    CString value = info.valueText;
    percent.reset();
    // The percentage counts from the range's minimum; an empty range keeps the handler's own text.
    if (info.rangeValid && info.rangeMax != info.rangeMin) {
        // Both differences become double before the division, so fractions of a percent survive.
        percent = double(info.current - info.rangeMin) * 100.0 / double(info.rangeMax - info.rangeMin);
        // Only the text is rounded. The caller compares the unrounded percentage, so a step from
        // 25.01 to 25.02 still counts as a change.
        value.Format(L"%.1f ", *percent);
    }
    return value + L" " + info.unitText;
}

void CModelPanelbox::RefreshDisplay(bool nameLines) {
    CPanelBoxEx* panelBox = GetPanelBoxEx();
    CEventManagerFace* manager = CEventManagerFace::Get();
    // A refresh skipped here leaves m_shownValues untouched, so the next one still sees the
    // difference and catches up.
    if (!panelBox || !manager || manager->GetAssignmentCount() < 1 || manager->IsBusy())
        return;
    for (int knob = 0; knob < kDisplayedKnobs; ++knob) {
        double& shown = m_shownValues[size_t(knob)];
        CKnobHandlerFace* handler = manager->GetHandler(knob);
        // A knob without a handler gets blanks, so no text of an earlier assignment stays visible.
        // Storing -1.0 makes the first percentage of a later handler count as new.
        if (!handler) {
            if (nameLines)
                panelBox->WriteText(knob, 0, L" ");
            panelBox->WriteText(knob, 1, L" ");
            shown = -1.0;
            continue;
        }
        SKnobInfo info;
        handler->GetKnobInfo(info);
        std::optional<double> percent;
        const CString line = ValueLine(info, percent);
        // Without a percentage there is nothing to compare, so a shown value is always rewritten.
        const bool write = nameLines || (info.showValue && (!percent || *percent != shown));
        // After 40.0 was shown, a value refresh with 40.0 writes nothing and one with 41.5 writes
        // the value line. With nameLines both lines are written regardless, even if the handler's
        // showValue is off.
        if (nameLines)
            panelBox->WriteText(knob, 0, info.nameText);
        if (write) {
            panelBox->WriteText(knob, 1, line);
            // A line without a percentage is remembered as -1.0, so a percentage that follows it
            // is written.
            shown = percent.value_or(-1.0);
        }
    }
}

void CModelPanelbox::UpdateDisplay() {
    RefreshDisplay(true);
}

void CModelPanelbox::UpdateDisplayValues() {
    RefreshDisplay(false);
}

// The name is checked before the group, so a bad name throws even for a group without a folder.
// For the folder "/t" and the name "scan" the result is "/t/scan" plus the panel box extension.
CString CModelPanelbox::TemplatePath(const CString& name, EUserGroup group, DWORD refusal) {
    // A separator or ".." could lead out of the templates folder. The test is plain text, so
    // "a..b" is refused as well.
    if (name.Find(L'/') >= 0 || name.Find(L"..") >= 0) {
        CLMessageBase* error = CLMessageManager::GetInstance()->AddErrorGeneral(refusal, kSource, __LINE__);
        error->AppendText(name);
        throw CLErrorPtr(error);
    }
    CString folder;
    if (group == eCurrentUser)
        folder = CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder();
    else if (group == eCompany)
        folder = CAppEnvironment::GetInstance().GetPanelboxTemplatesPath();
    else
        return CString();
    return WithSeparator(folder) + name + CAppEnvironment::GetInstance().GetPanelboxExtension();
}

// The message goes out after RunPaused has returned, so listeners learn of the new assignment when
// the event manager is no longer paused.
void CModelPanelbox::Load(CEventManagerFace& manager, const CString& path) {
    manager.RunPaused([&] { manager.LoadAssignment(path); });
    PublishNew(new TM_APP_PanelBoxConfigurationChanged);
}

// The knob index is the enum value minus one, so a panel with the value 3 is knob 2.
// RefreshDisplay serves only knobs 0 to 5, though ePanel7 is accepted here.
LONG CModelPanelbox::KnobIndex(EPanel panel) {
    if (panel < ePanel1 || panel > ePanel7)
        ThrowGeneric(L"Wrong parameter vor Panel", __LINE__);
    return LONG(panel) - 1;
}

HRESULT CModelPanelbox::LoadAssignment(BSTR name, EUserGroup group) {
    return AutomationCall([&] {
        CEventManagerFace* manager = CEventManagerFace::GetReady();
        // Other groups are turned away here because TemplatePath would answer them with an empty
        // path.
        if (!manager || (group != eCurrentUser && group != eCompany))
            return S_FALSE;
        Load(*manager, TemplatePath(Text(name), group, E_CANNOTLOADFILE));
        return S_OK;
    });
}

// The path is used as given: no folder or extension is added, unlike in LoadAssignment.
HRESULT CModelPanelbox::LoadAssignmentFromFile(BSTR path) {
    return AutomationCall([&] {
        CEventManagerFace* manager = CEventManagerFace::GetReady();
        if (!manager)
            return S_FALSE;
        Load(*manager, Text(path));
        return S_OK;
    });
}

HRESULT CModelPanelbox::SaveAssignment(BSTR name) {
    return AutomationCall([&] {
        CEventManagerFace* manager = CEventManagerFace::GetReady();
        if (!manager)
            return S_FALSE;
        // Names are saved only to the current user's folder. The path is built before the pause,
        // so a refused name throws without touching the event manager. Nothing is published, as
        // saving changes no assignment.
        const CString path = TemplatePath(Text(name), eCurrentUser, E_CANNOTSAVEFILE);
        manager->RunPaused([&] { manager->SaveAssignment(path); });
        return S_OK;
    });
}

HRESULT CModelPanelbox::SaveAssignmentAsFile(BSTR path) {
    return AutomationCall([&] {
        CEventManagerFace* manager = CEventManagerFace::GetReady();
        if (!manager)
            return S_FALSE;
        manager->RunPaused([&] { manager->SaveAssignment(Text(path)); });
        return S_OK;
    });
}

// The outputs are written only on S_OK. The name is a newly allocated BSTR that the caller must
// free, as is usual for COM out parameters.
HRESULT CModelPanelbox::GetActualAssignmentName(BSTR* name, EUserGroup* group) {
    return AutomationCall([&] {
        CEventManagerFace* manager = CEventManagerFace::GetReady();
        if (!manager)
            return S_FALSE;
        const CString file = manager->GetAssignmentFile();
        // The folder is compared without regard to case and must end in a separator to match. The
        // company folder is tested first; a file from any other place, such as one loaded by
        // LoadAssignmentFromFile, gives eUnknownUser.
        const CString folder = CLPath::GetDrive(file) + CLPath::GetDirectory(file);
        if (folder.CompareNoCase(WithSeparator(CAppEnvironment::GetInstance().GetPanelboxTemplatesPath())) ==
            0)
            *group = eCompany;
        else if (folder.CompareNoCase(
                     WithSeparator(CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder())) == 0)
            *group = eCurrentUser;
        else
            *group = eUnknownUser;
        *name = platform::AllocBstr(CLPath::GetFileTitle(file).GetString());
        return S_OK;
    });
}

HRESULT CModelPanelbox::GetActualAssignmentFile(BSTR* path) {
    return AutomationCall([&] {
        CEventManagerFace* manager = CEventManagerFace::GetReady();
        if (!manager)
            return S_FALSE;
        *path = platform::AllocBstr(manager->GetAssignmentFile().GetString());
        return S_OK;
    });
}

HRESULT CModelPanelbox::SetPanelAssignment(EPanel panel, BSTR assignment) {
    return AutomationCall([&] {
        CEventManagerFace* manager = CEventManagerFace::GetReady();
        if (!manager || manager->GetAssignmentCount() < 1)
            return S_FALSE;
        // A wrong panel throws here, before the event manager is paused.
        const LONG knob = KnobIndex(panel);
        const CString wanted = Text(assignment);
        bool found = false;
        manager->RunPaused([&] {
            for (const CEventManagerFace::HandlerEntry& entry : manager->GetHandlers())
                if (entry.second->GetName() == wanted) {
                    manager->SetAssignment(knob, entry.first);
                    found = true;
                    // Leaves only the lambda, so the first handler with the wanted name wins;
                    // found carries the result out of it.
                    return;
                }
        });
        // An unknown name is reported after the pause has ended, with no assignment set and
        // nothing published.
        if (!found)
            ThrowGeneric(L"Wrong parameter vor Assignment", __LINE__);
        PublishNew(new TM_APP_PanelBoxConfigurationChanged);
        return S_OK;
    });
}

HRESULT CModelPanelbox::GetPanelAssignment(EPanel panel, BSTR* assignment) {
    return AutomationCall([&] {
        // Get instead of GetReady: reading needs no initialised event manager, only one that holds
        // at least one assignment.
        CEventManagerFace* manager = CEventManagerFace::Get();
        if (!manager || manager->GetAssignmentCount() < 1)
            return S_FALSE;
        const CKnobHandlerFace* handler = manager->GetHandler(KnobIndex(panel));
        *assignment = platform::AllocBstr(handler ? handler->GetName().GetString() : L"");
        return S_OK;
    });
}
