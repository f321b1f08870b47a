/*
 * Describes five projection tools to the framework and runs them: parameters are registered,
 * checked against the chosen source image, then copied into a processing tool made by class name.
 * Validation stores the source pointer and the derived angles in members that Execute reads, so it
 * has to run first. The four volume projections share the groups, checks and hand-over code of one
 * base and differ in which of them they call. The orthogonal projection sets its tool up directly.
 * The fluorescence projection alone goes on after its run, colouring the channels and blending in
 * the shadow.
 */
#include "imagetools/framework/ImageToolProjections.h"

#include "Applications/core/ImageToolControls.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/framework/ImageToolDescriptorSupport.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/SetImageBackground.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"
#include "imagetools/processing/core/ImageSelection.h"
#include "numerics/imagecore/HCCDOFProjectionTool.h"
#include "numerics/imagecore/ProjectionTools.h"

#include <cmath>

namespace {

// Serves both as the name of the registered parameter and as the label of its errors, so the two
// cannot drift apart.
constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kGreaterThanZero = L"Paramter must be greater than 0";
constexpr const wchar_t* kProjectionOption = L"Projection_Option";
// The predefined LUT "P.Color 4".
constexpr int32_t kDepthLUT = 13;

// Nothing reads these objects. Their constructors run during static initialisation and pass on
// each class name together with its type.
const TImageToolRegistration<CImageTool_Projection> s_ortho(L"CImageTool_Projection");
const TImageToolRegistration<CImageTool_ParallelProjection> s_parallel(L"CImageTool_ParallelProjection");
const TImageToolRegistration<CImageTool_StereoProjection> s_stereo(L"CImageTool_StereoProjection");
const TImageToolRegistration<CImageTool_SFP_Projection> s_sfp(L"CImageTool_SFP_Projection");
const TImageToolRegistration<CImageTool_HCCDOF_Projection> s_hccdof(L"CImageTool_HCCDOF_Projection");

// The result may be null, so each Execute tests it and reports kToolNotAvailable under the
// processing label.
template <class Tool> std::unique_ptr<Tool> MakeTool() {
    return CreateToolByClassName<Tool>(Tool::kClassName);
}

} // namespace

// ---- orthogonal projection

CImageTool_Projection::CImageTool_Projection() : CImageToolOperation(kToolId, L"OrthoProjection") {
    // A virtual call made inside a constructor cannot reach an override of a class further
    // derived. This body is therefore the first place from which InitParameters can get to this
    // class's RegisterParameters.
    InitParameters();
}

// Each entry binds a name and a default to a member. Checks and Execute read the members, so a new
// parameter needs its member, its entry here and its transfer in Execute.
bool CImageTool_Projection::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(kProjectionOption, eITCMaxProjection, &m_method);
    AddParameter(L"doReScaleToMaximum", true, &m_reScaleToMaximum);
    AddParameter(L"ProjectionThreshold", int32_t(123), &m_threshold);
    AddParameter(L"TransparentFactor", 0.9, &m_transparentFactor);
    AddParameter(L"InvertDirection", false, &m_invertDirection);
    AddParameter(L"ProjectionDirection", eITDoFZ, &m_direction);
    return true;
}

// The image pointer found here is kept for Execute. On a failed lookup the member is null and the
// method is not looked at.
bool CImageTool_Projection::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    // The test is a range, so it relies on the valid methods lying between these two enumerators
    // without a gap.
    if (m_method < eITCMaxProjection || m_method > eITCTransparentProjection) {
        AddError(kProjectionOption, L"No Valid Projection");
        return false;
    }
    return true;
}

