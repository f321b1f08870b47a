/*
 * Derives the setup of a free projection from a leaf's tree id and its path, then renders its
 * thumbnail or builds its window. The path picks the group, which sets the animation and stereo
 * flags, and the id picks the projection within it. The description's constructor adjusts
 * combinations that do not go together before it creates anything, and the setup then decides the
 * operation id, the default parameters and the tab pages. Parameter names differ between the
 * operations, so the branches on sfp and hccdof have to agree across the methods.
 */
#include "Applications/imagetools/App_Application_ImageTool_FreeProjection.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_FreeProjection.h"
#include "Applications/imagetools/ITSliderEdits.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/processing/PreviewTools.h"

#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace {

using Description = CApp_Application_ImageTool_FreeProjection::SAppDescription;

// SetDefaultState casts these numbers to EITProjectionTyp and CreateApplicationForms compares one
// with eITCTransparentProjection, so they have to match the values of that enumeration.
constexpr int32_t kMaximum = 0, kAverage = 1, kTransparent = 2;
// Serves as both the highest leaf number and the divisor of the gallery values, so the last leaf
// reaches exactly 1.0. Changing it rescales every gallery leaf.
constexpr int kGalleryLeaves = 15;
constexpr int32_t kPageTopMargin = 5;
// A fixed view's animation.
constexpr int32_t kFixedAnimationViews = 10;
constexpr double kFixedAnimationStep = 15.0;

// The same leaf id can mean a different setup, or none, under another group, which is why this
// maker passes the path on as well as the id.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_FreeProjection",
        [](const CString& treeId, const CString& path) -> std::unique_ptr<SApplicationDescription> {
            const std::optional<SFreeProjectionSetup> setup = Description::SetupOf(treeId, path);
            if (!setup)
                return nullptr;
            return std::make_unique<Description>(*setup, treeId);
        });
    return true;
}();

// Compares whole segments between backslashes, not substrings. __VisualStereo is therefore not
// found in a path that holds just __VisualStereoMovies, which the search through the groups in
// SetupOf relies on.
bool PathHolds(const CString& path, const CString& group) {
    int start = 0;
    // The bound includes the length itself, so the empty segment after a trailing backslash, or of
    // an empty path, is still compared before the loop ends.
    while (start <= path.GetLength()) {
        int end = path.Find(L'\\', start);
        if (end < 0)
            end = path.GetLength();
        if (path.Mid(start, end - start) == group)
            return true;
        start = end + 1;
    }
    return false;
}

// The number k of "<prefix>k" from 1 to 15; none for another id.
std::optional<int> GalleryNumber(const CString& treeId, const wchar_t* prefix) {
    // Whole ids are built and compared, so 0, 16, a leading zero or trailing text give none.
    // __ProjTransparentFree, for example, is not mistaken for a __ProjTransp leaf.
    for (int number = 1; number <= kGalleryLeaves; ++number) {
        CString id;
        id.Format(L"%s%d", prefix, number);
        if (treeId == id)
            return number;
    }
    return std::nullopt;
}

// Each of the three projections comes in two forms: StereoFix switches stereo on and animation
// off, SmallRot the reverse. Both turn free rotation off, which makes the description clear the
// angles and SetDefaultState write the fixed animation values.
std::optional<SFreeProjectionSetup> ExtendedFocusSetup(const CString& treeId) {
    static const std::pair<const wchar_t*, int32_t> kOptions[] = {
        {L"__ProjAverage", kAverage}, {L"__ProjMaximum", kMaximum}, {L"__ProjTransparent", kTransparent}};
    for (const auto& [base, option] : kOptions)
        for (const bool stereo : {true, false})
            if (treeId == CString(base) + (stereo ? L"StereoFix" : L"SmallRot")) {
                SFreeProjectionSetup setup;
                setup.projectionOption = option;
                setup.stereoOn = stereo;
                setup.animationOn = !stereo;
                setup.freeRotation = false;
                return setup;
            }
    return std::nullopt;
}

