/*
 * Builds a form of stain rows, a rescale check box and a matrix button in code and ties them to
 * parameters of the form's own subject. The constructor creates widgets and parameters, then
 * UpdateControls binds the two by control number and parameter name. At later updates
 * UpdateControlStates refills the combo boxes from the model's stain catalogue. The button has no
 * parameter to bind to, so its press is turned into a value of "Command".
 */
#include "Applications/imagetools/App_FormView_ImageTool_Spectral_Unmixing.h"

#include "Applications/core/HardwareInformationStains.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "automation/imagetool/ModelImageTool.h"
#include "foundation/gui/ControlId.h"
#include "imagetools/processing/ImageToolSpectralUnmixing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace T = SpectralUnmixingFormTemplates;

namespace {

constexpr int32_t kFormWidth = 188;

using AppFormTemplates::Add;

// Positions are in dialog units and follow from the slot count. With 8 slots the rows start at 14,
// 30 and so on to 126, the group box ends at 148, the rescale box stands at 152, the button at
// 166, and the form is 184 high.
void Build(QWidget& form) {
    Add<QGroupBox>(form, T::kGroup, 2, 2, kFormWidth - 4, 18 + 16 * T::kSlots, L"Stain Selection");
    for (int32_t slot = 0; slot < T::kSlots; ++slot) {
        const int32_t y = 14 + 16 * slot;
        CString colour;
        colour.Format(L"Color %d", slot + 1);
        Add<QCheckBox>(form, T::kChecks[slot], 8, y + 2, 50, 10, colour.GetString());
        Add<QComboBox>(form, T::kCombos[slot], 62, y, kFormWidth - 70, 12);
    }
    const int32_t below = 24 + 16 * T::kSlots;
    Add<QCheckBox>(form, T::kRescale, 8, below, 120, 10, L"&Rescale in each Channel");
    Add<QPushButton>(form, T::kEditMatrix, 8, below + 14, 70, 14, L"Edit Matrix");
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kFormWidth, below + 32);
    form.resize(whole.right, whole.bottom);
}

} // namespace

CApp_FormView_ImageTool_Spectral_Unmixing::CApp_FormView_ImageTool_Spectral_Unmixing(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kForm, helpTipMap) {
    // The widgets must exist under their control numbers before UpdateControls looks them up, and
    // the form takes its size from what Build has laid out.
    Build(*ItemWindow());
    resize(ItemWindow()->size());
    AddOwnParam(L"NumberOfChannels", int32_t{4});
    for (int32_t slot = 0; slot < T::kSlots; ++slot) {
        AddOwnParam(CImageTool_SpectralUnmixing::FormatStainName(slot), CString());
        AddOwnParam(CImageTool_SpectralUnmixing::FormatStainSelectedName(slot), false);
    }
    AddOwnParam(L"IsEnabled", true);
    AddOwnParam(L"ChannelWiseRescale", true);
    // This id is kept because OnControlChanged writes the command by id; the other parameters are
    // reached by name.
    m_commandId = AddOwnParam(L"Command", int32_t{0});
    GetOwnSubject().SetLocked(true);
}

CStringQue CApp_FormView_ImageTool_Spectral_Unmixing::StainList() {
    // The free slot is put in first, so the list has an entry even without a model, and catalogue
    // stain i stands at index i + 1.
    CStringQue list{CString(T::kFreeSlot)};
    if (CModelImageTool* model = CApp_Application_ImageTool::GetModel()) {
        const CHardwareInformationStains& stains = model->GetStains();
        for (int32_t i = 0; i < stains.GetCount(); ++i)
            list.push_back(stains.GetAt(i)->GetName());
    }
    return list;
}

void CApp_FormView_ImageTool_Spectral_Unmixing::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    CITDlgEx_AutoElement_List& list = *GetAutoElementList();
    const CStringQue stains = StainList();
    for (int32_t slot = 0; slot < T::kSlots; ++slot) {
        // The names come from the same format functions as in the constructor; a name built
        // differently here would not match the slot's parameter.
        list.AddComboBox(CImageTool_SpectralUnmixing::FormatStainName(slot), T::kCombos[slot], group, stains,
                         false);
        list.AddCheckBox(CImageTool_SpectralUnmixing::FormatStainSelectedName(slot), T::kChecks[slot], group);
        if (slot < 6) {
            SetControlValue(T::kCombos[slot], L"__UnmixingStainCombo");
            SetControlValue(T::kChecks[slot], L"__UnmixingStainActive");
        }
    }
    list.AddCheckBox(L"ChannelWiseRescale", T::kRescale, group);
    Exchanger().AddButton(T::kEditMatrix, group);
    SetControlValue(T::kRescale, L"___CrosstalkRescaleChannelSeparately");
}

void CApp_FormView_ImageTool_Spectral_Unmixing::UpdateControlStates() {
    const CStringQue stains = StainList();
    // The cast yields null for a control that is absent or of another kind, and that slot is then
    // skipped.
    for (const UINT id : T::kCombos)
        if (auto* combo = dynamic_cast<CITDlgEx_Auto_PreDefineComboBox*>(Exchanger().GetControl(id)))
            combo->SetTexts(stains);
    UpdateGroupState();
}

void CApp_FormView_ImageTool_Spectral_Unmixing::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    // Changes of the bound controls arrive here too and need nothing more, as their elements carry
    // the values.
    if (id == int32_t(T::kEditMatrix))
        Command(m_commandId, kEditMatrixCommand);
}