// Copies the checked parameters into a fresh tool for each run, so no setting survives from an
// earlier one. A missing tool adds an error, while a missing source only returns false.
bool CImageTool_Projection::Execute(CImageToolResult& result) {
    std::unique_ptr<CNDILToolCPOrthoProjection> tool = MakeTool<CNDILToolCPOrthoProjection>();
    if (!tool)
        AddError(kProcessingLabel, kToolNotAvailable);
    if (!tool || !m_sourceImage)
        return false;
    // The tool is given the address of this local collection, so the collection has to stay in
    // scope until Run has returned.
    CNDImageCollection source;
    source.Add(m_sourceImage);
    tool->SetSource(&source);
    tool->m_transparencyFactor = m_transparentFactor;
    tool->m_method = m_method;
    tool->SetProjectionThreshold(m_threshold);
    tool->SetInvertDirection(m_invertDirection);
    tool->SetReScaleToMaximum(m_reScaleToMaximum);
    tool->SetProjectionDirection(m_direction);
    PrepareTool(*tool);
    if (!tool->Run(CNDILToolCP::kTargetCollection))
        return false;
    return TakeResultImage(result, *tool);
}

// ---- the volume projections' groups and checks

void CImageTool_ParallelProjection_Base::RegisterSourceParameter() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
}

// The volume inversion belongs to this group, so a projection that registers no rotation can still
// be inverted. The member threshold.third gets no parameter and keeps its default of 1.
void CImageTool_ParallelProjection_Base::RegisterThresholdParameters(int32_t /*unused*/) {
    AddParameter(L"ProjectionThreshold", int32_t(123), &m_threshold.threshold);
    AddParameter(L"doReScaleToMaximum", true, &m_threshold.reScaleToMaximum);
    AddParameter(L"InvertVolume", false, &m_invertVolume);
}

// Start and end angle are not registered because CheckRotation derives them. With the default
// option of a full turn, that check also replaces the free angle's default of 10 by 360.
void CImageTool_ParallelProjection_Base::RegisterRotationParameters() {
    AddParameter(L"XRotation", 0.0, &m_rotation.xRotation);
    AddParameter(L"YRotation", 0.0, &m_rotation.yRotation);
    AddParameter(L"ZRotation", 0.0, &m_rotation.zRotation);
    AddParameter(L"DepthFactor", 1.0, &m_rotation.depthFactor);
    AddParameter(L"AnimationOn", false, &m_rotation.animationOn);
    AddParameter(L"AnimationNumber", int32_t(10), &m_rotation.animationSteps);
    AddParameter(L"ZAnimationDegree", 0.0, &m_rotation.zAnimationAngle);
    AddParameter(L"Rotation_Option", eITCRotateFullTurn, &m_rotationOption);
    AddParameter(L"FreeRotationDegree", 10.0, &m_freeRotationDegree);
}

// The argument is only the default of the switch: the stereo projection passes true, the others
// that use this group pass false.
void CImageTool_ParallelProjection_Base::RegisterStereoParameters(bool stereoOn) {
    AddParameter(L"StereoOn", stereoOn, &m_stereo.stereoOn);
    AddParameter(L"StereoEyeAngle", 6.0, &m_stereo.eyeAngle);
    AddParameter(L"StereoProjectionChannel", int32_t(0), &m_stereo.channel);
}

void CImageTool_ParallelProjection_Base::RegisterProjectionParameters() {
    AddParameter(kProjectionOption, eITCMaxProjection, &m_projection.method);
    AddParameter(L"TransparentFactor", 0.9, &m_projection.transparentFactor);
}

void CImageTool_ParallelProjection_Base::RegisterLightingParameters() {
    AddParameter(L"LightFactor", 0.9, &m_lighting.lightFactor);
    AddParameter(L"RadiationFactor", 0.9, &m_lighting.radiationFactor);
    AddParameter(L"YLightRotation", 5.0, &m_lighting.yLightRotation);
    AddParameter(L"XLightRotation", 0.0, &m_lighting.xLightRotation);
    AddParameter(L"FilterBeforeRendering", false, &m_lighting.filterBeforeRendering);
    AddParameter(L"RelBackgroundDiffuseLight", 0.15, &m_lighting.relBackgroundDiffuseLight);
    AddParameter(L"ShadowON", false, &m_shadowOn);
}

