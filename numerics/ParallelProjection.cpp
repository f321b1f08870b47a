/*
 * Projects volume images along a view direction onto flat images by shear-warp: the slices are
 * sheared and composited into an intermediate image, which is then warped into the target plane.
 * Control runs from RunWithMode over the source images to ProcessImage, which walks the animation
 * frames, then through ProjectPositions for the remaining dimensions and ProjectViews for the eyes
 * to ProjectView, which does one picture. These steps share m_settings, which holds the current
 * animation angle, and the kernels, intermediate buffer and largest written value kept in members,
 * so one projector handles one view at a time. The axis kinds, aspects and sample depth must be
 * set before an image is processed. An abort request ends the steps early with true; false is kept
 * for real failures.
 */
#include "numerics/ParallelProjection.h"

#include "Applications/core/ImageToolControls.h"
#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDLUTAttachment.h"
#include "numerics/core/ParallelBlocks.h"
#include "numerics/imagecore/ImageDimensionIterator.h"
#include "platform/classlib/CObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

using KetraVessamo::CVeskMemoryAccess;
using KetraVessamo::VeskFlushNone;
using KetraVessamo::VeskFlushSync;

namespace {

// The lines of the intermediate image in each stripe of a band, and the groups of slices between which a
// split view reports its progress.
constexpr size_t kStripeLines = 16;
constexpr uint32_t kSliceGroupsPerView = 32;

// The predefined LUTs of the two eyes.
constexpr int32_t kRedLUT = 1;
constexpr int32_t kGreenLUT = 0;

// Yields null for a null collection, an index at or past the count, a null item, or whatever
// AsMultiDimImage turns down, so callers test one pointer. A negative index is not checked.
const CNDMultiDimImage* SourceAt(const CNDImageCollection* source, int32_t index) {
    CNDAImage* item = source && index < source->GetCount() ? source->GetAt(index) : nullptr;
    return item ? item->AsMultiDimImage() : nullptr;
}

// A box is {min x, max x, min y, max y}. The callers start from zeros, so their boxes contain the
// origin even if no point lies there.
void Widen(std::array<int, 4>& box, int x, int y) {
    box[0] = std::min(box[0], x);
    box[1] = std::max(box[1], x);
    box[2] = std::min(box[2], y);
    box[3] = std::max(box[3], y);
}

// Two opposite corners are enough to merge a box: {-3, 5, -2, 4} widens by (-3, -2) and then by
// (5, 4).
void Join(std::array<int, 4>& box, const std::array<int, 4>& other) {
    Widen(box, other[0], other[2]);
    Widen(box, other[1], other[3]);
}

} // namespace

// A null progress stays null down the whole call chain, which lets the projection run without a
// display; users of the result test it before calling it.
CIToolCtrl_Progress* SubProgress(CIToolCtrl_Progress* progress, double fraction) {
    return progress ? progress->CreateSubProgress(fraction, false) : nullptr;
}

void Show(CIToolCtrl_Progress* progress, const CString& text) {
    if (progress)
        progress->ForwardToDisplay(text);
}

// An axis that the image lacks comes back as a default range, whatever the analyser may have left
// in the two outputs. Callers recognise it by a count of 0.
SAxisRange AxisOf(const CNDMultiDimImage* image, uint32_t kind) {
    SAxisRange range;
    if (!CImageAnalyser(image).GetDimensionStrideAndSize(kind, range.stride, range.count))
        range = {};
    return range;
}

// The result lies between 1 and 10 and ignores the sign of the aspect: 0.4 gives 1, 1.0 gives 2,
// -2.5 gives 3 and 12.0 gives 10.
uint32_t DepthUpsampling(double zAspect) {
    return uint32_t(std::min(std::trunc(std::fabs(zAspect)) + 1.0, 10.0));
}

// Changes the number of samples while keeping their spacing and the centre of the axis. With 5
// samples over a length of 8 the spacing is 2; cut to 3 samples, the length becomes 4 and the
// origin moves by (4 - 2) * 2 * 0.5 = 2, so the centre stays 4 from the old origin.
void ResizeKeepingSpacing(CNDDimensionSingle& dimension, uint32_t m) {
    const uint32_t n = dimension.GetSize();
    const CQuantity length = dimension.GetLength();
    // Without samples or a positive length there is no spacing to keep, and just the size changes.
    // A single sample is given a divisor of 1 below, as n - 1 would divide by zero.
    if (n > 0 && n != m && length.GetValue() > 0.0) {
        const double d = n > 1 ? double(n - 1) : 1.0;
        const double spacing = length.GetValue() / d;
        const CQuantity origin = dimension.GetOrigin();
        dimension.SetOriginAndLength(
            CQuantity(origin.GetValue() + (d - (double(m) - 1.0)) * spacing * 0.5, origin.GetUnit()),
            CQuantity((double(m) - 1.0) * spacing, length.GetUnit()));
    }
    dimension.SetSize(m);
}

