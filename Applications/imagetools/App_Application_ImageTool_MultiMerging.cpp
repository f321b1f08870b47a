/*
 * Sets up the tool that merges a list of images, with the name-list form as its one input form.
 * The id of the source image ties the parts together: the constructor creates it, the image rule
 * checks it, the base class binds it and the form connects to it beside the name list.
 */
#include "Applications/imagetools/App_Application_ImageTool_MultiMerging.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormView_NameList.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_Merging.h"

namespace {

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_MultiMerging",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            return std::make_unique<CApp_Application_ImageTool_MultiMerging::SAppDescription>(treeId);
        });
    return true;
}();

} // namespace

CApp_Application* CApp_Application_ImageTool_MultiMerging::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_MultiMerging(*this);
}

CApp_Application_ImageTool_MultiMerging::CApp_Application_ImageTool_MultiMerging(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"MaxIntensity", int32_t{0});
    m_sourceId = own.AddParamTyped(L"Source_Image", CString());
    own.AddParamTyped(L"OriginalVoxelInfo", CApp_FormView_ImageTool_Merging_General::SAmpiltudeInfo{});
    m_useSelectedId = own.AddParamTyped(L"UseSelectedImage", false);
}

bool CApp_Application_ImageTool_MultiMerging::SetupToolParameters() {
    // MaxIntensity is looked up by name, so it relies on the constructor having added it. The rule
    // is in place and one update has run before the source image is bound.
    GetParamValidator().AddImageRule(m_sourceId, true, 0, ParamId(L"MaxIntensity"));
    RunUpdate();
    BindSourceImage(m_sourceId);
    return m_sourceId != 0;
}

bool CApp_Application_ImageTool_MultiMerging::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // The write comes first in the condition, so the flag is reset even when the base class
    // reports a failure.
    return Write(m_useSelectedId, false) && base;
}

bool CApp_Application_ImageTool_MultiMerging::CreateApplicationForms() {
    auto* names = new CApp_FormView_NameList(&GetHelpTipMap());
    names->Connect(ParamId(L"NameList"), m_sourceId, GetBaseIds().editAllowed);
    const bool created = AddForm(names);
    AddResetApplyForm();
    return created;
}
