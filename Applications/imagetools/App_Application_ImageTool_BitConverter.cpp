/*
 * Lets the operator choose one of three sample depths and shows the depth of the source next to
 * the choice. The application owns "Resolution" and passes its id both to the image rule and to
 * the form, which observes it and prints it as text. SetupToolParameters binds the source;
 * CreateApplicationForms then connects the form's own parameters to the application's.
 */
#include "Applications/imagetools/App_Application_ImageTool_BitConverter.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/ImageToolFormTemplates.h"
#include "imagetools/framework/core/ImageToolEnums.h"

namespace T = ImageToolFormTemplates;

namespace {

// Registration happens as a side effect of static initialisation, keyed by the class name.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_BitConverter", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_BitConverter::SAppDescription>(treeId);
        });
    return true;
}();

} // namespace

CApp_FormView_ImageTool_BitConverter::CApp_FormView_ImageTool_BitConverter(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kBitConverter, helpTipMap) {
    m_optionId = AddOwnParam(L"ConverterOption", EITBitConverterOptionTyp{});
    m_resolutionId = AddOwnParam(L"Resolution", int32_t{0});
    AddOwnParam(L"IsEnabled", true);
    // The lock comes after the last AddOwnParam, when the form's set of parameters is complete.
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_BitConverter::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    BindRadioButtons<EITBitConverterOptionTyp>(m_optionId, {T::kEightBit, T::kTwelveBit, T::kSixteenBit}, 0);
    // These group, label and value controls have no parameter bound to them, so they are put into
    // the element group by hand to share its state with the radio buttons.
    for (UINT id : {T::kResolutionGroup, T::kSourceGroup, T::kResolutionLabel, T::kResolutionValue})
        Exchanger().AddToElementGroup(group, id);
    SetControlValue(T::kEightBit, L"__BitConverterTyp08");
    SetControlValue(T::kTwelveBit, L"__BitConverterTyp12");
    SetControlValue(T::kSixteenBit, L"__BitConverterTyp16");
}

void CApp_FormView_ImageTool_BitConverter::UpdateControlStates() {
    UpdateGroupState();
    // If the read fails, the 0 set here is what the form shows.
    int32_t bits = 0;
    GetOwnSubject().GetValue(m_resolutionId, bits);
    CString text;
    text.Format(L"%d", bits);
    AppFormTemplates::SetItemText(*ItemWindow(), T::kResolutionValue, text);
}

CApp_Application* CApp_Application_ImageTool_BitConverter::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_BitConverter(*this);
}

CApp_Application_ImageTool_BitConverter::CApp_Application_ImageTool_BitConverter(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    // Nothing in this class writes a depth; the parameter starts at 0 and its id is given to the
    // image rule in SetupToolParameters.
    m_resolutionId = GetOwnSubject().AddParamTyped(L"Resolution", int32_t{0});
}

bool CApp_Application_ImageTool_BitConverter::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true, 0, 0, false, m_resolutionId);
    BindSourceImage(source);
    return source != 0;
}

bool CApp_Application_ImageTool_BitConverter::CreateApplicationForms() {
    auto* form = new CApp_FormView_ImageTool_BitConverter(&GetHelpTipMap());
    // The ids stand in the order in which the form's constructor adds "ConverterOption",
    // "Resolution" and "IsEnabled"; keep both orders in step when adding a parameter.
    form->AddObservedIDs({ParamId(L"ConverterOption"), m_resolutionId, GetBaseIds().validAndEditAllowed});
    const bool created = AddToolForm(form);
    AddResetApplyForm();
    return created;
}