namespace {

// A projection is one plane: the records of the stack it was made from that its properties show as the
// plane's own say one section, no step and no depth, as those of a single scan do.
void DescribeOnePlane(CScannerSetting& setting) {
    // Held until the function returns, so the four rewrites appear as one change to others that
    // take the same lock.
    const std::lock_guard lock(setting.GetLock());
    const auto rewrite = [&setting](const wchar_t* identifier, const CLVariant& value) {
        // An identifier can occur several times, hence the range instead of a single lookup. An
        // absent identifier gives an empty range, and no record is added for it.
        const auto [from, to] = setting.equal_range(identifier);
        for (auto record = from; record != to; ++record)
            record->second.m_Variant = value;
    };
    rewrite(L"nSections", CLVariant(LONG(1)));
    rewrite(L"dblStepSize", CLVariant(COleVariant(0.0)));
    rewrite(L"dblVoxelZ", CLVariant(COleVariant(0.0)));
    rewrite(L"dblSizeZ", CLVariant(COleVariant(0.0)));
}

template <typename T> std::unique_ptr<CSetImageAlgo> MakeFill(uint32_t bits) {
    return std::make_unique<CSetImageTemplate<T>>(bits);
}

// Picks the narrowest sample type that holds the bits but passes on the true depth: 12 bits are
// stored in uint16_t with a fill made for 12. The limits of 8 and 16 must agree with those in
// BytesOfBits, PrepareKernels and RescaleTarget, or buffers would be walked with the wrong sample
// size.
std::unique_ptr<CSetImageAlgo> CreateFill(int32_t bits) {
    if (bits <= 8)
        return MakeFill<uint8_t>(uint32_t(bits));
    if (bits <= 16)
        return MakeFill<uint16_t>(uint32_t(bits));
    return MakeFill<uint32_t>(uint32_t(bits));
}

uint32_t BytesOfBits(int32_t bits) {
    return bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
}

} // namespace

// Null until a block is attached, which ProjectPositions does for each position. The offset is
// added in bytes and moves the plane within its block, for example to the second eye's channel.
uint8_t* SProjectionPlane::Data() const {
    return block ? static_cast<uint8_t*>(block->GetMemoryPtr()) + byteOffset : nullptr;
}

// Both lists must be filled and every plane must have memory, as the later steps take the first
// input and output without testing them again.
bool SProjectionPlaneSet::HasData() const {
    if (inputs.empty() || outputs.empty())
        return false;
    for (const auto* list : {&inputs, &outputs})
        for (const SProjectionPlane& plane : *list)
            if (!plane.Data())
                return false;
    return true;
}

// Projects each source image into a target image of its own. An image that cannot be projected
// makes the answer false but lets the next ones run, while a failure to get aspects or a target,
// or a thrown error, ends the run at once.
bool CParallelProjector::RunWithMode(int32_t targetMode) {
    m_targetMode = targetMode;
    if (!m_tool.CanExecute())
        return true;
    m_settings.Reset();
    // The projector works on its own copy of the view settings, because StartAnimation and
    // NextFrame move m_settings along during the run.
    m_settings.CopyView(m_tool.GetProjectionSettings());
    m_settings.SetStereo(m_tool.GetStereoSettings());
    CNDImageCollection* target = m_tool.GetTarget();
    const int32_t count = m_tool.GetSource()->GetCount();
    const double share = count > 0 ? 1.0 / count : 1.0;
    CIToolCtrl_Progress* progress = m_tool.GetProgressContext();
    bool result = true;
    try {
        for (int32_t i = 0; i < count && !m_tool.IsAborted() && !m_tool.IsAbortRequested(); ++i) {
            m_target = nullptr;
            m_source = SourceAt(m_tool.GetSource(), i);
            const CImageAnalyser source(m_source);
            // A source without three spatial axes has no view to project.
            if (!source.IsImageValid() || !source.GetSpatialDOFOrder(m_kinds, 3)) {
                // No target is added for this source, so the target collection can end up with
                // fewer images than the source collection.
                result = false;
                continue;
            }
            m_sourceBits = m_source->GetBitsPerSample();
            m_rescaleToMaximum = m_tool.GetOutputOptions().rescaleToMaximum;
            m_method = m_tool.GetEvaluation().method;
            std::array<double, 3> aspects{};
            if (!source.GetVoxelAspectRatios(m_kinds, aspects))
                return false;
            m_zAspect = aspects[2];
            // BuildTargetDescription sizes the plane from m_kinds and m_settings, so both are
            // filled before a target is asked for.
            m_settings.SetAspect(aspects[1], aspects[2]);
            std::unique_ptr<CNDMultiDimImage> image =
                m_tool.CreateTargetImage(m_sourceBits, CNDILToolCP::kGreyKind);
            if (!image)
                return false;
            // A member owns the image during processing so that ReplaceTarget can exchange it.
            // What is added to the collection afterwards is whatever the member holds by then.
            m_ownedTarget = std::move(image);
            m_target = m_ownedTarget.get();
            // The two LUTs are added in the order in which ProjectViews writes the eyes: left into
            // channel 0, right into channel 1.
            if (m_settings.IsStereo()) {
                auto eyes = std::make_unique<CNDLUTAttachment>();
                eyes->Add(CNDLUTDescription::FromID(kRedLUT));
                eyes->Add(CNDLUTDescription::FromID(kGreenLUT));
                m_target->GetDescription()->SetLUTAttachment(std::move(eyes));
            }
            // Every image's answer counts.
            result = ProcessImage(SubProgress(progress, share)) && result;
            // Ownership passes to the target collection, even if ProcessImage failed or was
            // aborted, so a partly filled image is handed over too.
            target->Add(m_ownedTarget.release());
        }
    } catch (const CLErrorPtr& error) {
        m_tool.Notify(L"Calculation", error.GetMessage() ? error->GetText() : CString());
        return false;
    }
    if (progress)
        progress->Complete();
    return result;
}

