/*
 * Changes how an image viewer calculates, projects and renders its data, and reports whether a
 * command is available or already in effect. The commands get their viewer from the context of the
 * call or as an argument, and keep only the wanted value. Those with ExecuteOn may make several
 * changes in a fixed order; the setting commands consist of small Apply hooks, many paired with a
 * Current hook that reads the same setting back. Macro lines for enumerated values are built by
 * EnumLine from tables of numbers and names.
 */
#include "commands/cmd/ProjectionCommands.h"

#include "automation/CommandAvailability.h"
#include "automation/windows/ModelImageViewer.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <initializer_list>
#include <utility>

namespace {

// Where an unknown calculation method is reported.
constexpr const wchar_t* kCommandsSource = L"CommandLogic\\CommandsImageViewer";
// Passed as the line of the internal error, these tell which command met the unknown method: 772
// for the calculation command, 2066 for the combined one.
constexpr int32_t kCalculationLine = 772;
constexpr int32_t kCombinedLine = 2066;

// Quantification methods that need the depth map.
constexpr int32_t kMaterials = 5;
// Together with kMaterials this is tested in CCmdSetCalculationMethod::ExecuteOn, which resets
// either method when the viewer leaves the depth map.
constexpr int32_t kVolumeCurve = 7;

using EnumNames = std::initializer_list<std::pair<int32_t, const wchar_t*>>;

// The statement with the value's name appended; nothing appended for a value without one.
CString EnumLine(const wchar_t* statement, EnumNames names, int32_t value) {
    CString line = statement;
    // The loop does not stop at a match, so a table must list each value once or several names
    // would be appended. With the overlay table, 2 gives "ActiveWindow.OptionOverlayMethod =
    // eTrueColor", while 9 leaves the line ending after the equals sign.
    for (const auto& [named, name] : names)
        if (named == value)
            line += name;
    return line;
}

// Compares whole values, although IsChecked treats methods as bits: a combination that is not
// itself one of the listed methods is rejected. A new method has to be added here as well as to
// the table in MacroLine, or CanCalculate throws for it.
bool IsCalculationMethod(int32_t method) {
    switch (method) {
    case eCalcRawData:
    case eCalcProjection:
    case eCalcDepthMap:
    case eCalcOrthoSection:
    case eCalcFreeProjection:
        return true;
    default:
        return false;
    }
}

} // namespace

// MacroLine runs while the base is being constructed, before m_nMethod is set, so it takes the
// method as an argument.
CCmdSetCalculationMethod::CCmdSetCalculationMethod(int32_t method)
    : CViewerCommand(L"CCmdSetCalculationMethod", MacroLine(method)), m_nMethod(method) {}

CString CCmdSetCalculationMethod::MacroLine(int32_t method) {
    return EnumLine(L"ActiveWindow.CalulationMethod = ",
                    {{eCalcRawData, L"eRawData"},
                     {eCalcProjection, L"eProjection"},
                     {eCalcDepthMap, L"eDepthMap"},
                     {eCalcOrthoSection, L"eOrthoSection"},
                     {eCalcFreeProjection, L"eFreeProjection"}},
                    method);
}

// The method is checked before the viewer is looked up, so an unknown one raises the internal
// error even when there is no viewer. A known method without a viewer simply gives false. The line
// is the caller's and goes into the error only.
bool CCmdSetCalculationMethod::CanCalculate(const NMHDR* context, int32_t method, int32_t line) {
    if (!IsCalculationMethod(method))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)",
                                                                          kCommandsSource, line));
    CModelImageViewer* viewer = ContextViewer(context);
    return viewer && CanExecuteSetCalculationMethod(viewer, method);
}

bool CCmdSetCalculationMethod::CanExecute(const NMHDR* context) {
    return CanCalculate(context, m_nMethod, kCalculationLine);
}

bool CCmdSetCalculationMethod::IsChecked(const NMHDR* context) {
    // A bit test, not an equality: the command shows as checked as soon as the viewer's method
    // shares one bit with its own.
    return ContextViewerIs(context, [this](CModelImageViewer& viewer) {
        return (viewer.GetState().GetCalculationMethod() & m_nMethod) != 0;
    });
}