// The settings of a visual group's leaf, or of a leaf of the galleries under them, with the group's
// animation and stereo flags already set.
std::optional<SFreeProjectionSetup> VisualSetup(const CString& treeId, const CString& suffix,
                                                SFreeProjectionSetup setup) {
    // Leaves directly in a group carry the group's suffix, so __ProjMaximumMovie is accepted under
    // __VisualMovie and refused under __VisualStereo. The gallery ids further down have no suffix
    // and take their flags from the path alone.
    const auto keyed = [&suffix](const wchar_t* base) { return CString(base) + suffix; };
    if (treeId == keyed(L"__ProjAverage")) {
        setup.projectionOption = kAverage;
    } else if (treeId == keyed(L"__ProjMaximum")) {
        setup.projectionOption = kMaximum;
    } else if (treeId == keyed(L"__ProjTransparent")) {
        setup.projectionOption = kTransparent;
    } else if (treeId == keyed(L"__ProjSFP")) {
        // The projection option is left at its default here, because SetDefaultState and the
        // thumbnail use the lighting values and not the option when sfp is set.
        setup.sfp = true;
    } else if (treeId == keyed(L"__ProjSFPShadow") && !setup.stereoOn) {
        // The shadow and HCCDOF leaves are refused in the stereo groups; the id then runs through
        // the remaining branches and ends as none.
        setup.sfp = setup.shadowOn = true;
        setup.xLightRotation = 5.0;
    } else if (treeId == keyed(L"__ProjHCCDOF") && !setup.stereoOn) {
        setup.hccdof = true;
    } else if (const std::optional<int> k = GalleryNumber(treeId, L"__ProjTransp")) {
        setup.projectionOption = kTransparent;
        // Leaf 3 gets 3 / 15 = 0.2 and leaf 15 gets 1.0. The cast comes before the division, as an
        // integer division would give 0 for each leaf below 15.
        setup.transparentFactor = double(*k) / kGalleryLeaves;
    } else if (const std::optional<int> k = GalleryNumber(treeId, L"__SFPMaterials")) {
        setup.sfp = true;
        setup.projectionOption = kMaximum;
        setup.xLightRotation = 5.0;
        setup.lightFactor = double(*k) / kGalleryLeaves;
    } else if (const std::optional<int> k = GalleryNumber(treeId, L"__ShadowSFP"); k && !setup.stereoOn) {
        // A spiral of light directions.
        setup.sfp = setup.shadowOn = true;
        setup.projectionOption = kMaximum;
        // Radius and angle grow together with k, and the angle is in radians: 12.56 is about two
        // full turns. Leaf 3 has radius 2.0 and turn 2.512, which gives an x rotation of about
        // 1.18 and a y rotation of about -1.62.
        const double radius = 10.0 * *k / kGalleryLeaves, turn = 12.56 * *k / kGalleryLeaves;
        setup.xLightRotation = radius * std::sin(turn);
        setup.yLightRotation = radius * std::cos(turn);
    } else {
        return std::nullopt;
    }
    return setup;
}

} // namespace

// Thumbnail.

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating_FreeProjection::CreatePreview() {
    CPreviewImageSource* source = GetImageSource();
    if (!source || !source->GetReduced())
        return nullptr;
    CNDILPreviewTool_FreeProjection tool;
    tool.SetPreviewContext(GetContext());
    tool.AddImage(source->GetReduced());
    // sfp is tested before hccdof, in the same order as in GetOperationId, so that the thumbnail
    // and the operation agree on which of them wins.
    tool.SetMode(m_setup.sfp ? 1 : m_setup.hccdof ? 2 : 0);
    // The rotation, stereo and lighting structures are read from the tool, changed and written
    // back, so fields not named here keep the tool's own values.
    CNDILPreviewTool_FreeProjection::SRotation rotation = tool.GetRotationParameters();
    rotation.z = m_setup.zRotation;
    rotation.y = m_setup.yRotation;
    rotation.x = m_setup.xRotation;
    tool.SetRotationParameters(rotation);
    CNDILPreviewTool_FreeProjection::SStereo stereo = tool.GetStereoParameters();
    stereo.stereo = m_setup.stereoOn;
    stereo.eyeAngle = kStereoEyeAngle;
    tool.SetStereoParameters(stereo);
    if (m_setup.sfp) {
        CNDILPreviewTool_FreeProjection::SLighting lighting = tool.GetLightingParameters();
        lighting.lightFactor = m_setup.lightFactor;
        lighting.xRotation = m_setup.xLightRotation;
        lighting.yRotation = m_setup.yLightRotation;
        tool.SetLightingParameters(lighting, m_setup.shadowOn);
    } else {
        tool.SetProjectionParameters({m_setup.projectionOption, m_setup.transparentFactor});
    }
    std::unique_ptr<CNDMultiDimImage> projection = tool.GetPreviewImage();
    int32_t kind = 0;
    // A missing projection, one whose data type cannot be read and one of another sample kind are
    // returned as they are. Just a Single projection goes through the overlay to become the
    // thumbnail.
    if (!projection || !CImageAnalyser(projection.get()).GetDataType(kind) || kind != NDSampleKind::Single)
        return projection;
    CNDILPreviewTool_Overlay overlay;
    overlay.SetPreviewContext(GetContext());
    overlay.AddImage(projection.get());
    return overlay.GetPreviewImage();
}