// Describes the target after the first source image: the two in-plane axes resized, the depth axis
// dropped, a channel axis in third place, the other axes copied in source order and, for an
// animation, an angle axis at the end. Null means that no such target can be described.
std::unique_ptr<CNDImageDescription> CParallelProjector::BuildTargetDescription() const {
    const CNDMultiDimImage* first = SourceAt(m_tool.GetSource(), 0);
    LLASSERT(first && first->GetDescription());
    const CNDImageDescription& source = *first->GetDescription();
    std::unique_ptr<CNDImageDescription> target = source.CopyPart(0, false, m_tool.GetDescriptionCopyFlags());
    const CImageAnalyser analyser(first);
    CNDDimensionSingle dimension;
    // This call and the next serve as tests that both in-plane axes exist; the dimension they fill
    // is not used afterwards.
    if (!target || !analyser.FindDimension(m_kinds[0], dimension) ||
        !analyser.FindDimension(m_kinds[1], dimension))
        return nullptr;
    std::array<int, 2> size{};
    switch (m_tool.GetOutputOptions().sizeMode) {
    case CNDILToolCPParallelProjection::kViewSize:
        size = GetViewExtent();
        break;
    case CNDILToolCPParallelProjection::kSquareSize:
        size = GetSquareExtent();
        break;
    default:
        size = {int(analyser.GetDimension(m_kinds[0]).GetSize()),
                int(analyser.GetDimension(m_kinds[1]).GetSize())};
    }
    const CNDDimensionSingle* channel = source.FindChannelDimension();
    bool channelAdded = false;
    // Adds the channel axis once, at the moment the target has two dimensions, and otherwise
    // answers true without doing anything. It fails if the source has no channel dimension or the
    // target refuses the copy.
    const auto addChannel = [&]() {
        if (channelAdded || target->GetDimensionCount() != 2)
            return true;
        if (!channel)
            return false;
        channelAdded = true;
        CNDDimensionSingle copy(*channel);
        AdjustChannelDimension(copy);
        return target->AddDimension(copy, 0);
    };
    // For a source ordered X, Y, Z, Channel the channel goes in before Z is looked at, and the
    // source's own channel entry is skipped later. For Channel, X, Z, Y the second in-plane axis
    // comes last, so the call after the loop adds it.
    for (int32_t i = 0; i < source.GetDimensionCount(); ++i) {
        if (!addChannel())
            return nullptr;
        CNDDimensionSingle copy(*source.GetDimension(i));
        const uint32_t kind = copy.GetDegreeOfFreedom().GetKind();
        if (kind == m_kinds[0] || kind == m_kinds[1]) {
            // The lower limit of 1 keeps a view seen edge-on, whose extent can shrink to 0, from
            // giving an empty axis.
            ResizeKeepingSpacing(copy, uint32_t(std::max(1, kind == m_kinds[0] ? size[0] : size[1])));
        } else if (kind == m_kinds[2] || kind == NDKind::Channel) {
            continue;
        } else if (kind == NDKind::Angle && m_settings.IsAnimated()) {
            // An animation stores its frames along an angle axis of the target, so a source that
            // already has one is refused.
            return nullptr;
        }
        if (!target->AddDimension(copy, 0))
            return nullptr;
    }
    if (!addChannel())
        return nullptr;
    if (m_settings.IsAnimated()) {
        CNDDimensionSingle angle;
        angle.GetDegreeOfFreedom().SetKind(NDKind::Angle);
        angle.SetSize(uint32_t(m_settings.GetFrameCount()));
        CQuantity origin, length;
        origin.SetFromUnitText(m_settings.GetStartAngle(), L"°");
        length.SetFromUnitText(m_settings.GetAngleRange(), L"°");
        angle.SetOriginAndLength(origin, length);
        if (!target->AddDimension(angle, 0))
            return nullptr;
    }
    if (CScannerSetting* setting = target->GetScannerSetting())
        DescribeOnePlane(*setting);
    return target;
}

// The new image goes in and the former one comes back to the caller, who then owns it. m_target is
// refreshed in the same step so that it does not point at the image given away.
std::unique_ptr<CNDMultiDimImage>
CParallelProjector::ReplaceTarget(std::unique_ptr<CNDMultiDimImage> target) {
    std::swap(target, m_ownedTarget);
    m_target = m_ownedTarget.get();
    return target;
}

void CParallelProjector::AdjustChannelDimension(CNDDimensionSingle& dimension) const {
    if (m_settings.IsStereo())
        dimension.SetSize(2);
}

// The answer tells whether stereo is on. In stereo the channel is the one source channel that both
// eyes are made from; otherwise it is 0 and carries no choice.
bool CParallelProjector::GetStereoChannel(int32_t& channel) const {
    channel = m_settings.IsStereo() ? m_settings.GetStereoChannel() : 0;
    return m_settings.IsStereo();
}