// Has to run before CheckChannel and CheckStereo, which read the image pointer stored here.
bool CImageTool_ParallelProjection_Base::CheckSourceImage(CExperimentAnalyser& analyser) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    bool valid = true;
    // The call stands before "&& valid" so that each axis is still checked after an earlier one
    // has failed.
    for (const uint32_t kind : {NDKind::X, NDKind::Y, NDKind::Z})
        valid = CheckImageHasDimension(m_sourceImage, kind, kSourceImage) && valid;
    return valid;
}

// Checks the rotation group and also completes it: the free angle is normalised and the sweep is
// laid symmetrically around zero. A full turn gives 360 and thus -180 to 180; a free angle of -30
// becomes 30 and gives -15 to 15. A tool that skips this check keeps start and end angle at 0.
bool CImageTool_ParallelProjection_Base::CheckRotation() {
    static constexpr double kForcedAngles[] = {360.0, 180.0, 90.0};
    // The option is used directly as an index into the table, so the three fixed turns must have
    // the values 0, 1 and 2 in the order of the angles. The range test keeps other options from
    // reading outside the table.
    if (m_rotationOption >= eITCRotateFullTurn && m_rotationOption <= eITCRotateQuaterTurn)
        m_freeRotationDegree = kForcedAngles[m_rotationOption];
    // Only the size of the angle counts, since the sweep runs to both sides. This also means that
    // 0 is the one value left for the next test to refuse.
    m_freeRotationDegree = std::fabs(m_freeRotationDegree);
    bool valid = true;
    const auto fail = [&](const wchar_t* label, const wchar_t* text) {
        AddError(label, text);
        valid = false;
    };
    if (m_freeRotationDegree == 0.0)
        fail(L"FreeRotationDegree", kGreaterThanZero);
    // Accepted factors lie above 0 and up to 50 inclusive: 50.0 passes, 50.5 does not. The sign is
    // reserved for the inverted volume, which HandedRotationBlock adds later.
    if (m_rotation.depthFactor <= 0.0)
        fail(L"DepthFactor", kGreaterThanZero);
    else if (m_rotation.depthFactor > 50.0)
        fail(L"DepthFactor", L"Paramter must be lower than 50");
    // The number of steps matters only with the animation on; a zero is accepted while it is off.
    if (m_rotation.animationOn && m_rotation.animationSteps <= 0)
        fail(L"AnimationNumber", kGreaterThanZero);
    m_rotation.startAngle = m_freeRotationDegree * -0.5;
    m_rotation.endAngle = m_freeRotationDegree * 0.5;
    if (m_rotationOption < eITCRotateFullTurn || m_rotationOption > eITCRotateFreeAngle)
        fail(L"Rotation_Option", L"No Valid Rotation Option");
    return valid;
}

// Returns false without an error of its own when there is no source image. An image without a
// channel dimension is refused even for channel 0.
bool CImageTool_ParallelProjection_Base::CheckChannel(int32_t channel, const CString& label) {
    if (!m_sourceImage)
        return false;
    uint32_t stride = 0, channels = 0;
    if (!CImageAnalyser(m_sourceImage).GetDimensionStrideAndSize(NDKind::Channel, stride, channels)) {
        AddError(kSourceImage, L"Image has no Channel Information");
        return false;
    }
    // The negative case is tested first because the cast would turn -1 into a huge unsigned
    // number. With three channels 0 to 2 pass, and 3 gives the text "between 0 and 2".
    if (channel < 0 || uint32_t(channel) >= channels) {
        CString text;
        text.Format(L"Parameter must be between 0 and %d", int32_t(channels) - 1);
        AddError(label, text);
        return false;
    }
    return true;
}