// Description.

CApp_Application_ImageTool_FreeProjection::SAppDescription::SAppDescription(const SFreeProjectionSetup& setup,
                                                                            const CString& treeId)
    : CApp_Application_ImageTool::SAppDescription(treeId), m_setup(setup) {
    // HCCDOF and stereo exclude each other. Settling this here keeps the thumbnail from rendering
    // stereo and lets the options page hold either the stereo form or the HCCDOF form, never both.
    if (m_setup.hccdof)
        m_setup.stereoOn = false;
    // Without free rotation the window has no rotation page, so a starting angle could not be
    // changed there; the view starts at zero on all three axes.
    if (!m_setup.freeRotation)
        m_setup.xRotation = m_setup.yRotation = m_setup.zRotation = 0.0;
}

std::optional<SFreeProjectionSetup>
CApp_Application_ImageTool_FreeProjection::SAppDescription::SetupOf(const CString& treeId,
                                                                    const CString& path) {
    // The extended focus group is tested first and its answer is final: an id it does not know
    // gives none, even if the path also holds a visual group.
    if (PathHolds(path, L"__ExtendedFocus"))
        return ExtendedFocusSetup(treeId);
    struct SGroup {
        const wchar_t* name;
        const wchar_t* suffix;
        bool animation, stereo;
    };
    static const SGroup kGroups[] = {{L"__VisualProjections", L"Free", false, false},
                                     {L"__VisualMovie", L"Movie", true, false},
                                     {L"__VisualStereo", L"Stereo", false, true},
                                     {L"__VisualStereoMovies", L"StereoMovie", true, true}};
    // The first group in the path decides and the loop does not go on to the next, so an id that
    // VisualSetup refuses is not tried with another suffix.
    for (const SGroup& group : kGroups)
        if (PathHolds(path, group.name)) {
            SFreeProjectionSetup setup;
            setup.animationOn = group.animation;
            setup.stereoOn = group.stereo;
            return VisualSetup(treeId, group.suffix, setup);
        }
    return std::nullopt;
}

CPreviewImageCreating*
CApp_Application_ImageTool_FreeProjection::SAppDescription::CreatePreviewCreator() const {
    return new CPreviewImageCreating_FreeProjection(m_setup);
}

int CApp_Application_ImageTool_FreeProjection::SAppDescription::GetOperationId() const {
    return m_setup.sfp ? 42005 : m_setup.hccdof ? 42028 : 42003;
}

CApp_Application* CApp_Application_ImageTool_FreeProjection::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_FreeProjection(*this);
}

// Application.

CApp_Application_ImageTool_FreeProjection::CApp_Application_ImageTool_FreeProjection(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_setup(description.GetSetup()) {
    // SetupToolParameters passes this id to the image rule and CreateApplicationForms to the
    // threshold slider, so the parameter has to exist before either runs.
    m_maxIntensityId = GetOwnSubject().AddParamTyped(L"MaxIntensity", int32_t{0});
}

CApp_Application_ImageTool_FreeProjection::~CApp_Application_ImageTool_FreeProjection() = default;

bool CApp_Application_ImageTool_FreeProjection::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    CITParamValidator& validator = GetParamValidator();
    validator.AddImageRule(source, true, 0, m_maxIntensityId, true);
    // An id of 0 marks a name the current operation has no parameter for, and such an angle gets
    // no rule.
    for (const wchar_t* angle : {L"XRotation", L"YRotation", L"ZRotation", L"ZAnimationDegree"})
        if (const uint32_t id = ParamId(angle))
            validator.AddAngle(id);
    // The channel parameter goes by a different name in the HCCDOF operation, so the setup picks
    // the name before the position rule is added.
    const uint32_t channel =
        ParamId(m_setup.hccdof ? L"HCCDOFProjectionChannel" : L"StereoProjectionChannel");
    if (channel != 0)
        validator.AddPositionRule(NDKind::Channel, channel, source, true, 0, 0, 1, false);
    BindSourceImage(source);
    return source != 0;
}

