/*
 * Joins a form, a validator and an application over parameters of one subject. The application
 * hands its image description to the shared image rule; the validator looks up the described image
 * and stores its z spacing as "PixelFactor"; both side-lobe forms multiply that by their distance
 * in pixels to show a length. All of them meet at one enabling flag, which the tool's validator
 * can clear but does not set. The description and factor parameters are added in the constructor
 * because the set-up and the forms need their ids.
 */
#include "Applications/imagetools/App_Application_ImageTool_4PIDeconvFilter.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/Quantity.h"
#include "foundation/Unit.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"

namespace T = CorrectionToolFormTemplates;

namespace {

// The constant exists for its initialiser: the lambda registers the tool during static
// initialisation, before any code asks for it by this key.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_4PIDeconvFilter", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_4PIDeconvFilter::SAppDescription>(treeId);
        });
    return true;
}();

} // namespace

// Side-lobe form.

CApp_FormView_ImageTool_4PIDeconvFilter::CApp_FormView_ImageTool_4PIDeconvFilter(const CString& title,
                                                                                 CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kSideLobe, helpTipMap), m_title(title) {
    // ObserveParameters passes bare ids without names, so its order must stay that of these four.
    // The distance is an int32_t because UpdateControlStates reads it as one.
    AddOwnParam(L"Factor", 0.0);
    AddOwnParam(L"Distance", int32_t{0});
    AddOwnParam(L"DistanceFactor", 0.0);
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_4PIDeconvFilter::ObserveParameters(uint32_t factorId, uint32_t distanceId,
                                                                uint32_t distanceFactorId,
                                                                uint32_t enabledId) {
    AddObservedIDs({factorId, distanceId, distanceFactorId, enabledId});
}

void CApp_FormView_ImageTool_4PIDeconvFilter::UpdateControls() {
    AppFormTemplates::SetItemText(*ItemWindow(), T::kSideLobeGroup, m_title);
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    // Shown as a percentage: stored -1 is 100 %, 0 is 0 %.
    CITDlgEx_AutoElement_List::SNumEditDesc ratio;
    // The first pair of limits is the shown range, the second the stored one: a lobe a quarter as
    // high as the main peak shows as 25 and is stored as -0.25.
    ratio.name = L"Factor";
    ratio.editId = T::kRatioEdit;
    ratio.spinId = T::kRatioSpin;
    ratio.min1 = 100;
    ratio.max1 = 0;
    ratio.min2 = -1;
    ratio.max2 = 0;
    ratio.rangeCheck = true;
    GetAutoElementList()->AddPlainControledEdit(ratio, 0, group);
    CITDlgEx_AutoElement_List::SNumEditDesc distance;
    distance.name = L"Distance";
    distance.editId = T::kDistanceEdit;
    distance.spinId = T::kDistanceSpin;
    distance.max1 = distance.max2 = 1000;
    distance.rangeCheck = true;
    GetAutoElementList()->AddPlainControledEdit(distance, 0, group);
    // The length is a plain text, not an edit of the list, so it joins the group by hand to follow
    // the state of the two edits.
    Exchanger().AddToElementGroup(group, T::kDistanceLength);
}

void CApp_FormView_ImageTool_4PIDeconvFilter::UpdateControlStates() {
    int32_t distance = 0;
    double factor = 0;
    GetOwnSubject().GetValueByName(L"Distance", distance);
    GetOwnSubject().GetValueByName(L"DistanceFactor", factor);
    // The factor is metres per pixel: 5 pixels at 1e-7 m give 5e-7 m, which is 500 nm. Zero, from
    // no distance or from an image without z spacing, has no magnitude to choose a unit prefix by
    // and gets a fixed text.
    const double length = double(distance) * factor;
    const CString text = length == 0 ? CString(L"0 nm")
                                     : CQuantity(length, CUnitMap::GetInstance().ParseUnit(L"m"))
                                           .Format(CQuantity::kModeAuto, 0, 5, 2);
    AppFormTemplates::SetItemText(*ItemWindow(), T::kDistanceLength, text);
    UpdateGroupState();
}

// Validator.

void CApp_Validator_IT_4PIDeconvFilter::Configure(uint32_t descriptionId, uint32_t pixelFactorId,
                                                  uint32_t enabledId) {
    // An id of 0 counts as unset: Check does nothing without the first two and leaves the flag
    // alone without the third.
    m_descriptionId = descriptionId;
    m_pixelFactorId = pixelFactorId;
    m_enabledId = enabledId;
    CountChange();
}

void CApp_Validator_IT_4PIDeconvFilter::Check() {
    CLSubject* subject = GetSubject();
    SImageDescription description;
    if (!subject || !m_descriptionId || !m_pixelFactorId || !subject->GetValue(m_descriptionId, description))
        return;
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    const CImageAnalyser image(images ? images->GetImage(description.firstReference) : nullptr);
    double spacing = 0;
    // The order matters: the spacing is asked for only once the image is known to be valid, which
    // also covers a missing image manager or image.
    const bool hasSpacing = image.IsImageValid() && image.GetSampleSpacing(NDKind::Z, spacing) && spacing > 0;
    // Writing 0 rather than keeping the old factor stops the forms from showing lengths at the
    // previous image's spacing.
    subject->SetValue(m_pixelFactorId, hasSpacing ? spacing : 0.0);
    // Only ever cleared: the shared validator's false (invalid parameters, a run going on) holds.
    if (!hasSpacing && m_enabledId)
        subject->SetValue(m_enabledId, false);
}

// Application.

CApp_Application* CApp_Application_ImageTool_4PIDeconvFilter::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_4PIDeconvFilter(*this);
}

