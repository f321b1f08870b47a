/*
 * Gives each quantification kind its start values, tools and calculation, and registers it so that
 * it can be made by class name. The constructors write parameters into the own subject; the
 * calculation chain follows in OnApplicationHook, which returns false when the chain cannot be set
 * up. Later changes arrive in OnOwnSubjectChanged, where an overriding kind first refreshes what
 * depends on the shown image or takes a button press, and then hands over to the base class.
 */
#include "Applications/quantification/gui/App_Quantification_Kinds.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/App_QuantiCalculation.h"
#include "Applications/framework/App_ScanStopObserver.h"
#include "Applications/quantification/App_QuantiCalculation_Histogram.h"
#include "Applications/quantification/App_QuantiCalculation_Material.h"
#include "Applications/quantification/App_QuantiCalculation_Profile.h"
#include "Applications/quantification/App_QuantiCalculation_StackProfile.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include <initializer_list>

namespace {

using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;

// The dimensions a stack profile may run through, the first of equal sizes winning.
const std::vector<unsigned long> kStackCandidates{NDKind::Y, NDKind::Z, NDKind::Lambda, NDKind::T};

// Files a maker under the class name. The maker ignores its second argument and builds the kind's
// description from the tree id; the application itself comes later, from that description's
// CreateApplication.
template <class Kind> void RegisterKind() {
    CApp_DescriptionMakers::Register(Kind::kClassName, [](const CString& treeId, const CString&) {
        return std::make_unique<typename Kind::SAppDescription>(treeId);
    });
}

// The lambda runs during static initialization, so no other code has to call it. A new kind needs
// its own line here, or its class name stays unknown to CApp_DescriptionMakers.
const bool kRegistered = [] {
    RegisterKind<CApp_Quantification_Profile>();
    RegisterKind<CApp_Quantification_Histogram>();
    RegisterKind<CApp_Quantification_StackProfile>();
    RegisterKind<CApp_Quantification_Material>();
    return true;
}();

// The defaults a kind writes over the base's.
struct SKindDefaults {
    // The constructors fill this struct by position: exchanging the two flags, or the two option
    // numbers, still compiles and silently changes the start values.
    EShape shapeMode;
    bool showROIButtons;
    bool topoTool;
    int32_t markerOption;
    int32_t lutOption;
};

void WriteDefaults(CLSubject& subject, const SKindDefaults& defaults) {
    subject.SetValueByName(L"ROI_ShapeMode", defaults.shapeMode);
    subject.SetValueByName(L"ShowROIButtons", defaults.showROIButtons);
    subject.SetValueByName(L"TopoTool", defaults.topoTool);
    // The casts make the subject receive values of the enum types instead of plain integers.
    subject.SetValueByName(L"MarkerOptions", App_Quantification::EMarkerOption(defaults.markerOption));
    subject.SetValueByName(L"LUTOptions", App_Quantification::ELUT(defaults.lutOption));
    subject.SetValueByName(L"ViewerStatusBar", true);
}

// "Button1", "Button2", ... with the control ids in their order; an equal list changes nothing.
void WriteButtons(CLSubject& subject, uint32_t buttonsId, std::initializer_list<int32_t> controlIds) {
    CLSubject buttons(true);
    // The count rises before it is used, so the names start at 1: {kLine, kPolyline} gives Button1
    // = 30012 and Button2 = 30019.
    int number = 0;
    for (int32_t id : controlIds) {
        CString name;
        name.Format(L"Button%d", ++number);
        buttons.AddParamTyped(name, id);
    }
    subject.SetValue(buttonsId, buttons);
}

// A press of a one-shot button: true once, and the parameter reads false again.
bool TakePress(CLSubject& subject, uint32_t id) {
    bool pressed = false;
    if (!subject.GetValue(id, pressed) || !pressed)
        return false;
    // The reset comes before the caller acts on the press, so a change round caused by that action
    // reads false and does not act a second time.
    subject.SetValue(id, false);
    return true;
}

constexpr int32_t kLine = 30012;
constexpr int32_t kRectangle = 30013;
constexpr int32_t kEllipse = 30014;
constexpr int32_t kPolygon = 30015;
constexpr int32_t kPolyline = 30019;
constexpr int32_t kRange = 30018;
constexpr int32_t kSelectAndMove = 30010;
constexpr int32_t kSelectAndRotate = 30011;
constexpr int32_t kClear = 30003;
constexpr int32_t kClearAll = 30004;

} // namespace