// The eye angle is checked only with stereo on, but the channel in either case, so the source
// needs a channel dimension even when no pair is wanted.
bool CImageTool_ParallelProjection_Base::CheckStereo() {
    bool valid = true;
    if (m_stereo.stereoOn && m_stereo.eyeAngle <= 0.0) {
        AddError(L"StereoEyeAngle", kGreaterThanZero);
        valid = false;
    }
    // CheckChannel comes first in the expression so that its error is added even if the eye angle
    // has already failed.
    return CheckChannel(m_stereo.channel, L"StereoProjectionChannel") && valid;
}

// Accepts single listed values instead of the range used by the orthogonal projection, so a new
// method has to be added here by hand.
bool CImageTool_ParallelProjection_Base::CheckProjectionOption() {
    // 5 has no name in the enumeration.
    const int32_t method = m_projection.method;
    if (method == eITCMaxProjection || method == eITCAverageProjection ||
        method == eITCTransparentProjection || method == 5)
        return true;
    AddError(kProjectionOption, L"No Valid Projection");
    return false;
}

// The three factors may lie anywhere from 0 to 1, both ends included. The light's two rotation
// angles are not limited here.
bool CImageTool_ParallelProjection_Base::CheckLighting() {
    bool valid = true;
    const auto check = [&](double value, const wchar_t* label) {
        if (value < 0.0 || value > 1.0) {
            AddError(label, L"Parameter must be between 0 and 1");
            valid = false;
        }
    };
    check(m_lighting.lightFactor, L"LightFactor");
    check(m_lighting.radiationFactor, L"RadiationFactor");
    check(m_lighting.relBackgroundDiffuseLight, L"RelBackgroundDiffuseLight");
    return valid;
}

// Works on a copy so that the member stays positive: a depth factor of 2 is handed over as -2 for
// an inverted volume. Negating the member itself would flip the sign again on a repeated run and
// would break the rule CheckRotation enforces.
CImageTool_ParallelProjection_Base::SRotationBlock
CImageTool_ParallelProjection_Base::HandedRotationBlock() const {
    SRotationBlock handed = m_rotation;
    handed.depthFactor = m_rotation.depthFactor * (m_invertVolume ? -1.0 : 1.0);
    return handed;
}

void CImageTool_ParallelProjection_Base::HandOverBlocks(CNDILToolCPParallelProjection& tool) const {
    tool.SetOutputOptions({m_threshold.reScaleToMaximum, m_threshold.threshold, m_threshold.third});
    const SRotationBlock rotation = HandedRotationBlock();
    // The values are matched by position, and the rotations go in the order z, y, x, the reverse
    // of their registration. As all of them are doubles, a swap would compile without complaint.
    tool.SetProjectionSettings({rotation.zRotation, rotation.yRotation, rotation.xRotation,
                                rotation.zAnimationAngle, rotation.depthFactor, rotation.startAngle,
                                rotation.endAngle, rotation.animationOn, rotation.animationSteps});
    tool.SetStereoSettings({m_stereo.stereoOn, m_stereo.eyeAngle, m_stereo.channel});
}

// The collection comes from the caller because the tool holds a pointer to it: it must outlive the
// tool's Run, which a local collection in this method would not.
void CImageTool_ParallelProjection_Base::PrepareProjection(CNDILToolCPParallelProjection& tool,
                                                           CNDImageCollection& source) {
    source.Add(m_sourceImage);
    tool.SetSource(&source);
    HandOverBlocks(tool);
    PrepareTool(tool);
}

// Shared by the parallel and the stereo projection. The two differ only in the member values they
// bring along, so these must be final before the call.
bool CImageTool_ParallelProjection_Base::RunParallelProjection(CImageToolResult& result) {
    std::unique_ptr<CNDILToolCPParallelProjection> tool = MakeTool<CNDILToolCPParallelProjection>();
    if (!tool)
        AddError(kProcessingLabel, kToolNotAvailable);
    if (!tool || !m_sourceImage)
        return false;
    CNDImageCollection source;
    PrepareProjection(*tool, source);
    // The projection method goes over separately because the fluorescence and depth-coloured
    // tools, which share PrepareProjection, take their own settings at this point instead.
    tool->SetEvaluation({m_projection.method, m_projection.transparentFactor});
    if (!tool->Run(CNDILToolCP::kTargetCollection))
        return false;
    return TakeResultImage(result, *tool);
}