bool CApp_Application_ImageTool_FreeProjection::SetDefaultState() {
    bool written = CApp_Application_ImageTool::SetDefaultState();
    // Write stands before && written, so one failed write does not skip the rest; the failure
    // still shows in the result.
    const auto set = [this, &written](const wchar_t* name, const auto& value) {
        written = Write(ParamId(name), value) && written;
    };
    // Lighting values belong to sfp, projection option and transparency to the plain projection.
    // HCCDOF takes neither set, and StereoOn is left out for it below.
    if (m_setup.sfp) {
        set(L"ShadowON", m_setup.shadowOn);
        set(L"YLightRotation", m_setup.yLightRotation);
        set(L"XLightRotation", m_setup.xLightRotation);
        set(L"LightFactor", m_setup.lightFactor);
    } else if (!m_setup.hccdof) {
        set(L"Projection_Option", EITProjectionTyp(m_setup.projectionOption));
        set(L"TransparentFactor", m_setup.transparentFactor);
    }
    set(L"AnimationOn", m_setup.animationOn);
    if (!m_setup.hccdof)
        set(L"StereoOn", m_setup.stereoOn);
    set(L"ProjectionThreshold", int32_t(std::trunc(m_setup.projectionThreshold)));
    set(L"XRotation", m_setup.xRotation);
    set(L"YRotation", m_setup.yRotation);
    set(L"ZRotation", m_setup.zRotation);
    // Leaves with free rotation end here and keep the base class's defaults for depth factor and
    // animation details. The fixed views need them written, because they get neither the rotation
    // page nor the animation page to set them.
    if (m_setup.freeRotation)
        return written;
    set(L"DepthFactor", 1.0);
    if (m_setup.animationOn) {
        set(L"AnimationNumber", kFixedAnimationViews);
        set(L"ZAnimationDegree", 0.0);
        set(L"Rotation_Option", eITCRotateFreeAngle);
        set(L"FreeRotationDegree", kFixedAnimationStep);
    }
    return written;
}