void CCmdSetCalculationMethod::ExecuteOn(CModelImageViewer& viewer) {
    // Raw data is the one method that leaves a running movie alone. The test for a playing movie
    // is needed because the call is a toggle, not a plain stop.
    if (m_nMethod != eCalcRawData && viewer.IsMoviePlaying())
        viewer.ToggleMovie();
    CMIVState& state = viewer.GetState();
    const int32_t quantification = state.GetQuantificationMethod();
    // These two quantification methods depend on the depth map, so they are dropped before the
    // calculation method changes to another one. With method 7 active, choosing the projection
    // resets the quantification, while choosing the depth map keeps it.
    if (m_nMethod != eCalcDepthMap && (quantification == kMaterials || quantification == kVolumeCurve))
        state.SetQuantificationMethod(CMIVState::kNoQuantification);
    viewer.SetCalculationMethod(m_nMethod, true);
}

CCmdSetRendereringMethod::CCmdSetRendereringMethod(int32_t method)
    : CViewerCommand(L"CCmdSetRendereringMethod", MacroLine(method)), m_nMethod(method) {}

CString CCmdSetRendereringMethod::MacroLine(int32_t method) {
    return EnumLine(L"ActiveWindow.RenderingMethod = ",
                    {{eRender2D, L"e2D"}, {eRender25D, L"e25D"}, {eRender3D, L"e3D"}}, method);
}

// Unlike the calculation command, this one does not check the method, so an unknown value raises
// no error here.
bool CCmdSetRendereringMethod::CanExecute(const NMHDR* context) {
    return ContextViewer(context) && !IsApplicationBusy();
}

bool CCmdSetRendereringMethod::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context, [this](CModelImageViewer& viewer) {
        return (viewer.GetState().GetRenderingMethod() & m_nMethod) != 0;
    });
}

void CCmdSetRendereringMethod::ExecuteOn(CModelImageViewer& viewer) {
    viewer.SetRenderingMethod(m_nMethod, true);
}

// The macro text holds two statements on separate lines, the calculation method first and the
// rendering method second. Both come from the single commands' MacroLine functions, so a change to
// their tables shows up here too.
CCmdSetRendereringAndCalculationMethod::CCmdSetRendereringAndCalculationMethod(int32_t rendering,
                                                                               int32_t calculation,
                                                                               int32_t projection)
    : CViewerCommand(L"CCmdSetRendereringMethod", CCmdSetCalculationMethod::MacroLine(calculation) + L"\n" +
                                                      CCmdSetRendereringMethod::MacroLine(rendering)),
      m_nRendering(rendering), m_nCalculation(calculation), m_nProjection(projection) {}

bool CCmdSetRendereringAndCalculationMethod::CanExecute(const NMHDR* context) {
    // This test comes before CanCalculate, so without a viewer or while the application is busy
    // the answer is false even for an unknown method, and no error is raised.
    if (!ContextViewer(context) || IsApplicationBusy())
        return false;
    const bool canCalculate = CCmdSetCalculationMethod::CanCalculate(context, m_nCalculation, kCombinedLine);
    // The overlay flags matter only when 2.5D or 3D rendering is combined with a method other than
    // raw data. For 2D rendering or raw data the answer of CanCalculate stands alone.
    if (m_nCalculation == eCalcRawData || (m_nRendering != eRender25D && m_nRendering != eRender3D))
        return canCalculate;
    return canCalculate && ContextViewerIs(context, [](CModelImageViewer& viewer) {
               // One set bit of kCytoFlags is enough to make the combination unavailable.
               return (viewer.GetState().GetOverlayFlags() & CMIVState::kCytoFlags) == 0;
           });
}

bool CCmdSetRendereringAndCalculationMethod::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context, [this](CModelImageViewer& viewer) {
        CMIVState& state = viewer.GetState();
        // Rendering and calculation are tested as bits, but the projection method has to be equal.
        // Two commands that differ only in projection are therefore never checked together for the
        // same state.
        return (state.GetRenderingMethod() & m_nRendering) != 0 &&
               (state.GetCalculationMethod() & m_nCalculation) != 0 &&
               state.GetProjectionMethod() == m_nProjection;
    });
}

// Only the last call passes true, whereas the single commands pass true with their one change. A
// further setting added to this sequence should keep that pattern. The setters are called
// directly, so the movie and quantification steps of CCmdSetCalculationMethod::ExecuteOn do not
// run here.
void CCmdSetRendereringAndCalculationMethod::ExecuteOn(CModelImageViewer& viewer) {
    viewer.SetRenderingMethod(m_nRendering, false);
    viewer.SetCalculationMethod(m_nCalculation, false);
    viewer.SetProjectionMethod(m_nProjection, true);
}

