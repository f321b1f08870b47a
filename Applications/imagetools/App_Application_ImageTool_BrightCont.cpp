/*
 * Keeps a brightness/contrast entry per channel, edits the entries in a scrolling stack of channel
 * forms and draws their tables as curves. The validator supplies the hooks by which its base class
 * moves values between the common parameters and an entry. The channel forms and the curve viewer
 * work on entries with the same field names, "Brightness", "Contrast" and "IsLinearModel", so a
 * renamed field has to change in the validator and the form alike. SetupToolParameters connects
 * the ids before CreateApplicationForms hands the viewer, the form container and the preview to
 * the base class.
 */
#include "Applications/imagetools/App_Application_ImageTool_BrightCont.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/PointOperationFormTemplates.h"
#include "imagetools/framework/BrightnessAndContrastLUT.h"
#include "imagetools/framework/ImageToolBrightnessAndContrast.h"

namespace T = PointOperationFormTemplates;

namespace {

// Static initialisation runs the lambda, which ties the class name to a factory for the
// description.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_BrightCont", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_BrightCont::SAppDescription>(treeId);
        });
    return true;
}();

// Stored -1 to 1, shown as percent.
void AddPercentEdit(CITDlgEx_AutoElement_List& list, const wchar_t* name, UINT edit, UINT spin, UINT slider,
                    int group) {
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = name;
    desc.editId = edit;
    desc.spinId = spin;
    desc.sliderId = slider;
    // The first range is what the operator sees, the second what is stored: 25 in the edit field
    // stands for 0.25 in the entry.
    desc.min1 = -100;
    desc.max1 = 100;
    desc.min2 = -1;
    desc.max2 = 1;
    desc.rangeCheck = true;
    desc.step = 1.0;
    if (CITDlgEx_Auto_ControledEdit* control = list.AddPlainControledEdit(desc, 0, group)) {
        // The current info is read first and written back with four fields changed, so its other
        // settings survive. Without a control this step is skipped.
        CLExchangeNumEditCtrl::SNumEditInfo numbers;
        control->GetNumEditInfo(numbers);
        numbers.shownMin = desc.min1;
        numbers.shownMax = desc.max1;
        numbers.valueMin = desc.min2;
        numbers.valueMax = desc.max2;
        control->SetNumEditInfo(numbers);
    }
}

} // namespace

// Validator.

void CITBrightContValidator::Configure(const SIds& ids, const SCommonIds& common) {
    // The common ids are stored before the base class gets control, because ReadCommon and
    // WriteCommon depend on them.
    m_common = common;
    TCITChannelListValidator<CLSubject>::Configure(ids);
}

// New entries take their shape from the tool's own template, which has to contain the three fields
// that the hooks below access by name.
CLSubject CITBrightContValidator::Prototype() const {
    return CImageTool_BrightnessAndContrast::GetChannelTemplate();
}

// Copies the common values into an entry. All three reads come before the first write, so a
// missing parameter leaves the entry unchanged; a write that fails ends the chain and keeps the
// writes before it.
bool CITBrightContValidator::ReadCommon(const CLSubject& subject, CLSubject& entry) const {
    double brightness = 0;
    double contrast = 0;
    bool linear = true;
    return subject.GetValue(m_common.brightness, brightness) &&
           subject.GetValue(m_common.contrast, contrast) && subject.GetValue(m_common.linearModel, linear) &&
           entry.SetValueByName(L"Brightness", brightness) && entry.SetValueByName(L"Contrast", contrast) &&
           entry.SetValueByName(L"IsLinearModel", linear);
}

// The reverse of ReadCommon, with the same order: the entry is read completely before a common
// parameter is changed.
bool CITBrightContValidator::WriteCommon(CLSubject& subject, const CLSubject& entry) const {
    double brightness = 0;
    double contrast = 0;
    bool linear = true;
    return entry.GetValueByName(L"Brightness", brightness) && entry.GetValueByName(L"Contrast", contrast) &&
           entry.GetValueByName(L"IsLinearModel", linear) &&
           subject.SetValue(m_common.brightness, brightness) &&
           subject.SetValue(m_common.contrast, contrast) && subject.SetValue(m_common.linearModel, linear);
}

// Channel form.

CApp_FormView_ImageTool_BrightCont_Channel::CApp_FormView_ImageTool_BrightCont_Channel(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kBrightContChannel, helpTipMap) {
    m_enabledId = GetOwnSubject().AddParamTyped(L"IsEnabled", true);
    // The scroll container stacks its forms by this size.
    SetScrollSizes(SIZE{width(), height()});
}