// ---- parallel and stereo projections

CImageTool_ParallelProjection::CImageTool_ParallelProjection()
    : CImageTool_ParallelProjection_Base(kToolId, L"ParallelProjection") {
    InitParameters();
}

bool CImageTool_ParallelProjection::RegisterParameters() {
    RegisterSourceParameter();
    RegisterThresholdParameters(0);
    RegisterRotationParameters();
    RegisterStereoParameters(false);
    RegisterProjectionParameters();
    return true;
}

// Each check gets its own variable before the results are combined. Chaining the calls with &&
// would stop at the first failure and hide the errors of the later ones.
bool CImageTool_ParallelProjection::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    const bool source = CheckSourceImage(analyser);
    const bool threshold = CheckThreshold();
    const bool rotation = CheckRotation();
    const bool stereo = CheckStereo();
    const bool method = CheckProjectionOption();
    return source && threshold && rotation && stereo && method;
}

bool CImageTool_ParallelProjection::Execute(CImageToolResult& result) {
    return RunParallelProjection(result);
}

CImageTool_StereoProjection::CImageTool_StereoProjection()
    : CImageTool_ParallelProjection_Base(kToolId, L"StereoProjection") {
    InitParameters();
}

// No rotation group is registered, so Execute has to supply the rotation values itself.
bool CImageTool_StereoProjection::RegisterParameters() {
    RegisterSourceParameter();
    RegisterThresholdParameters(0);
    RegisterStereoParameters(true);
    RegisterProjectionParameters();
    return true;
}

bool CImageTool_StereoProjection::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    const bool source = CheckSourceImage(analyser);
    const bool threshold = CheckThreshold();
    const bool stereo = CheckStereo();
    const bool method = CheckProjectionOption();
    return source && threshold && stereo && method;
}

bool CImageTool_StereoProjection::Execute(CImageToolResult& result) {
    // No parameter or check fills the rotation block for this tool, and its depth factor starts at
    // 0, so the view is set here before each run.
    m_rotation.animationSteps = 0;
    m_rotation.animationOn = false;
    // The handed block carries the sign of an inverted volume.
    m_rotation.depthFactor = 1.0;
    m_rotation.xRotation = m_rotation.yRotation = m_rotation.zRotation = 0.0;
    m_rotation.zAnimationAngle = 0.0;
    return RunParallelProjection(result);
}

// ---- simulated-fluorescence projection

CImageTool_SFP_Projection::CImageTool_SFP_Projection()
    : CImageTool_ParallelProjection_Base(kToolId, L"SFP_Projection") {
    InitParameters();
}

bool CImageTool_SFP_Projection::RegisterParameters() {
    RegisterSourceParameter();
    RegisterThresholdParameters(0);
    RegisterRotationParameters();
    RegisterStereoParameters(false);
    RegisterLightingParameters();
    return true;
}

// The source check goes first because the stereo check reads its image. There is no check of the
// projection option, since this tool does not register one.
bool CImageTool_SFP_Projection::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    const bool source = CheckSourceImage(analyser);
    const bool threshold = CheckThreshold();
    const bool rotation = CheckRotation();
    const bool stereo = CheckStereo();
    const bool lighting = CheckLighting();
    return source && threshold && rotation && stereo && lighting;
}

