// The shaded (SFP) projection: an excitation pass sends light through the volume from the light
// direction and records in an illumination volume how much reaches each voxel; a radiation pass looks
// along the view and lets every voxel emit by the light it received while the voxels in front absorb.
// Each projected plane also gets the shadow the lit volume casts onto a plane behind it.

#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"
#include "numerics/ParallelProjection.h"
#include "numerics/ToolTargetImage.h"
#include "platform/classlib/CObject.h"

#include <algorithm>
#include <cmath>

using KetraVessamo::CVeskMemoryAccess;
using KetraVessamo::VeskFlushSync;

namespace {

// Where a plane A is 0 it takes the value of plane B at the point the light matrix carries it to, or
// full light when that point lies outside B.
class CSetShadowAlgo {
public:
    virtual ~CSetShadowAlgo() = default;
    virtual bool Compute(void* a, const void* b) const = 0;

    // Carries a point (x, y, m_planeDepth, 1) of plane A to pixel coordinates of plane B.
    CMatrix m_matrix = CMatrix::Identity();
    float m_planeDepth = 256.0f;
    double m_factor = 1.0;
    // The strides index typed samples, so they count samples, not bytes.
    SAxisRange m_ax, m_ay, m_bx, m_by;
};

template <typename T> class CSetShadowTemplate : public CSetShadowAlgo, public TCImageToolBaseTemplate<T> {
public:
    explicit CSetShadowTemplate(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    bool Compute(void* a, const void* b) const override {
        T* shadow = static_cast<T*>(a);
        const T* lit = static_cast<const T*>(b);
        const T full = T(double(this->GetMaxValue()) * m_factor);
        for (uint32_t y = 0; y < m_ay.count; ++y)
            for (uint32_t x = 0; x < m_ax.count; ++x) {
                T& sample = shadow[size_t(y) * m_ay.stride + size_t(x) * m_ax.stride];
                // Samples that are already set are kept, so the caller decides by its fill what
                // gets computed; ProjectView clears the whole shadow plane first.
                if (sample != 0)
                    continue;
                const CMatrix::Vector4 p = m_matrix.Transform({float(x), float(y), m_planeDepth, 1.0f});
                const double w = p[3] != 0.0f ? p[3] : 1.0;
                const double px = p[0] / w, py = p[1] / w;
                // The range is tested before the cast because a negative double has no defined
                // unsigned value. Inside it the fraction is cut off: px 2.7 reads column 2, and
                // with 256 columns 255.9 is still inside but 256.0 gets full light.
                if (px >= 0.0 && py >= 0.0 && px < m_bx.count && py < m_by.count)
                    sample = lit[size_t(py) * m_by.stride + size_t(px) * m_bx.stride];
                else
                    sample = full;
            }
        return true;
    }
};

template <typename T> std::unique_ptr<CSetShadowAlgo> MakeShadow(uint32_t bits) {
    return std::make_unique<CSetShadowTemplate<T>>(bits);
}

// Runs the two passes of the shaded projection on top of the base projector. ProcessImage sets up
// what the passes share (filtered source, illumination volume, shadow image), ProjectPositions
// adds the shadow as a second output, and ProjectView runs excitation and then radiation for each
// view.
class CSFPProjector final : public CParallelProjector {
public:
    explicit CSFPProjector(CNDILToolCP_SFP_Projection& tool) : CParallelProjector(tool), m_sfp(tool) {}

    std::array<int, 2> GetIntermediateExtent() const override;

protected:
    bool ProcessImage(CIToolCtrl_Progress* progress) override;
    bool ProjectPositions(SProjectionPlaneSet planes, int32_t frame, CIToolCtrl_Progress* progress) override;
    bool ProjectView(bool leftEye, SProjectionPlaneSet planes, CIToolCtrl_Progress* progress) override;

private:
    CMatrix LightMatrix() const;
    bool Filter(double share, CIToolCtrl_Progress* progress);
    std::unique_ptr<CNDMultiDimImage> CreateIlluminationVolume() const;
    bool CastShadow(const SProjectionPlane& shadow, const SProjectionPlane& lit) const;

    // The same tool as m_tool, kept in its derived type because AddShadowImage is called on it.
    CNDILToolCP_SFP_Projection& m_sfp;
    std::unique_ptr<CNDMultiDimImage> m_filtered;
    std::unique_ptr<CNDMultiDimImage> m_illumination;
    // Holds the illumination samples for the views of one source image. It is declared after the
    // volume so that it is destroyed before it.
    std::shared_ptr<CVeskMemoryAccess> m_illuminationBlock;
    std::unique_ptr<CNDMultiDimImage> m_shadow;
};

// Used as the extra matrix, which BuildViewMatrix applies after the view's rotations and the
// animation's turn. The light therefore keeps its direction relative to the viewer while the
// volume turns under it.
CMatrix CSFPProjector::LightMatrix() const {
    CMatrix light = CMatrix::Identity();
    light.RotateX(m_tool.GetShading().xLightRotation);
    light.RotateY(m_tool.GetShading().yLightRotation);
    return light;
}

// The intermediate image has to hold the slices sheared for the view as well as those sheared for
// the light, so each side takes the larger value: 300 × 200 and 250 × 260 give 300 × 260. A copy
// of the settings is changed, which leaves the current pass's extra matrix alone.
std::array<int, 2> CSFPProjector::GetIntermediateExtent() const {
    CParallelProjectionSettings settings = m_settings;
    settings.SetExtraMatrix(CMatrix::Identity());
    const std::array<int, 2> straight = ExtentOverAnimation(settings, true);
    settings.SetExtraMatrix(LightMatrix());
    const std::array<int, 2> lit = ExtentOverAnimation(settings, true);
    return {std::max(straight[0], lit[0]), std::max(straight[1], lit[1])};
}

bool CSFPProjector::Filter(double share, CIToolCtrl_Progress* progress) {
    const CImageAnalyser source(m_source);
    std::vector<uint32_t> directions;
    // Only directions with more than 3 elements are smoothed by the kernel of size 3; a stack of 3
    // slices is filtered in x and y alone.
    for (const uint32_t kind : {NDKind::X, NDKind::Y, NDKind::Z})
        if (source.GetDimension(kind).GetSize() > 3)
            directions.push_back(kind);
    CNDILToolCPLinearFiltering filter;
    CNDImageCollection collection;
    collection.Add(const_cast<CNDMultiDimImage*>(m_source));
    filter.SetSource(&collection);
    filter.SetFilterType(CNDILToolCPLinearFiltering::kSmooth);
    filter.SetKernelSize(3);
    filter.SetSharpFactor(0.0);
    filter.SetFilterDOFs(directions);
    filter.SetProgressHandler(m_tool.GetProgressHandler());
    filter.SetProgressContext(SubProgress(progress, share));
    filter.SetCancelTester(m_tool.GetCancelTester());
    filter.SetNotifier(m_tool.GetNotifier());
    const bool ran = filter.Run();
    // The source is only borrowed, so it leaves the local collection before any return, including
    // the one after a failed run.
    collection.RemoveAll();
    const OwnedImage target = filter.TakeTarget();
    CNDImageCollection* images = target ? target->AsImageCollection() : nullptr;
    if (!ran || !images || images->GetCount() == 0 || !images->GetAt(0)->AsMultiDimImage())
        return false;
    // Ownership passes to m_filtered, and the image is then taken out of the result collection so
    // that only one owner remains.
    m_filtered.reset(images->GetAt(0)->AsMultiDimImage());
    images->RemoveAt(0);
    return true;
}

// Takes over only the source dimensions listed in m_kinds, in the source's order. There is thus a
// single volume without further positions or frames, which each view's excitation uses anew. Null
// means failure, whether a step answered false or threw an error, which is reported through the
// tool.
std::unique_ptr<CNDMultiDimImage> CSFPProjector::CreateIlluminationVolume() const {
    const CNDImageDescription& source = *m_source->GetDescription();
    std::unique_ptr<CNDImageDescription> description = source.CopyPart(0, false, 13);
    if (!description)
        return nullptr;
    for (int32_t i = 0; i < source.GetDimensionCount(); ++i) {
        const CNDDimensionSingle& dimension = *source.GetDimension(i);
        const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
        if (std::find(m_kinds.begin(), m_kinds.end(), kind) != m_kinds.end() &&
            !description->AddDimension(dimension, 0))
            return nullptr;
    }
    auto volume = std::make_unique<CNDMultiDimImage>();
    try {
        if (volume->SetDescription(*description) && volume->CreateData())
            return volume;
    } catch (const CLErrorPtr& error) {
        m_tool.Notify(L"Sub Image Creation", error.GetMessage() ? error->GetText() : CString());
    }
    return nullptr;
}

bool CSFPProjector::ProcessImage(CIToolCtrl_Progress* progress) {
    const CNDMultiDimImage* original = m_source;
    double remaining = 1.0;
    if (m_tool.GetShading().filterBeforeRendering) {
        const SAxisRange frames = AxisOf(m_target, NDKind::Angle);
        if (m_settings.IsAnimated() && frames.count == 0)
            return false;
        // Filtering counts as one more frame: with 9 frames it gets 1/10 of the progress and the
        // projection 9/10, while a still view splits it in halves.
        const double share = 1.0 / (double(m_settings.IsAnimated() ? frames.count : 1) + 1.0);
        if (!Filter(share, progress))
            return false;
        remaining = 1.0 - share;
        // From here on the base class projects the filtered image. Each later exit has to point
        // m_source back to the original before m_filtered is freed.
        m_source = m_filtered.get();
    }
    m_illumination = CreateIlluminationVolume();
    if (!m_illumination) {
        m_source = original;
        m_filtered.reset();
        return false;
    }
    m_illuminationBlock.reset(m_illumination->GetDataPointer(VeskFlushSync), SVeskRelease());
    m_shadow = CreateToolTargetImage(m_target->GetDescription(), m_sourceBits);
    bool result = false;
    if (m_illuminationBlock && m_shadow) {
        m_method = CNDILToolCPParallelProjection::kIllumination;
        result = CParallelProjector::ProcessImage(SubProgress(progress, remaining));
        // The shadow image is handed over even when the projection answered false, since other
        // views may have been projected. m_shadow is null afterwards.
        m_sfp.AddShadowImage(std::move(m_shadow));
    }
    // The order matters: the source pointer leaves the filtered image before that is freed, and
    // the data block is released before the volume it belongs to.
    m_source = original;
    m_illuminationBlock.reset();
    m_illumination.reset();
    m_shadow.reset();
    m_filtered.reset();
    return result;
}

bool CSFPProjector::ProjectPositions(SProjectionPlaneSet planes, int32_t frame,
                                     CIToolCtrl_Progress* progress) {
    // ProjectView relies on this order: output 0 is the target plane and output 1 the shadow
    // plane. The plane only points to the image, which m_shadow owns until the base run has
    // returned.
    planes.outputs.push_back({m_shadow.get(), 0, nullptr});
    return CParallelProjector::ProjectPositions(std::move(planes), frame, progress);
}

bool CSFPProjector::ProjectView(bool leftEye, SProjectionPlaneSet planes, CIToolCtrl_Progress* progress) {
    // A requested stop counts as success here and between the passes, so it is not reported as a
    // failed projection.
    if (m_tool.IsAbortRequested())
        return true;
    if (planes.outputs.size() < 2 || planes.inputs.empty() || !planes.HasData())
        return false;
    const SProjectionPlane illumination{m_illumination.get(), 0, m_illuminationBlock};
    // Excitation: the intermediate image starts full of light.
    m_fillValue = 1.0;
    m_method = CNDILToolCPParallelProjection::kIllumination;
    // The base view step takes its geometry from m_settings, so the light matrix has to be in
    // place before the excitation and replaced by the identity before the radiation.
    m_settings.SetExtraMatrix(LightMatrix());
    SProjectionPlaneSet excitation;
    excitation.inputs = {planes.inputs[0], illumination};
    // The target plane serves as scratch space here: it receives the light that comes out of the
    // volume, which CastShadow then reads.
    excitation.outputs = {planes.outputs[0]};
    Show(progress, L"SFP Excitation");
    FillPlane(planes.outputs[0], 1.0);
    CParallelProjector::ProjectView(leftEye, excitation, SubProgress(progress, 0.5));
    // Radiation, seen along the view.
    m_method = CNDILToolCPParallelProjection::kObservation;
    m_settings.SetExtraMatrix(CMatrix::Identity());
    m_fillValue = 0.0;
    Show(progress, L"SFP Radiation");
    if (m_tool.IsAbortRequested())
        return true;
    FillPlane(planes.outputs[1], 0.0);
    // The shadow has to be cast before the target plane is cleared on the next line, because the
    // plane still holds the light left by the excitation.
    CastShadow(planes.outputs[1], planes.outputs[0]);
    FillPlane(planes.outputs[0], 0.0);
    SProjectionPlaneSet radiation;
    // The inputs are swapped against the excitation: the illumination is now read first and the
    // source second.
    radiation.inputs = {illumination, planes.inputs[0]};
    radiation.outputs = planes.outputs;
    if (m_tool.IsAbortRequested())
        return true;
    return CParallelProjector::ProjectView(leftEye, radiation, SubProgress(progress, 0.5));
}

bool CSFPProjector::CastShadow(const SProjectionPlane& shadow, const SProjectionPlane& lit) const {
    // The sample type follows the source's bits: 8 gives uint8_t, 12 gives uint16_t and 24 gives
    // uint32_t.
    std::unique_ptr<CSetShadowAlgo> algorithm =
        m_sourceBits <= 8    ? MakeShadow<uint8_t>(uint32_t(m_sourceBits))
        : m_sourceBits <= 16 ? MakeShadow<uint16_t>(uint32_t(m_sourceBits))
                             : MakeShadow<uint32_t>(uint32_t(m_sourceBits));
    CMatrix matrix = CMatrix::Identity();
    // Added to the plane depth of 256, this puts the shadow plane at depth 512 before the light's
    // rotation. Without rotation each pixel reads the lit pixel at its own x and y; a y rotation
    // of 30 degrees moves the lookup by 512 × sin 30° = 256 columns.
    matrix.Translate(0.0, 0.0, 256.0);
    matrix.Multiply(LightMatrix());
    algorithm->m_matrix = matrix;
    algorithm->m_ax = AxisOf(shadow.image, m_kinds[0]);
    algorithm->m_ay = AxisOf(shadow.image, m_kinds[1]);
    algorithm->m_bx = AxisOf(lit.image, m_kinds[0]);
    algorithm->m_by = AxisOf(lit.image, m_kinds[1]);
    return shadow.Data() && lit.Data() && algorithm->Compute(shadow.Data(), lit.Data());
}

CObject* CreateSFP() {
    return new TCParallelProjectionTool<CNDILToolCP_SFP_Projection, CSFPProjector>;
}

// The size given here has to be that of the type CreateSFP makes, so both name the same template
// arguments.
const CRuntimeClass kSFPClass{
    CNDILToolCP_SFP_Projection::kClassName,
    int32_t(sizeof(TCParallelProjectionTool<CNDILToolCP_SFP_Projection, CSFPProjector>)), kNoArchiveSchema,
    &CreateSFP, nullptr};
const CRuntimeClassRegistration kSFPRegistration(kSFPClass);

} // namespace
