/*
 * Registers the local threshold tool and builds its dialog, whose own form edits the size of the
 * neighbourhood along three axes. The form keeps parameters of its own under the same names as the
 * tool's and observes the tool's ids, which the application passes in before adding the form. The
 * source image is bound in SetupToolParameters, and the thumbnail comes from a separate preview
 * creator.
 */
#include "Applications/imagetools/App_Application_ImageTool_Local_Threshold.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/imagetool_forms/VariantToolFormTemplates.h"

namespace T = VariantToolFormTemplates;

namespace {

// In the order x, y, z. The names serve the form's own parameters, its edits and the lookup of the
// tool's parameters, so a renamed entry changes all three together.
const wchar_t* const kSizeNames[] = {L"HistSize_X", L"HistSize_Y", L"HistSize_Z"};

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Local_Threshold", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_Local_Threshold::SAppDescription>(treeId);
        });
    return true;
}();

} // namespace

// Form.

CApp_FormView_ImageTool_Local_Threshold::CApp_FormView_ImageTool_Local_Threshold(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kLocalThreshold, helpTipMap) {
    // The form's own values start as a neighbourhood of 101 by 101 by 1, which has no extent
    // beyond a single element in z.
    AddOwnParam(kSizeNames[0], int32_t{101});
    AddOwnParam(kSizeNames[1], int32_t{101});
    AddOwnParam(kSizeNames[2], int32_t{1});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_Local_Threshold::ObserveParameters(uint32_t xId, uint32_t yId, uint32_t zId,
                                                                uint32_t enabledId) {
    AddObservedIDs({xId, yId, zId, enabledId});
}

void CApp_FormView_ImageTool_Local_Threshold::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    static const wchar_t* const kHelpKeys[] = {L"__LocalTresholdHistX", L"__LocalTresholdHistY",
                                               L"__LocalTresholdHistZ"};
    // The axis indexes the names, edits, spins, labels and help keys alike, so these arrays must
    // keep the same order. Every size is a whole number from 1 to kLargestSize, and a step of 10
    // takes 101 to 111.
    for (int axis = 0; axis < 3; ++axis) {
        CITDlgEx_AutoElement_List::SNumEditDesc desc;
        desc.name = kSizeNames[axis];
        desc.editId = T::kHistogramEdits[axis];
        desc.spinId = T::kHistogramSpins[axis];
        desc.min1 = desc.min2 = 1;
        desc.max1 = desc.max2 = kLargestSize;
        desc.rangeCheck = true;
        desc.decimals = 0;
        desc.step = 10;
        GetAutoElementList()->AddPlainControledEdit(desc, 0, group);
        SetControlValue(T::kHistogramLabels[axis], kHelpKeys[axis]);
        Exchanger().AddToElementGroup(group, T::kHistogramLabels[axis]);
    }
    // The frame around the edits joins the same group as the edits' labels, so that
    // UpdateControlStates treats them together.
    Exchanger().AddToElementGroup(group, T::kHistogramGroup);
}

// Application.

CApp_Application* CApp_Application_ImageTool_Local_Threshold::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Local_Threshold(*this);
}

CPreviewImageCreating* CApp_Application_ImageTool_Local_Threshold::SAppDescription::CreatePreviewCreator() const {
    return new CPreviewImageCreating_Local_Threshold;
}

CApp_Application_ImageTool_Local_Threshold::CApp_Application_ImageTool_Local_Threshold(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {}

bool CApp_Application_ImageTool_Local_Threshold::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true);
    BindSourceImage(source);
    return source != 0;
}

bool CApp_Application_ImageTool_Local_Threshold::CreateApplicationForms() {
    auto* sizes = new CApp_FormView_ImageTool_Local_Threshold(&GetHelpTipMap());
    sizes->ObserveParameters(ParamId(kSizeNames[0]), ParamId(kSizeNames[1]), ParamId(kSizeNames[2]),
                             GetBaseIds().validAndEditAllowed);
    // Only the form of the sizes decides the result; the preview and the reset and apply forms are
    // added whether or not it succeeded.
    const bool created = AddToolForm(sizes);
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