// Bounds the turned volume by sending its eight corners, centred on the origin, through the view
// matrix. Coordinates are cut toward zero, so a corner at 255.7 counts as 255.
std::array<int, 4> CParallelProjector::VolumeBox(const CParallelProjectionSettings& settings,
                                                 bool leftEye) const {
    const CImageAnalyser source(m_source);
    std::array<double, 3> half{};
    for (size_t k = 0; k < 3; ++k)
        half[k] = source.GetDimension(m_kinds[k]).GetSize() * 0.5;
    const CMatrix view = settings.BuildViewMatrix(leftEye, false);
    std::array<int, 4> box{};
    // The three bits of the corner number choose the signs: corner 5, binary 101, is (+x, -y, +z).
    for (int corner = 0; corner < 8; ++corner) {
        const CMatrix::Vector4 p =
            view.Transform({float(corner & 1 ? half[0] : -half[0]), float(corner & 2 ? half[1] : -half[1]),
                            float(corner & 4 ? half[2] : -half[2]), 1.0f});
        Widen(box, int(p[0]), int(p[1]));
    }
    return box;
}

// Bounds the area that the sheared slices cover in the intermediate image. An nb by nc rectangle
// is shifted by the shear offsets at the two ends of the slice axis, and the box takes in both
// positions.
std::array<int, 4> CParallelProjector::ShearedBox(const CParallelProjectionSettings& settings,
                                                  bool leftEye) const {
    CShearWarpGeometry geometry;
    geometry.SetViewMatrix(settings.BuildViewMatrix(leftEye, false));
    const CImageAnalyser source(m_source);
    // The geometry numbers its axes from 1, while m_kinds is indexed from 0.
    const auto count = [&](int axis) {
        return double(source.GetDimension(m_kinds[size_t(axis - 1)]).GetSize());
    };
    const double na = count(geometry.GetSliceAxis()), nb = count(geometry.GetFirstAxis()),
                 nc = count(geometry.GetSecondAxis());
    const double h = std::trunc(na * 0.5);
    std::array<int, 4> box{};
    // With 10 slices h is 5 and the offsets are taken at -4.5 and 5.5; with 5 slices h is 2 and
    // they are taken at -1.5 and 3.5.
    for (const double t : {0.5 - h, (na - h) + 0.5}) {
        const std::array<double, 2> d = geometry.GetShearOffsets(t);
        Widen(box, int(d[0]), int(d[1]));
        Widen(box, int(nb + d[0]), int(nc + d[1]));
    }
    return box;
}

// Joins the boxes of all frames, so that one size fits the whole animation. The walk advances a
// copy, which leaves the caller's settings at their current frame.
std::array<int, 2> CParallelProjector::ExtentOverAnimation(const CParallelProjectionSettings& settings,
                                                           bool sheared) const {
    CParallelProjectionSettings walk = settings;
    const auto boxOf = [&](bool leftEye) {
        return sheared ? ShearedBox(walk, leftEye) : VolumeBox(walk, leftEye);
    };
    std::array<int, 4> box{};
    if (walk.StartAnimation()) {
        do {
            if (walk.IsStereo())
                Join(box, boxOf(true));
            Join(box, boxOf(false));
        } while (walk.NextFrame());
    } else {
        // For a still stereo view the intermediate image has to hold both eyes in turn, so both
        // are measured; the size of the output view comes from the right eye's box.
        if (sheared && walk.IsStereo())
            Join(box, boxOf(true));
        Join(box, boxOf(false));
    }
    return {box[1] - box[0], box[3] - box[2]};
}

std::array<int, 2> CParallelProjector::GetViewExtent() const {
    return ExtentOverAnimation(m_settings, false);
}

// Joins the boxes of four fixed turns and takes the longer side for both directions: a joined box
// of 600 by 450 gives 600 by 600.
std::array<int, 2> CParallelProjector::GetSquareExtent() const {
    static constexpr std::array<std::array<double, 3>, 4> kTurns{
        {{0, 0, 0}, {45, 0, 0}, {0, 0, 90}, {0, 0, 45}}};
    std::array<int, 4> box{};
    for (const std::array<double, 3>& turn : kTurns)
        Join(box, VolumeBox(m_settings.StillView(turn[0], turn[1], turn[2]), false));
    const int side = std::max(box[1] - box[0], box[3] - box[2]);
    return {side, side};
}

std::array<int, 2> CParallelProjector::GetIntermediateExtent() const {
    return ExtentOverAnimation(m_settings, true);
}

// Makes one buffer large enough for any frame and eye, one side stretched by the upsampling. An
// extent of 700 by 500 with an aspect of 2.5 and 12 bits gives a size of 704, an upsampling of 3
// and 704 * 704 * 3 * 2 = 2973696 bytes.
void CParallelProjector::CreateIntermediate() {
    const std::array<int, 2> extent = GetIntermediateExtent();
    m_intermediateSize = uint32_t(std::max(extent[0], extent[1])) + 4;
    m_upsampling = DepthUpsampling(m_zAspect);
    m_intermediate.assign(
        size_t(m_intermediateSize) * m_intermediateSize * m_upsampling * BytesOfBits(m_sourceBits), 0);
}

