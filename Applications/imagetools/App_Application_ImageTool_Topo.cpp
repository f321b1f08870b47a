/*
 * Offers the two height-map methods as tools. The maker registered at start-up turns a tree id
 * into a description that holds the method, and the description hands that method both to the
 * application and to the thumbnail creator. In the application the method has no control: it is
 * written as a default, while the forms edit the direction and the threshold. The largest
 * intensity found by the image rule reaches the threshold slider through a parameter of the
 * application's own subject.
 */
#include "Applications/imagetools/App_Application_ImageTool_Topo.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "Applications/imagetools/ITSliderEdits.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/PreviewTools.h"
#include "imagetools/processing/core/TopographyTools.h"

#include <array>

namespace {

// The constant exists for its initialiser, which runs the registration during static
// initialisation; its value is not read here.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Topo",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            using Description = CApp_Application_ImageTool_Topo::SAppDescription;
            const std::optional<EITTopoMethod> method = Description::MethodOf(treeId);
            if (!method)
                return nullptr;
            return std::make_unique<Description>(*method, treeId);
        });
    return true;
}();

} // namespace

// Thumbnail.

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating_Topo::CreatePreview() {
    CPreviewImageSource* source = GetImageSource();
    if (!source || !source->GetReduced() || !ITChannelLists::ChannelCount(source->GetSource()))
        return nullptr;
    // Just the success of the call counts, as a test for the spatial axes; the order it fills in
    // is not read.
    std::array<uint32_t, 3> spatial{};
    if (!CImageAnalyser(source->GetSource()).GetSpatialDOFOrder(spatial))
        return nullptr;
    CNDILToolCPTopo tool;
    tool.m_method = m_method;
    tool.m_threshold = kThreshold;
    tool.m_invertHeight = false;
    tool.m_fourthByte = 0;
    std::unique_ptr<CNDMultiDimImage> heights = RunPreviewTool(tool);
    if (!heights)
        return nullptr;
    // The overlay is given a bare pointer, so heights keeps the ownership and has to live until
    // GetPreviewImage has returned.
    CNDILPreviewTool_Overlay overlay;
    overlay.SetPreviewContext(GetContext());
    overlay.AddImage(heights.get());
    return overlay.GetPreviewImage();
}

// Description.

std::optional<EITTopoMethod> CApp_Application_ImageTool_Topo::SAppDescription::MethodOf(const CString& treeId) {
    if (treeId == L"__ProjTopoMaximum")
        return eMaximumIntensity;
    if (treeId == L"__ProjTopoCenterOfMass")
        return eCenterOfMass;
    return std::nullopt;
}

CApp_Application* CApp_Application_ImageTool_Topo::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Topo(*this);
}

CPreviewImageCreating* CApp_Application_ImageTool_Topo::SAppDescription::CreatePreviewCreator() const {
    return new CPreviewImageCreating_Topo(m_method);
}

// Application.

CApp_Application_ImageTool_Topo::CApp_Application_ImageTool_Topo(const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_method(description.GetMethod()) {
    // Added in the constructor so that the id exists when SetupToolParameters passes it to the
    // image rule and CreateApplicationForms to the slider.
    m_maxIntensityId = GetOwnSubject().AddParamTyped(L"MaxIntensity", int32_t{0});
}

bool CApp_Application_ImageTool_Topo::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true, 0, m_maxIntensityId, true);
    BindSourceImage(source);
    return source != 0;
}

bool CApp_Application_ImageTool_Topo::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // Written after the base defaults, and placed before the && so that the method is set even
    // when the base call reports failure.
    return Write(ParamId(L"TopoMethod"), m_method) && base;
}

bool CApp_Application_ImageTool_Topo::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    auto* invert = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo invertInfo;
    invertInfo.valueId = ParamId(L"InvertDirection");
    invertInfo.enableId = enabled;
    invertInfo.checkBoxHelpKey = L"__TopoInvertDirection";
    invert->SetInitInfo(invertInfo);
    bool created = AddForm(invert);
    auto* threshold = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
    threshold->SetInitInfo(
        ITSliderEdits::IntensityThreshold(ParamId(L"Threshold"), m_maxIntensityId, enabled, L"__TopoThreshold"));
    // AddForm stands first in the expression: with created in front, a failed first form would
    // keep the slider from being added.
    created = AddForm(threshold) && created;
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