// Passes true, as this is the whole change and not one step of a sequence.
void CCmdSetProjectionMethod::Apply(CModelImageViewer& viewer, int32_t method) {
    viewer.SetProjectionMethod(method, true);
}

void CCmdSetTransparentFactor::Apply(CModelImageViewer& viewer, double factor) {
    viewer.SetTransparentFactor(factor);
}

void CCmdSetSFPAbsorption::Apply(CModelImageViewer& viewer, double absorption) {
    viewer.SetSFPAbsorption(absorption);
}

// The direction travels as one value, so that both parts are set in a single call; their order
// must match the setter's parameters.
void CCmdSetSFPLightDirection::Apply(CModelImageViewer& viewer, SLightDirection direction) {
    viewer.SetSFPLightDirection(direction.first, direction.second);
}

void CCmdSetProjectionThreshold::Apply(CModelImageViewer& viewer, int32_t threshold) {
    viewer.SetProjectionThreshold(threshold);
}

void CCmdSetTopoThreshold::Apply(CModelImageViewer& viewer, int32_t threshold) {
    viewer.SetTopoThreshold(threshold);
}

void CCmdSetProjectionDoReScaleToMaximum::Apply(CModelImageViewer& viewer, bool rescale) {
    viewer.SetProjectionDoReScaleToMaximum(rescale);
}

// The numbers are the values handed to the viewer, the names those of the macro line. A value
// outside 0 to 4 is still stored, but its macro line ends without a name.
CCmdSetOverlayMethod::CCmdSetOverlayMethod(int32_t method)
    : CViewerSettingCommand(L"CCmdSetOverlayMethod", method,
                            EnumLine(L"ActiveWindow.OptionOverlayMethod = ",
                                     {{0, L"eBlackWhite"},
                                      {1, L"eBlackWhiteComp"},
                                      {2, L"eTrueColor"},
                                      {3, L"eTrueColorComp"},
                                      {4, L"eTrueColorOred"}},
                                     method)) {}

int32_t CCmdSetOverlayMethod::Current(CModelImageViewer& viewer) {
    return viewer.GetState().GetOverlayMethod();
}

void CCmdSetOverlayMethod::Apply(CModelImageViewer& viewer, int32_t method) {
    viewer.SetOverlayMethod(method);
}

// Method 0 is recorded as eMaximumIntensity and 1 as eCenterOfMass.
CCmdSetTopoMethod::CCmdSetTopoMethod(int32_t method)
    : CViewerSettingCommand(L"CCmdSetTopoMethod", method,
                            EnumLine(L"ActiveWindow.OptionTopoMethod = ",
                                     {{0, L"eMaximumIntensity"}, {1, L"eCenterOfMass"}}, method)) {}

int32_t CCmdSetTopoMethod::Current(CModelImageViewer& viewer) {
    return viewer.GetState().GetTopoMethod();
}

void CCmdSetTopoMethod::Apply(CModelImageViewer& viewer, int32_t method) {
    viewer.SetTopoMethod(method);
}

// The table covers 0 to 3; method 2, for instance, is recorded as eIsolines.
CCmdSet25DMethod::CCmdSet25DMethod(int32_t method)
    : CViewerSettingCommand(L"CCmdSet25DMethod", method,
                            EnumLine(L"ActiveWindow.Option25DMethod = ",
                                     {{0, L"eSurface"}, {1, L"eWire"}, {2, L"eIsolines"}, {3, L"ePlateau"}},
                                     method)) {}

// Read from the viewer itself, not from its state object as the overlay and topo methods are.
int32_t CCmdSet25DMethod::Current(CModelImageViewer& viewer) {
    return viewer.Get25DMethod();
}

void CCmdSet25DMethod::Apply(CModelImageViewer& viewer, int32_t method) {
    viewer.Set25DMethod(method);
}

float CCmdSetMeshIsolineInterval::Current(CModelImageViewer& viewer) {
    return viewer.GetMeshIsolineInterval();
}

void CCmdSetMeshIsolineInterval::Apply(CModelImageViewer& viewer, float interval) {
    viewer.SetMeshIsolineInterval(interval);
}

float CCmdSetMeshMinIsolineLength::Current(CModelImageViewer& viewer) {
    return viewer.GetMeshMinIsolineLength();
}