CApp_Application_ImageTool_4PIDeconvFilter::CApp_Application_ImageTool_4PIDeconvFilter(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true),
      m_descriptionId(GetOwnSubject().AddParamTyped(L"ImageDescription", SImageDescription{})),
      m_pixelFactorId(GetOwnSubject().AddParamTyped(L"PixelFactor", 1.0)) {}

// The tool's validator is a member of this class and dies before the base's shared validator,
// which would otherwise keep a dangling pointer to it.
CApp_Application_ImageTool_4PIDeconvFilter::~CApp_Application_ImageTool_4PIDeconvFilter() {
    GetParamValidator().SetSubValidator(nullptr);
}

// Orders count from 1, so order 2 is m_forms[1]; other numbers give null.
CApp_FormView_ImageTool_4PIDeconvFilter*
CApp_Application_ImageTool_4PIDeconvFilter::GetSideLobeForm(int order) const {
    return order == 1 || order == 2 ? m_forms[order - 1] : nullptr;
}

bool CApp_Application_ImageTool_4PIDeconvFilter::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    // The side lobes lie along z: an image without it is no valid source.
    GetParamValidator().AddImageRule(source, true, 0, 0, true, 0, m_descriptionId);
    BindSourceImage(source);
    m_toolValidator.Configure(m_descriptionId, m_pixelFactorId, GetBaseIds().validAndEditAllowed);
    GetParamValidator().SetSubValidator(&m_toolValidator);
    return source != 0;
}

bool CApp_Application_ImageTool_4PIDeconvFilter::CreateApplicationForms() {
    const wchar_t* const kTitles[] = {L"Side lobs of the first order", L"Side lobs of the second order"};
    const wchar_t* const kFactors[] = {L"Factor1", L"Factor2"};
    const wchar_t* const kDistances[] = {L"Distance1", L"Distance2"};
    bool created = true;
    for (int order = 0; order < 2; ++order) {
        m_forms[order] = new CApp_FormView_ImageTool_4PIDeconvFilter(kTitles[order], &GetHelpTipMap());
        // The ids must be known before AddToolForm connects them. Both forms share the pixel
        // factor and the flag; only ratio and distance differ.
        m_forms[order]->ObserveParameters(ParamId(kFactors[order]), ParamId(kDistances[order]),
                                          m_pixelFactorId, GetBaseIds().validAndEditAllowed);
        // AddToolForm stands left of the && so that the second form is still created when the
        // first one failed.
        created = AddToolForm(m_forms[order]) && created;
    }
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