// Takes over the target and gives back either the overlay or, on each path that fails, the same
// target. The caller therefore never loses the projection because colouring did not work.
OwnedImage CImageTool_SFP_Projection::ColourChannels(OwnedImage target, CNDImageCollection& tables) {
    CNDImageCollection* projected = target ? target->AsImageCollection() : nullptr;
    CNDMultiDimImage* first = projected && projected->GetCount() > 0 && projected->GetAt(0)
                                  ? projected->GetAt(0)->AsMultiDimImage()
                                  : nullptr;
    uint32_t stride = 0, channels = 0;
    if (!first || !CImageAnalyser(first).GetDimensionStrideAndSize(NDKind::Channel, stride, channels))
        return target;
    // The views share the first image's samples: they go before it does.
    std::vector<std::unique_ptr<CNDMultiDimImage>> views;
    CNDImageCollection perChannel;
    for (uint32_t channel = 0; channel < channels; ++channel) {
        // The first and last index are equal, so each view covers exactly one channel. The vector
        // keeps ownership and the collection gets the bare pointer.
        views.push_back(CNDILAlgorithmIPSelect::CreateSelection(first, CNDDegreeOfFreedom(NDKind::Channel),
                                                                int32_t(channel), int32_t(channel)));
        perChannel.Add(views.back().get());
    }
    std::unique_ptr<CNDILToolCPOverlay> overlay =
        CreateToolByClassName<CNDILToolCPOverlay>(CNDILToolCPOverlay::kClassName);
    if (!overlay)
        return target;
    overlay->SetSource(&perChannel);
    overlay->SetTargetBitsPerComponent(8);
    overlay->SetCombineByOr(false);
    overlay->SetNormalize(true);
    overlay->SetLUTImages(&tables);
    PrepareTool(*overlay);
    // An abort is looked for once more just before the run. Refused parameters, an abort, a failed
    // run or an empty target all fall through to the uncoloured projection.
    if (overlay->CheckParameters() && !IsAbortRequested() && overlay->Run(CNDILToolCP::kTargetCollection)) {
        if (OwnedImage coloured = overlay->TakeTarget())
            return coloured;
    }
    return target;
}

bool CImageTool_SFP_Projection::CombineWithSecondImage(const std::array<uint32_t, 3>& kinds,
                                                       CNDMultiDimImage* result,
                                                       const CNDMultiDimImage* second) {
    const CImageAnalyser first(result), other(second);
    CNDDimensionSingle a, b;
    // Only the first two kinds have to agree, since the blend works in their plane. A 512 x 512
    // result with a 512 x 256 second image returns false before any sample is touched.
    for (size_t k = 0; k < 2; ++k)
        if (!first.FindDimension(kinds[k], a) || !other.FindDimension(kinds[k], b) ||
            a.GetSize() != b.GetSize())
            return false;
    return SetImageBackground(kinds[0], kinds[1], result, second);
}