bool CParallelProjector::ProcessImage(CIToolCtrl_Progress* progress) {
    if (m_tool.IsAbortRequested())
        return true;
    // A depth above 32 bits or a method without a kernel ends here, before the intermediate buffer
    // is allocated. ProjectView builds the kernels again for each view.
    if (!PrepareKernels())
        return false;
    CreateIntermediate();
    // Largest value and slice copies belong to one image. Kept over, the former would scale the
    // next image by a foreign maximum, and the latter could be served for a new image at the same
    // address.
    m_largestWritten = 0;
    m_sliceOrdered.Clear();
    SProjectionPlaneSet planes;
    // The planes name just their images here; ProjectPositions attaches the memory blocks.
    planes.inputs.push_back({m_source, 0, nullptr});
    planes.outputs.push_back({m_target, 0, nullptr});
    bool result = true;
    if (m_settings.IsAnimated()) {
        const SAxisRange frames = AxisOf(m_target, NDKind::Angle);
        if (frames.count == 0)
            return false;
        // The tool's viewer follows the animation frame by frame.
        CIToolCtrl_ViewerCtrl* viewer = m_tool.GetProgressHandler();
        if (viewer) {
            viewer->ShowImage(m_target);
            viewer->BeginRun(nullptr);
        }
        // Puts the settings on the first angle so that loop index f and the angle agree from the
        // start; NextFrame at the end of the loop keeps them in step.
        m_settings.StartAnimation();
        for (uint32_t f = 0; f < frames.count && result && !m_tool.IsAbortRequested(); ++f) {
            CIToolCtrl_Progress* frame = SubProgress(progress, 1.0 / frames.count);
            Show(frame, L"Animation");
            result = ProjectPositions(planes, int32_t(f), frame);
            if (result && viewer) {
                CNDGenericRange done;
                done.Begin().Fill(int32_t(f), 0);
                done.End().Fill(int32_t(f), 0);
                viewer->BeginRun(&done);
            }
            m_settings.NextFrame();
        }
    } else {
        result = ProjectPositions(planes, 0, progress);
    }
    // Rescaling needs the maximum over all views, so it waits for the last one and is left out
    // after a failure or an abort.
    if (result && !m_tool.IsAbortRequested() && m_rescaleToMaximum) {
        Show(progress, L"Rescale");
        RescaleTarget();
    }
    if (progress)
        progress->Complete();
    m_kernels.clear();
    m_warping.reset();
    m_intermediate.clear();
    m_sliceOrdered.Clear();
    return result;
}

void CParallelProjector::RescaleTarget() {
    std::unique_ptr<CRescaler> rescaler;
    const uint32_t bits = uint32_t(m_sourceBits);
    if (m_sourceBits <= 8)
        rescaler = std::make_unique<CRescaleTemplate<uint8_t>>(bits);
    else if (m_sourceBits <= 16)
        rescaler = std::make_unique<CRescaleTemplate<uint16_t>>(bits);
    else
        rescaler = std::make_unique<CRescaleTemplate<uint32_t>>(bits);
    // One factor for every frame and eye: the largest value of all the image's views.
    rescaler->SetFactorFromMaximum(m_largestWritten);
    const VeskHeld<CVeskMemoryAccess> data(m_target->GetDataPointer(VeskFlushSync));
    // The whole image is treated as one line of adjacent samples, its byte size divided by the
    // sample size giving the count. Frames, eyes and other positions are thus scaled alike.
    if (data)
        rescaler->RescaleLine(data->GetMemoryPtr(), 1, data->GetSize() / BytesOfBits(m_sourceBits));
}

// Steps source and target together through the dimensions outside the projection, such as time,
// and projects the volume at each position. The planes come by value, so the blocks attached here
// do not reach the caller's set.
bool CParallelProjector::ProjectPositions(SProjectionPlaneSet planes, int32_t frame,
                                          CIToolCtrl_Progress* progress) {
    if (m_tool.IsAbortRequested())
        return true;
    if (planes.inputs.empty() || planes.outputs.empty())
        return false;
    CImageDimensionIterator iterator;
    std::vector<int> inputs, outputs;
    for (const SProjectionPlane& plane : planes.inputs)
        inputs.push_back(iterator.AddImage(plane.image));
    for (const SProjectionPlane& plane : planes.outputs)
        outputs.push_back(iterator.AddImage(plane.image));
    // The frames of an animation are the target's alone: each is placed by its start offset.
    if (m_settings.IsAnimated())
        iterator.ExcludeDimension(NDKind::Angle);
    // Frame 0 lies at the start of the target and needs no offset. For frame 3 with an angle
    // stride of 524288 samples of 2 bytes, the offset is 2 * 524288 * 3 = 3145728 bytes.
    for (size_t k = 0; k < outputs.size() && frame > 0; ++k) {
        const SAxisRange angle = AxisOf(planes.outputs[k].image, NDKind::Angle);
        if (angle.count == 0)
            return false;
        iterator.SetStartOffset(outputs[k],
                                uint64_t(planes.outputs[k].image->GetDescription()->GetBytesPerSample()) *
                                    angle.stride * uint64_t(frame));
    }
    int32_t channel = 0;
    const bool stereo = GetStereoChannel(channel);
    if (stereo) {
        // In stereo the target's channels are the eyes, not those of the source, so the channel
        // axis must not be stepped through in parallel. The inputs are instead fixed on the chosen
        // channel by a start offset.
        iterator.ExcludeDimension(NDKind::Channel, true);
        for (size_t k = 0; k < inputs.size(); ++k) {
            const SAxisRange channels = AxisOf(planes.inputs[k].image, NDKind::Channel);
            if (channels.count == 0)
                return false;
            iterator.SetStartOffset(inputs[k],
                                    uint64_t(planes.inputs[k].image->GetDescription()->GetBytesPerSample()) *
                                        channels.stride * uint64_t(channel));
        }
    }
    for (const uint32_t kind : m_kinds)
        iterator.ExcludeDimension(kind, true);
    // Having no position to visit counts as done, not as a failure.
    if (!iterator.Start())
        return true;
    const double share = 1.0 / std::max<uint32_t>(1, iterator.GetPositionCount());
    const std::vector<uint32_t> leaveOut =
        stereo ? std::vector<uint32_t>{NDKind::Channel} : std::vector<uint32_t>{};
    // Restarts with every call, so a position has the same number in each animation frame.
    // PrepareView uses the number to find the slice copy made in an earlier frame.
    m_position = 0;
    do {
        if (m_tool.IsAbortRequested())
            return true;
        // Resetting lets go of the block of the previous position. The inputs are fetched without
        // a flush, while the outputs, which are written, are fetched with a synchronous one.
        for (size_t k = 0; k < inputs.size(); ++k)
            planes.inputs[k].block.reset(
                iterator.GetBlock(inputs[k], iterator.GetBlockSize(inputs[k], leaveOut), VeskFlushNone),
                SVeskRelease());
        for (size_t k = 0; k < outputs.size(); ++k)
            planes.outputs[k].block.reset(iterator.GetCurrentBlock(outputs[k], VeskFlushSync),
                                          SVeskRelease());
        if (!ProjectViews(planes, SubProgress(progress, share)))
            return false;
        ++m_position;
    } while (iterator.Next());
    return true;
}