// Profile.

CApp_Quantification_Profile::CApp_Quantification_Profile(const SApplicationDescription& description)
    : CApp_Application_Quantification(description) {
    WriteDefaults(GetOwnSubject(), {CApp_ViewerDecorator_ROI::eLine, true, false, 1, 2});
    GetOwnSubject().SetValueByName(L"ROI_AllowClosedContourPasting", false);
    SetViewerFlag(1);
}

CApp_Quantification_Profile::~CApp_Quantification_Profile() {
    // The change manager was given a bare pointer, so the observer has to be taken out before the
    // unique_ptr destroys it. It is null when the hook never ran or failed at the calculation
    // chain.
    if (m_scanObserver)
        GetOwnChangeManager().RemoveObserver(m_scanObserver.get());
}

bool CApp_Quantification_Profile::OnApplicationHook() {
    if (!SetUpCalculationChain(TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_Profile>(),
                               GetIds().RangeParam))
        return false;
    // Unlike the fixed lists of the histogram and the stack profile, this one depends on the shown
    // image, so it is written here and not in the constructor.
    WriteButtons();
    m_scanObserver = std::make_unique<CApp_ScanStopObserver>();
    m_scanObserver->SetParameterIds(GetIds().IsSystemScanning, GetIds().ScanEndCount, GetIds().FrameEndCount,
                                    0, 0, 0);
    GetOwnChangeManager().AddObserver(m_scanObserver.get());
    GetOwnChangeManager().Update();
    return true;
}

bool CApp_Quantification_Profile::IsXTImage() const {
    const CImageAnalyser image(GetViewerImage());
    // X must be the first dimension and T the second: X-T and X-T-Z pass, while X-Y-T fails
    // because its T has index 2.
    return image.IsImageValid() && image.GetDimensionCount() >= 2 &&
           image.GetDimensionIndex(NDKind::X) == 0 && image.GetDimensionIndex(NDKind::T) == 1;
}

void CApp_Quantification_Profile::WriteButtons() {
    if (IsXTImage())
        ::WriteButtons(GetOwnSubject(), GetIds().QuantifyButtons,
                       {kLine, kPolyline, kRange, kSelectAndMove, kSelectAndRotate, kClear, kClearAll});
    else
        ::WriteButtons(GetOwnSubject(), GetIds().QuantifyButtons,
                       {kLine, kPolyline, kSelectAndMove, kSelectAndRotate, kClear, kClearAll});
}

void CApp_Quantification_Profile::OnOwnSubjectChanged() {
    // The image may have changed, so the list is written on each call; this does not loop, since
    // an equal list is no change.
    WriteButtons();
    CApp_Application_Quantification::OnOwnSubjectChanged();
}

// Histogram.

CApp_Quantification_Histogram::CApp_Quantification_Histogram(const SApplicationDescription& description)
    : CApp_Application_Quantification(description) {
    WriteDefaults(GetOwnSubject(), {CApp_ViewerDecorator_ROI::eRectangle, true, false, 0, 1});
    ::WriteButtons(GetOwnSubject(), GetIds().QuantifyButtons,
                   {kRectangle, kEllipse, kPolygon, kSelectAndMove, kSelectAndRotate, kClear, kClearAll});
}

bool CApp_Quantification_Histogram::OnApplicationHook() {
    return SetUpCalculationChain(TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_Histogram>(), 0);
}

// Stack profile.