// The key picks the container's entry as this form's parent, while the second id links the
// container's flag to the form's own "IsEnabled". The key is also kept for GetElementKey.
void CApp_FormView_ImageTool_BrightCont_Channel::Connect(uint32_t key, uint32_t enabledId) {
    m_key = key;
    MapParentID(key);
    ConnectSubjectID(enabledId, m_enabledId);
}

void CApp_FormView_ImageTool_BrightCont_Channel::SetElementPosition(int position) {
    m_position = position;
    ShowCaption();
}

// Positions count from 0 and captions from 1, so position 0 reads "Channel: 1". Both
// SetElementPosition and UpdateControls call this, so the caption is right whichever of them runs
// last.
void CApp_FormView_ImageTool_BrightCont_Channel::ShowCaption() {
    CString caption;
    caption.Format(L"Channel: %d", m_position + 1);
    AppFormTemplates::SetItemText(*ItemWindow(), T::kBrightContCaption, caption);
}

void CApp_FormView_ImageTool_BrightCont_Channel::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    CITDlgEx_AutoElement_List& list = *GetAutoElementList();
    // The names select the fields of the entry mapped in Connect, so they must match those in the
    // validator.
    AddPercentEdit(list, L"Brightness", T::kBrightnessEdit, T::kBrightnessSpin, T::kBrightnessSlider, group);
    AddPercentEdit(list, L"Contrast", T::kContrastEdit, T::kContrastSpin, T::kContrastSlider, group);
    list.AddCheckBox(L"IsLinearModel", T::kLinearModel, group);
    for (UINT id : {T::kBrightnessLabel, T::kContrastLabel, T::kBrightContCaption})
        Exchanger().AddToElementGroup(group, id);
    ShowCaption();
}

// Curves.

void CApp_TransferFunctionViewer_BrightCont::OnUpdate(const std::vector<uint32_t>&) {
    // The changed ids are ignored: an update rebuilds the curves from the whole list. An inactive
    // viewer or an unreadable list leaves the curves as they are.
    CLSubject* subject = Subject();
    CLSubject channels(true);
    if (!IsActive() || !subject || !subject->GetValue(GetCurveParameterId(), channels))
        return;
    // The count is set before the data, so the index of each channel lies within the curves, and
    // curves of channels that are gone drop out.
    SetCurveCount(channels.GetParamCount());
    for (int32_t channel = 0; channel < channels.GetParamCount(); ++channel) {
        SBrightnessAndContrast settings;
        CImageTool_BrightnessAndContrast::GetChannelSettings(channels, channel, settings);
        std::unique_ptr<CNDLookUpTable> table = CreateBrightnessAndContrastLUTCreater(
            settings.brightness, settings.contrast, settings.mode != 0, 8);
        // A table that can't be made ends the loop, so later channels get no new data, but
        // FinishCurves still runs for those already set.
        if (!table)
            break;
        SetCurveData(channel, table.get());
    }
    FinishCurves();
}

// Application.

CApp_Application* CApp_Application_ImageTool_BrightCont::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_BrightCont(*this);
}

CApp_Application_ImageTool_BrightCont::CApp_Application_ImageTool_BrightCont(
    const SAppDescription& description)
    : CApp_Application_ImageTool_ChannelPointOperation(description) {}

bool CApp_Application_ImageTool_BrightCont::SetupToolParameters() {
    const bool bound = SetupChannelParameters(m_toolValidator);
    // The ids are read after SetupChannelParameters has run. Configuration and binding go ahead
    // whatever it returned; its result is passed on at the end.
    m_toolValidator.Configure({GetIds().source, GetIds().channels, GetIds().setAllChannels},
                              {ParamId(L"Brightness"), ParamId(L"Contrast"), ParamId(L"IsLinearModel")});
    BindSourceImage(GetIds().source);
    return bound;
}

bool CApp_Application_ImageTool_BrightCont::CreateApplicationForms() {
    // The base class lays out the forms; this tool supplies the help keys, the curve viewer, a
    // container that repeats the channel form, and the preview.
    return CreateChannelForms(
        {L"__BrightContTransferFunc", L"__BrightContAllChannels", L"__BrightContChannelEdit"},
        new CApp_TransferFunctionViewer_BrightCont,
        std::make_unique<TCApp_AutoFormViewScrollContainer<CApp_FormView_ImageTool_BrightCont_Channel>>(
            &GetHelpTipMap()),
        std::make_unique<CApp_PreView_ContrastAndBrightness>());
}