bool CApp_Application_ImageTool_FreeProjection::AddFactor(CApp_PageWnd& page, const wchar_t* name,
                                                          const wchar_t* labelKey) {
    auto* factor = new CApp_FormViewSliderEdit(true, true, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo info = ITSliderEdits::WholeNumbers(
        ParamId(name), {0, 100, 0.0, 1.0, 1}, GetBaseIds().validAndEditAllowed, labelKey);
    // WholeNumbers fills the structure first; decimals and unit replace its values and therefore
    // have to follow it and precede SetInitInfo.
    info.decimals = 2;
    info.unitText = L"%";
    factor->SetInitInfo(info);
    return AddToPage(page, factor);
}

bool CApp_Application_ImageTool_FreeProjection::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    const uint32_t source = ParamId(L"Source_Image");
    // Half the difference between the wide and the narrow slider form becomes the side margin of
    // the pages, which centres a narrow slider in the width of a wide one.
    SIZE wide{0, 0}, narrow{0, 0};
    MeasureFormSize(AppFormTemplates::kSliderEdit, wide);
    MeasureFormSize(AppFormTemplates::kSliderEditNarrow, narrow);
    // The tab control and its pages are placed in the column of forms as one form.
    auto* area = new CApp_FormView_ImageTool(0, &GetHelpTipMap());
    // The pages' forms and tabs hand their help to the window's help map as they are made, which takes
    // only windows that lie in the window: the area is the window's from the start.
    area->setParent(this);
    m_tabs = new QTabBar(area->ItemWindow());
    SetDlgCtrlID(*m_tabs, kTabControlId);
    // A provisional size; the real one is set below, once the pages hold their forms and can be
    // measured.
    m_tabs->setGeometry(0, 0, 100, 100);
    m_pages.Tabs().Attach(area->ItemWindow(), m_tabs);
    m_pages.SetPageMargins((wide.cx - narrow.cx) / 2, kPageTopMargin);
    FollowTabs(*m_tabs, m_pages);

    const CApp_FormView_ImageTool_FreeProjection_AnimRot::SRotationIds rotation{
        source, ParamId(L"XRotation"), ParamId(L"YRotation"), ParamId(L"ZRotation"), ParamId(L"DepthFactor")};
    const CApp_FormView_ImageTool_FreeProjection_AnimRot::SAnimationIds animation{
        ParamId(L"AnimationOn"), ParamId(L"AnimationNumber"), ParamId(L"ZAnimationDegree"),
        ParamId(L"Rotation_Option"), ParamId(L"FreeRotationDegree")};
    // Each step below puts its own call before && created, so a form that fails does not prevent
    // the others from being built.
    bool created = true;
    if (m_setup.freeRotation) {
        auto* form = new CApp_FormView_ImageTool_FreeProjection_Rotation(&GetHelpTipMap());
        // The empty braces stand for the animation ids: this page deals with rotation alone, and
        // the animation page gets both sets.
        form->ObserveParameters(rotation, {}, enabled);
        created = AddToolFormToPage(AddPage(L"__FreePrjTabSheetRotation"), form) && created;
    }
    if (m_setup.freeRotation && m_setup.animationOn) {
        auto* form = new CApp_FormView_ImageTool_FreeProjection_Animation(&GetHelpTipMap());
        form->ObserveParameters(rotation, animation, enabled);
        created = AddToolFormToPage(AddPage(L"__FreePrjTabSheetAnimation"), form) && created;
    }
    // The option is tested together with sfp and hccdof because those setups carry a projection
    // option too, though it does not apply to them.
    if (!m_setup.sfp && !m_setup.hccdof && m_setup.projectionOption == int32_t(eITCTransparentProjection))
        created = AddFactor(AddPage(L"__FreePrjTabSheetFactor"), L"TransparentFactor",
                            L"__FreePrjTransparentFactor") &&
                  created;
    if (m_setup.sfp) {
        CApp_PageWnd& light = AddPage(L"__FreePrjTabSheetLight");
        auto* form = new CApp_FormView_ImageTool_FreeProjection_SFP(&GetHelpTipMap());
        form->ObserveParameters(ParamId(L"XLightRotation"), ParamId(L"YLightRotation"), ParamId(L"ShadowON"),
                                enabled);
        created = AddToolFormToPage(light, form) && created;
        created = AddFactor(light, L"LightFactor", L"__FreePrjAbsoption") && created;
    }
    // This page is added for every setup, so there is at least one page for SelectPage(0) below,
    // even for a fixed view without rotation, animation, factor or light page.
    CApp_PageWnd& options = AddPage(L"__FreePrjTabSheetOption");
    auto* optionForm = new CApp_FormView_ImageTool_FreePrj_Options(&GetHelpTipMap());
    optionForm->ObserveParameters(ParamId(L"doReScaleToMaximum"), ParamId(L"InvertVolume"), enabled);
    created = AddToolFormToPage(options, optionForm) && created;
    auto* threshold = new CApp_FormViewSliderEdit(true, true, &GetHelpTipMap());
    // The slider's limit refers to the own MaxIntensity parameter by id, the one that the image
    // rule of the source was given.
    threshold->SetInitInfo(ITSliderEdits::IntensityThreshold(
        ParamId(L"ProjectionThreshold"), m_maxIntensityId, enabled, L"__FreePrjThreshold"));
    created = AddToPage(options, threshold) && created;
    if (m_setup.stereoOn) {
        auto* stereo = new CApp_FormView_ImageTool_FreeProjection_Stereo(&GetHelpTipMap());
        stereo->ObserveParameters(source, ParamId(L"StereoEyeAngle"), ParamId(L"StereoProjectionChannel"),
                                  enabled);
        created = AddToolFormToPage(options, stereo) && created;
    }
    if (m_setup.hccdof) {
        auto* depth = new CApp_FormView_ImageTool_FreeProjection_HCCDOF(&GetHelpTipMap());
        depth->ObserveParameters(
            {source, ParamId(L"HCCDOF_LUT_Desc"), ParamId(L"HCCDOFProjectionChannel"), enabled});
        created = AddToolFormToPage(options, depth) && created;
    }

    // The pages are measured after the last form is in place. The width is raised to at least that
    // of a wide slider form, then area and tab bar take the same size before the area joins the
    // column of forms.
    SIZE size = m_pages.GetPagesSize();
    size.cx = std::max<LONG>(size.cx, wide.cx);
    m_pages.RegisterTabTips(&GetHelpTipMap());
    area->resize(size.cx, size.cy);
    m_tabs->setGeometry(0, 0, size.cx, size.cy);
    created = AddForm(area) && created;
    // Layout and the choice of the first page come after AddForm, when the area has its final
    // size.
    m_pages.Tabs().Layout();
    m_pages.Tabs().SelectPage(0);
    m_tabs->show();
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