void CCmdSetMeshMinIsolineLength::Apply(CModelImageViewer& viewer, float length) {
    viewer.SetMeshMinIsolineLength(length);
}

// The viewer keeps the elements unsigned, while the command's value is signed. The casts here and
// in Apply must stay a pair, so that a value read back compares equal to the one that was set.
int32_t CCmdSet3DCoordSystemElements::Current(CModelImageViewer& viewer) {
    return int32_t(viewer.Get3DCoordSystemElements());
}

void CCmdSet3DCoordSystemElements::Apply(CModelImageViewer& viewer, int32_t elements) {
    viewer.Set3DCoordSystemElements(uint32_t(elements));
}

bool CCmdRender3DDataInVolatileMode::Current(CModelImageViewer& viewer) {
    return viewer.IsRender3DVolatile();
}

void CCmdRender3DDataInVolatileMode::Apply(CModelImageViewer& viewer, bool isVolatile) {
    viewer.SetRender3DVolatile(isVolatile);
}

float CCmdSetMeshScaleHeight::Current(CModelImageViewer& viewer) {
    return viewer.GetMeshScaleHeight();
}

void CCmdSetMeshScaleHeight::Apply(CModelImageViewer& viewer, float height) {
    viewer.SetMeshScaleHeight(height);
}

float CCmdSetTopoScaleHeight::Current(CModelImageViewer& viewer) {
    return viewer.GetTopoScaleHeight();
}

void CCmdSetTopoScaleHeight::Apply(CModelImageViewer& viewer, float height) {
    viewer.SetTopoScaleHeight(height);
}

// The base gets an empty description because the text depends on the level and is formatted
// afterwards: level 2 gives "CCmdSetMeshLOD: 2". No macro line is passed.
CCmdSetMeshLOD::CCmdSetMeshLOD(int32_t level) : CViewerSettingCommand(L"", level) {
    m_sDescription.Format(L"CCmdSetMeshLOD: %d", int(level));
}

int32_t CCmdSetMeshLOD::Current(CModelImageViewer& viewer) {
    return viewer.GetMeshLOD();
}

void CCmdSetMeshLOD::Apply(CModelImageViewer& viewer, int32_t level) {
    viewer.SetMeshLOD(level);
}

// Availability is the viewer's own decision through Can3DNavigate(); the mode this command holds
// plays no part in it.
bool CCmdSet3DNavigationMode::CanExecute(const NMHDR* context) {
    return ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.Can3DNavigate(); });
}

int32_t CCmdSet3DNavigationMode::Current(CModelImageViewer& viewer) {
    return viewer.Get3DNavigationMode();
}

void CCmdSet3DNavigationMode::Apply(CModelImageViewer& viewer, int32_t mode) {
    viewer.Set3DNavigationMode(mode);
}

// Type 0 is recorded as ePerspective and 1 as eParallel; the number itself goes to the viewer
// unchanged.
CCmdSet3DProjectionType::CCmdSet3DProjectionType(int32_t type)
    : CViewerSettingCommand(L"CCmdSet3DProjectionType", type,
                            EnumLine(L"ActiveWindow.Option3DProjectionType = ",
                                     {{0, L"ePerspective"}, {1, L"eParallel"}}, type)) {}

int32_t CCmdSet3DProjectionType::Current(CModelImageViewer& viewer) {
    return viewer.Get3DProjectionType();
}

void CCmdSet3DProjectionType::Apply(CModelImageViewer& viewer, int32_t type) {
    viewer.Set3DProjectionType(type);
}

SMeshClipping CCmdSetMeshClipping::Current(CModelImageViewer& viewer) {
    // The braces set the on flag only; the call below fills in the two limits. Both steps are
    // needed before the value can stand for the viewer's complete clipping state.
    SMeshClipping current{viewer.IsMeshClipping()};
    viewer.GetMeshClippingRange(current.lower, current.upper);
    return current;
}

// The range is passed on even when clipping is switched off, so the limits in the command replace
// the viewer's in either case. A caller that only wants to toggle clipping must therefore fill in
// the present limits, as Current returns them.
void CCmdSetMeshClipping::Apply(CModelImageViewer& viewer, SMeshClipping clipping) {
    viewer.SetMeshClipping(clipping.on);
    viewer.SetMeshClippingRange(clipping.lower, clipping.upper);
}