// Projects one eye or two from the same input. The output offset moves on by one channel between
// the eyes; as the planes are a copy, the next position starts at the left eye again.
bool CParallelProjector::ProjectViews(SProjectionPlaneSet planes, CIToolCtrl_Progress* progress) {
    if (!planes.HasData())
        return false;
    if (m_tool.IsAbortRequested())
        return true;
    const bool stereo = m_settings.IsStereo();
    const int views = stereo ? 2 : 1;
    std::vector<uint64_t> steps(planes.outputs.size(), 0);
    for (size_t k = 0; k < planes.outputs.size() && stereo; ++k) {
        const SAxisRange channels = AxisOf(planes.outputs[k].image, NDKind::Channel);
        if (channels.count == 0)
            return false;
        steps[k] = uint64_t(planes.outputs[k].image->GetDescription()->GetBytesPerSample()) * channels.stride;
    }
    static const wchar_t* const kNames[] = {L"Max. Projection", L"Avg. Projection", L"Trans. Projection"};
    for (int v = 0; v < views; ++v) {
        CIToolCtrl_Progress* view = SubProgress(progress, 1.0 / views);
        CString text = m_method >= 0 && m_method <= 2 ? kNames[m_method] : L"";
        if (stereo)
            text += v == 0 ? L" (left)" : L" (right)";
        Show(view, text);
        if (!ProjectView(v == 0, planes, view))
            return false;
        for (size_t k = 0; k < planes.outputs.size(); ++k)
            planes.outputs[k].byteOffset += steps[k];
    }
    if (progress)
        progress->Complete();
    return true;
}

// Builds the warping and one shearing kernel per worker for the sample type of the source. The
// bands run at the same time, each with a kernel of its own, so no kernel is shared between
// threads.
bool CParallelProjector::PrepareKernels() {
    m_kernels.clear();
    m_warping.reset();
    std::unique_ptr<CShearingFactory> factory;
    const uint32_t bits = uint32_t(m_sourceBits);
    if (m_sourceBits <= 8) {
        factory = std::make_unique<TCShearingFactory<uint8_t>>(bits);
        m_warping = std::make_unique<TCWarping<uint8_t>>(bits);
    } else if (m_sourceBits <= 16) {
        factory = std::make_unique<TCShearingFactory<uint16_t>>(bits);
        m_warping = std::make_unique<TCWarping<uint16_t>>(bits);
    } else if (m_sourceBits <= 32) {
        factory = std::make_unique<TCShearingFactory<uint32_t>>(bits);
        m_warping = std::make_unique<TCWarping<uint32_t>>(bits);
    } else {
        return false;
    }
    const CNDILToolCPParallelProjection::SShading& shading = m_tool.GetShading();
    // The factory's values must be in place before CreateShearing is called, since the kernels are
    // made from the factory as it stands then.
    factory->m_threshold = m_tool.GetOutputOptions().threshold;
    factory->m_transparentFactor = m_tool.GetEvaluation().transparentFactor;
    factory->m_lightFactor = shading.lightFactor;
    factory->m_radiationFactor = shading.radiationFactor;
    factory->m_backgroundLight = shading.backgroundLight;
    for (unsigned band = 0; band < CParallelBlocks::GetWorkerCount(); ++band) {
        m_kernels.push_back(factory->CreateShearing(m_method));
        if (!m_kernels.back())
            return false;
    }
    return true;
}