CApp_Quantification_StackProfile::CApp_Quantification_StackProfile(const SApplicationDescription& description)
    : CApp_Application_Quantification(description) {
    WriteDefaults(GetOwnSubject(), {CApp_ViewerDecorator_ROI::eRectangle, true, false, 1, 2});
    ::WriteButtons(GetOwnSubject(), GetIds().QuantifyButtons,
                   {kRectangle, kEllipse, kPolygon, kSelectAndMove, kSelectAndRotate, kClear, kClearAll});
}

bool CApp_Quantification_StackProfile::OnApplicationHook() {
    using SDescription = TCApp_QuantiCalculationWithParamDescription<CApp_QuantiCalculation_StackProfile,
                                                                     std::vector<unsigned long>>;
    // DescribeMeasuredPart analyses the image with the same candidate list, so both must go on
    // using kStackCandidates to agree on the stack dimension.
    const SDescription description(kStackCandidates);
    if (!SetUpCalculationChain(description, GetIds().RangeParam))
        return false;
    UpdateLambdaTool();
    GetOwnChangeManager().Update();
    return true;
}

void CApp_Quantification_StackProfile::UpdateLambdaTool() {
    const CImageAnalyser image(GetViewerImage());
    GetOwnSubject().SetValue(GetIds().LambdaTool,
                             image.IsImageValid() && image.GetDimensionIndex(NDKind::Lambda) >= 0);
}

CString CApp_Quantification_StackProfile::DescribeMeasuredPart() const {
    CNDMultiDimImage* shown = GetViewerImage();
    if (shown == nullptr)
        return CString();
    const CImageAnalyser image(shown);
    uint32_t stride = 0, times = 0;
    // A single time point needs no text; a missing time dimension, an invalid image or no image
    // gives an empty string too.
    if (!image.IsImageValid() || !image.GetDimensionStrideAndSize(NDKind::T, stride, times) || times < 2)
        return CString();
    CApp_QuantiInputImageAnalyser_StackProfile stack(kStackCandidates);
    stack.AnalyseImage(image);
    // A profile that itself runs through time belongs to no single time point.
    if (stack.GetStackDOF() == NDKind::T)
        return CString();
    CLSubject position(true);
    uint32_t time = 0;
    const_cast<CApp_Quantification_StackProfile*>(this)->GetOwnSubject().GetValue(GetIds().ViewerCoorPosition,
                                                                                  position);
    position.GetValueByName(CNDDegreeOfFreedom(NDKind::T).GetCode(), time);
    CString part;
    // Positions count from 0 and the text from 1: position 1 of 5 gives "t = 2 of 5". A position
    // past the end, such as 9, is held at 4 and gives "t = 5 of 5".
    part.Format(L"t = %u of %u", unsigned(std::min(time, times - 1) + 1), unsigned(times));
    return part;
}

void CApp_Quantification_StackProfile::OnOwnSubjectChanged() {
    UpdateLambdaTool();
    if (TakePress(GetOwnSubject(), GetIds().LambdaButton))
        SelectApplicationPath(kUnmixingPath);
    CApp_Application_Quantification::OnOwnSubjectChanged();
}

// Material.

CApp_Quantification_Material::CApp_Quantification_Material(const SApplicationDescription& description)
    : CApp_Application_Quantification(description) {
    // The only kind here that turns the ROI buttons off and the topography tool on; accordingly it
    // writes no button list.
    WriteDefaults(GetOwnSubject(), {EShape(9), false, true, 1, 2});
}

bool CApp_Quantification_Material::OnApplicationHook() {
    return SetUpCalculationChain(TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_Material>(),
                                 GetIds().RangeParam);
}

void CApp_Quantification_Material::OnOwnSubjectChanged() {
    if (TakePress(GetOwnSubject(), GetIds().TopoButton))
        SelectApplicationPath(kTopographyPath);
    CApp_Application_Quantification::OnOwnSubjectChanged();
}