// Runs in a fixed order: project, colour the channels, take out the first image, blend in the
// shadow. Colouring has to come before the blend because it builds a new picture from the
// channels, and the tool must live on after its run to deliver the shadow images.
bool CImageTool_SFP_Projection::Execute(CImageToolResult& result) {
    if (!m_sourceImage)
        return false;
    const CImageAnalyser analyser(m_sourceImage);
    // The order of the axes is read from the source and used later to choose the plane in which
    // the shadow is blended.
    std::array<uint32_t, 3> spatial{};
    if (!analyser.GetSpatialDOFOrder(spatial, 3))
        return false;
    std::unique_ptr<CNDILToolCP_SFP_Projection> tool = MakeTool<CNDILToolCP_SFP_Projection>();
    if (!tool)
        AddError(kProcessingLabel, kToolNotAvailable);
    if (!tool)
        return false;
    // Declared outside the block so that the projection outlasts the source collection, which is
    // needed only for the run.
    OwnedImage target;
    {
        CNDImageCollection source;
        PrepareProjection(*tool, source);
        tool->SetSFPParameters({m_lighting.lightFactor, m_lighting.radiationFactor, m_lighting.xLightRotation,
                                m_lighting.yLightRotation, m_lighting.filterBeforeRendering,
                                m_lighting.relBackgroundDiffuseLight});
        if (!tool->Run(CNDILToolCP::kTargetCollection))
            return false;
        target = tool->TakeTarget();
    }
    std::unique_ptr<CNDImageCollection> tables = analyser.CreateChannelLUTImages();
    // Without LUT images the projection stays uncoloured, but the shadow can still be blended in.
    // The viewer is cleared first because ColourChannels may replace the target and free its old
    // pictures.
    if (tables && m_shadowOn && !m_stereo.stereoOn && !IsAbortRequested()) {
        // The tool viewer shows the run's pictures; drivers without one hand no progress handler.
        if (CIToolCtrl_ViewerCtrl* viewer = GetProgressHandler())
            viewer->ShowImage(nullptr);
        target = ColourChannels(std::move(target), *tables);
    }
    // The first image is taken out before the reset, which then frees the rest of the target.
    OwnedImage image = TakeFirstImage(target.get());
    target.reset();
    // The owner is kept in a local variable because shadowList is only a view into it and is read
    // during the blend.
    const OwnedImage shadows = tool->TakeShadowImages();
    const CNDImageCollection* shadowList = shadows ? shadows->AsImageCollection() : nullptr;
    // The result of the blend is not evaluated: if the sizes differ, the image goes out without
    // its shadow and the run still counts.
    if (image && shadowList && shadowList->GetCount() > 0 && m_shadowOn && !IsAbortRequested())
        CombineWithSecondImage(spatial, image->AsMultiDimImage(), shadowList->GetAt(0)->AsMultiDimImage());
    // The LUT images are released by a call of their own, after the overlay that reads them has
    // finished and while the collection still exists.
    if (tables)
        CImageAnalyser::ReleaseChannelLUTImages(*tables);
    return TakeResultImage(result, std::move(image));
}

// ---- colour-coded extended depth of field

CImageTool_HCCDOF_Projection::CImageTool_HCCDOF_Projection()
    : CImageTool_ParallelProjection_Base(kToolId, L"HCCDOF_Projection"),
      m_lut(CNDLUTDescription::FromID(kDepthLUT)) {
    // The LUT member is already initialised when this body runs, which matters because
    // RegisterParameters copies it as the default.
    InitParameters();
}

bool CImageTool_HCCDOF_Projection::RegisterParameters() {
    RegisterSourceParameter();
    RegisterThresholdParameters(0);
    RegisterRotationParameters();
    // The default is passed as a separate copy, so it does not change along with the bound member.
    AddParameter(L"HCCDOF_LUT_Desc", CNDLUTDescription(m_lut), &m_lut);
    AddParameter(L"HCCDOFProjectionChannel", int32_t(0), &m_projectionChannel);
    return true;
}

// The channel check needs the image from the source check. Stereo, lighting and projection option
// are not checked, as this tool registers none of them.
bool CImageTool_HCCDOF_Projection::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    const bool source = CheckSourceImage(analyser);
    const bool threshold = CheckThreshold();
    const bool rotation = CheckRotation();
    const bool channel = CheckChannel(m_projectionChannel, L"ProjectionChannel");
    return source && threshold && rotation && channel;
}

bool CImageTool_HCCDOF_Projection::Execute(CImageToolResult& result) {
    if (!m_sourceImage)
        return false;
    std::array<uint32_t, 3> spatial{};
    // The order is needed here only as a test: if it cannot be determined, the run ends before a
    // tool is made.
    if (!CImageAnalyser(m_sourceImage).GetSpatialDOFOrder(spatial, 3))
        return false;
    std::unique_ptr<CNDILToolCPHCCDOF> tool = MakeTool<CNDILToolCPHCCDOF>();
    if (!tool)
        AddError(kProcessingLabel, kToolNotAvailable);
    if (!tool)
        return false;
    CNDImageCollection source;
    PrepareProjection(*tool, source);
    // The LUT and the channel to be projected go over after the shared records and must be set
    // before Run.
    tool->SetColorCoding({m_lut, m_projectionChannel});
    if (!tool->Run(CNDILToolCP::kTargetCollection))
        return false;
    return TakeResultImage(result, *tool);
}