// Works out slice axis, traversal direction and memory layout for one eye at the current angle,
// and gives them to the kernels and the warping. It needs the kernels from PrepareKernels and
// planes with attached blocks.
bool CParallelProjector::PrepareView(bool leftEye, const SProjectionPlaneSet& planes) {
    m_geometry.SetViewMatrix(m_settings.BuildViewMatrix(leftEye, false));
    // The comparison of two truth values acts as an exclusive or: a negative depth factor turns
    // the slice order round, any other leaves it as the geometry says.
    m_frontToBack = m_geometry.IsFrontToBack() != (m_settings.GetDepthFactor() < 0.0);
    if (!planes.HasData() || m_kernels.empty() || !m_warping)
        return false;
    const auto axis = [&](const CNDMultiDimImage* image, int number) {
        return AxisOf(image, m_kinds[size_t(number - 1)]);
    };
    const int a = m_geometry.GetSliceAxis(), b = m_geometry.GetFirstAxis(), c = m_geometry.GetSecondAxis();
    SShearingGeometry shearing;
    shearing.geometry = m_geometry;
    // The order is first in-slice axis, second in-slice axis, slice axis, so index 2 is the step
    // from slice to slice.
    shearing.input = {axis(planes.inputs[0].image, b), axis(planes.inputs[0].image, c),
                      axis(planes.inputs[0].image, a)};
    if (m_method == CNDILToolCPParallelProjection::kIllumination ||
        m_method == CNDILToolCPParallelProjection::kObservation) {
        // These two methods work with a second volume beside the source and cannot run on a single
        // input.
        if (planes.inputs.size() < 2)
            return false;
        shearing.second = {axis(planes.inputs[1].image, b), axis(planes.inputs[1].image, c),
                           axis(planes.inputs[1].image, a)};
    }
    for (const std::array<SAxisRange, 3>* list : {&shearing.input})
        for (const SAxisRange& range : *list)
            if (range.count == 0)
                return false;
    const uint32_t bytes = planes.inputs[0].image->GetDescription()->GetBytesPerSample();
    m_firstInput = planes.inputs[0].Data();
    // The tool's own source does not change while it runs, so its copy serves every frame alike.
    if (planes.inputs.size() == 1 && planes.inputs[0].image == m_source)
        if (const uint8_t* copy =
                m_sliceOrdered.Get({m_source, m_position, a}, m_firstInput, shearing.input, bytes))
            m_firstInput = copy;
    // Strides count samples, so the bytes per sample turn the step into an address distance:
    // 262144 samples of 2 bytes lie 524288 bytes apart.
    m_firstSliceBytes = uint64_t(shearing.input[2].stride) * bytes;
    shearing.width = shearing.height = m_intermediateSize;
    // The source's third spatial axis, when it lies in the slice plane, runs along the wide dimension.
    // The intermediate image's lines follow the axis that steps through the source more finely, so
    // that a slice is read and composited line by line.
    const uint32_t wide = m_intermediateSize * m_upsampling;
    // With a size of 704 and an upsampling of 3, the wide side has 2112 samples. Whichever of u
    // and v is wide, the product of the counts stays the one that CreateIntermediate allocated.
    shearing.u.count = c == 3 ? m_intermediateSize : wide;
    shearing.v.count = c == 3 ? wide : m_intermediateSize;
    // One direction gets stride 1 and the other the length of a full line. With u 2112 wide and
    // lines along u, sample (u, v) lies at u + 2112 * v.
    const bool linesAlongU = shearing.input[0].stride <= shearing.input[1].stride;
    shearing.u.stride = linesAlongU ? 1 : shearing.v.count;
    shearing.v.stride = linesAlongU ? shearing.u.count : 1;
    SetKernelGeometry(shearing);
    SWarpingGeometry warping;
    warping.geometry = m_geometry;
    warping.width = warping.height = m_intermediateSize;
    // The warping must read the intermediate image in exactly the layout in which the kernels
    // write it, so both ranges are handed over unchanged.
    warping.u = shearing.u;
    warping.v = shearing.v;
    warping.x = AxisOf(planes.outputs[0].image, m_kinds[0]);
    warping.y = AxisOf(planes.outputs[0].image, m_kinds[1]);
    m_warping->SetGeometry(warping);
    return warping.x.count > 0 && warping.y.count > 0;
}

// Splits the intermediate lines into interleaved stripes, one set per band. The number of bands is
// limited by the kernels and by full stripes: 100 lines and 8 kernels give 100 / 16 = 6 bands,
// fewer than 16 lines give one.
void CParallelProjector::SetKernelGeometry(const SShearingGeometry& shearing) {
    m_kernels[0]->SetGeometry(shearing);
    const size_t lines = m_kernels[0]->GetBandLines();
    m_bands = std::max<size_t>(1, std::min(m_kernels.size(), lines / kStripeLines));
    if (m_bands == 1) {
        // The largest values let a single band cover every line without striping.
        m_kernels[0]->SetBand(0, std::numeric_limits<uint32_t>::max(), std::numeric_limits<uint32_t>::max());
        return;
    }
    // The other kernels make their tables side by side.
    const auto prepare = [&](size_t band, unsigned) {
        // Kernel 0 already has its geometry, because its line count decided the number of bands.
        if (band > 0)
            m_kernels[band]->SetGeometry(shearing);
        m_kernels[band]->SetBand(uint32_t(band * kStripeLines), uint32_t(kStripeLines),
                                 uint32_t(m_bands * kStripeLines));
    };
    CParallelBlocks::Run(m_bands, unsigned(m_bands), prepare, [](size_t) { return true; });
}

bool CParallelProjector::ProjectView(bool leftEye, SProjectionPlaneSet planes,
                                     CIToolCtrl_Progress* progress) {
    if (!planes.HasData())
        return false;
    if (m_tool.IsAbortRequested())
        return true;
    // The order matters: PrepareView refuses to work without kernels and warping, and it sets
    // their geometry, which a later PrepareKernels would discard.
    if (!PrepareKernels() || !PrepareView(leftEye, planes))
        return false;
    const size_t used = std::min<size_t>(2, planes.inputs.size());
    const bool reversed = m_method == CNDILToolCPParallelProjection::kTransparent ||
                          m_method == CNDILToolCPParallelProjection::kObservation;
    // Transparent and observation composite in the opposite order to the other methods. This flips
    // m_frontToBack for them, so a negative depth factor and a reversed method cancel out.
    const bool frontToBack = m_frontToBack != reversed;
    const uint32_t sliceKind = m_kinds[size_t(m_geometry.GetSliceAxis() - 1)];
    const uint32_t n = AxisOf(planes.inputs[0].image, sliceKind).count;
    // The second input is written by the shaded projection's first pass.
    uint8_t* second = used > 1 ? planes.inputs[1].Data() : nullptr;
    const uint64_t secondSliceBytes = used > 1
                                          ? uint64_t(AxisOf(planes.inputs[1].image, sliceKind).stride) *
                                                planes.inputs[1].image->GetDescription()->GetBytesPerSample()
                                          : 0;
    // The intermediate buffer is reused from view to view, so it is set back to the fill value
    // before compositing; otherwise the previous picture would show through.
    const std::unique_ptr<CSetImageAlgo> fill = CreateFill(m_sourceBits);
    fill->SetValue(m_fillValue);
    fill->Fill(m_intermediate.data(), 1, m_intermediate.size() / BytesOfBits(m_sourceBits));
    // Every band composites all slices in their order into its own lines, the slices a group at a time
    // so that progress and the abort request are heard between groups.
    const uint32_t group = m_bands > 1 ? std::max<uint32_t>(1, n / kSliceGroupsPerView) : 1;
    // With 200 slices and several bands a group has 200 / 32 = 6 slices, which makes 34 groups,
    // the last with 2 slices. Below 64 slices, or with one band, each slice is a group.
    for (uint32_t first = 0; first < n; first += group) {
        const uint32_t end = std::min(n, first + group);
        const auto shear = [&](size_t band, unsigned) {
            for (uint32_t i = first; i < end; ++i) {
                // Back to front, i = 0 of 200 slices means k = 199. The same k selects the slice
                // in both inputs and is passed to the kernel as the slice number.
                const uint32_t k = frontToBack ? i : n - 1 - i;
                m_kernels[band]->ShearSlice(m_firstInput + k * m_firstSliceBytes, m_intermediate.data(), k,
                                            second ? second + k * secondSliceBytes : nullptr);
            }
        };
        CParallelBlocks::Run(m_bands, unsigned(m_bands), shear, [](size_t) { return true; });
        if (progress)
            progress->AddFraction(double(end - first) / n);
        // An abort leaves before the warp, so this view's output plane is not written.
        if (m_tool.IsAbortRequested())
            return true;
    }
    m_warping->Warp(m_intermediate.data(), planes.outputs[0].Data());
    // The light leaving the volume in the shaded projection's first pass is no picture.
    if (m_method != CNDILToolCPParallelProjection::kIllumination)
        m_largestWritten = std::max(m_largestWritten, m_warping->GetLargestWritten());
    if (progress)
        progress->Complete();
    return true;
}

// Sets one plane to a constant, row by row through the axis strides, so samples between or behind
// the rows are left alone. It fails if the plane has no memory or lacks an in-plane axis.
bool CParallelProjector::FillPlane(const SProjectionPlane& plane, double fraction) const {
    const SAxisRange x = AxisOf(plane.image, m_kinds[0]), y = AxisOf(plane.image, m_kinds[1]);
    uint8_t* data = plane.Data();
    if (!data || x.count == 0 || y.count == 0)
        return false;
    const std::unique_ptr<CSetImageAlgo> fill = CreateFill(m_sourceBits);
    fill->SetValue(fraction);
    const uint32_t bytes = BytesOfBits(m_sourceBits);
    // Strides count samples and the address counts bytes: row 3 with a stride of 512 and 2 bytes
    // per sample starts at byte 3072.
    for (uint32_t row = 0; row < y.count; ++row)
        fill->Fill(data + uint64_t(row) * y.stride * bytes, x.stride, x.count);
    return true;
}

namespace {

CObject* CreateParallelProjection() {
    return new TCParallelProjectionTool<CNDILToolCPParallelProjection, CParallelProjector>;
}

// The size given here and the object made by CreateParallelProjection must name the same template
// instance; change both together.
const CRuntimeClass kParallelClass{
    CNDILToolCPParallelProjection::kClassName,
    int32_t(sizeof(TCParallelProjectionTool<CNDILToolCPParallelProjection, CParallelProjector>)),
    kNoArchiveSchema, &CreateParallelProjection, nullptr};
// Registers the class during static initialisation. It must stay below kParallelClass, since
// objects in one source file are initialised in the order of their definition.
const CRuntimeClassRegistration kParallelRegistration(kParallelClass);

} // namespace
