/*
 * Cuts a flat section out of the volumes of the source images and writes it to new target images.
 * For each source, Run creates the target and SliceImage gives a slicer the volume's strides and
 * the matrix from SliceMatrix, then steps through the non-spatial positions and has it fill one
 * plane at a time. The slicers differ in how they copy a sample; Walk in the header decides which
 * voxel a pixel gets. Run must load m_sourceAnalyser and m_bitsPerSample first, because
 * CreateTargetDescription and CreateSlicer depend on them.
 */
#include "imagetools/processing/core/OrthoSlicing.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ToolAssertion.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(CNDILToolCPOrthoSlicing, CNDILToolCP)

template <typename T> void TCOrthoSlicingRAW<T>::Slice(const void* source, void* target) const {
    const T* from = static_cast<const T*>(source);
    T* to = static_cast<T*>(target);
    const auto inside = [&](uint64_t pixel, uint64_t voxel) { to[pixel] = from[voxel]; };
    const auto byPixel = RunByPixel(inside);
    Walk(
        inside,
        [&](uint64_t pixel, uint64_t pixelStep, int64_t voxel, int64_t voxelStep, int64_t count) {
            // Steps of 1 mean that neighbouring pixels take neighbouring voxels, as in an unturned
            // section at one voxel per pixel, so the run is one block copy. A step of -1
            // (mirrored) or 0 (the same voxel again) goes pixel by pixel.
            if (pixelStep == 1 && voxelStep == 1)
                std::copy_n(from + voxel, count, to + pixel);
            else
                byPixel(pixel, pixelStep, voxel, voxelStep, count);
        },
        [&](uint64_t pixel) { to[pixel] = 0; });
}

template class TCOrthoSlicingRAW<uint8_t>;
template class TCOrthoSlicingRAW<uint16_t>;
template class TCOrthoSlicingRAW<uint32_t>;

void COrthoSlicingRGB::Slice(const void* source, void* target) const {
    const auto* from = static_cast<const BYTE*>(source);
    auto* to = static_cast<BYTE*>(target);
    // Walk counts in samples, so offsets are scaled here: with 4 bytes per sample, pixel 10 writes
    // bytes 40 to 42 and leaves byte 43 as it was.
    const uint64_t bytes = m_bytesPerSample;
    const auto inside = [&](uint64_t pixel, uint64_t voxel) {
        std::memcpy(to + pixel * bytes, from + voxel * bytes, 3);
    };
    Walk(inside, RunByPixel(inside), [&](uint64_t pixel) { std::memset(to + pixel * bytes, 0, 3); });
}

CNDILToolCPOrthoSlicing::~CNDILToolCPOrthoSlicing() = default;

bool CNDILToolCPOrthoSlicing::Run(int32_t /*targetMode*/) {
    bool failed = true;
    if (!CanExecute())
        return false;
    CNDImageCollection& sources = *GetSource();
    CNDImageCollection& targets = *GetTarget();
    m_progressShare = 1.0 / double(sources.GetCount());
    for (int32_t i = 0; i < sources.GetCount() && !IsAborted() && !IsAbortRequested(); ++i) {
        m_currentSource = sources.GetAt(i) ? sources.GetAt(i)->AsMultiDimImage() : nullptr;
        m_sourceAnalyser.SetImage(m_currentSource);
        std::array<uint32_t, 3> axes{};
        // The break keeps the targets made so far, and the result is still true if there was one.
        if (!m_sourceAnalyser.GetSpatialDOFOrder(axes, 2))
            break;
        int32_t dataType = 0;
        m_sourceAnalyser.GetDataType(dataType);
        m_bitsPerSample = m_currentSource->GetDescription()->GetBitsPerSample();
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(m_bitsPerSample, dataType);
        if (!target)
            return false;
        m_currentTarget = target.get();
        targets.Add(target.release());
        failed = false;
        SliceImage();
    }
    m_currentSource = m_currentTarget = nullptr;
    m_sourceAnalyser.SetImage(nullptr);
    return !failed;
}

void CNDILToolCPOrthoSlicing::SliceImage() {
    if (IsAborted() || IsAbortRequested())
        return;
    const SOrthoSlicingParameters& p = m_parameters;
    m_geometry.SetParameters(p.angles[0], p.angles[1], p.angles[2], p.zStretch);
    m_geometry.SetImage(m_currentSource);
    const std::unique_ptr<COrthoSlicing> slicer = CreateSlicer();
    m_targetAnalyser.SetImage(m_currentTarget);
    std::pair<uint32_t, uint32_t> columns, rows;
    if (!slicer || !m_targetAnalyser.GetDimensionRangeAt(0, columns) ||
        !m_targetAnalyser.GetDimensionRangeAt(1, rows))
        return;
    slicer->SetSource(m_geometry.GetRanges());
    slicer->SetTarget(columns, rows);
    slicer->SetTransformation(SliceMatrix(p, m_geometry));

    CImageDimensionIterator positions;
    positions.AddImage(m_currentSource);
    positions.AddImage(m_currentTarget);
    // With the spatial axes left out, each position is one volume of the source and one plane of
    // the target, for example one time point of one channel.
    for (const uint32_t kind : m_geometry.GetSpatialOrder())
        positions.ExcludeDimension(kind, true);
    if (!positions.Start())
        return;
    // Two sources with 10 positions each give 0.5 / 10 = 0.05 per plane; max avoids a division by
    // zero.
    const double step = m_progressShare / std::max(1u, positions.GetPositionCount());
    CIToolCtrl_Progress* progress = GetProgressContext();
    do {
        if (IsAborted() || IsAbortRequested())
            break;
        // Blocks 0 and 1 follow the order of the AddImage calls. Both holders are destroyed at the
        // end of the loop body, before Next moves on.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> from(
            positions.GetCurrentBlock(0, KetraVessamo::VeskFlushNone));
        VeskHeld<KetraVessamo::CVeskMemoryAccess> to(
            positions.GetCurrentBlock(1, KetraVessamo::VeskFlushSync));
        if (from && to && from->GetMemoryPtr() && to->GetMemoryPtr())
            slicer->Slice(from->GetMemoryPtr(), to->GetMemoryPtr());
        if (progress)
            progress->AddFraction(step);
    } while (positions.Next());
}

std::unique_ptr<COrthoSlicing> CNDILToolCPOrthoSlicing::CreateSlicer() const {
    int32_t dataType = 0;
    m_sourceAnalyser.GetDataType(dataType);
    if (dataType == kGreyKind) {
        // Samples above 16 bits take 4 bytes each.
        if (m_bitsPerSample < 9)
            return std::make_unique<TCOrthoSlicingRAW<uint8_t>>();
        if (m_bitsPerSample < 17)
            return std::make_unique<TCOrthoSlicingRAW<uint16_t>>();
        if (m_bitsPerSample < 33)
            return std::make_unique<TCOrthoSlicingRAW<uint32_t>>();
        return nullptr;
    }
    int32_t bytes = 0;
    if ((dataType == kColourKind || dataType == kColourAlphaKind) &&
        m_sourceAnalyser.GetPixelFormatCode(bytes) && bytes >= 3)
        return std::make_unique<COrthoSlicingRGB>(uint32_t(bytes));
    return nullptr;
}

CMatrix CNDILToolCPOrthoSlicing::SliceMatrix(const SOrthoSlicingParameters& parameters,
                                             const CVolumeRotation& geometry) {
    CMatrix slice = CMatrix::Identity();
    double ex = 0, ey = 0, ez = 0;
    if (!geometry.GetExtents(ex, ey, ez))
        return slice;
    const int32_t orientation = parameters.section;
    const double d1 = orientation == 1 ? ez : ex;
    const double d2 = orientation == 2 ? ez : ey;
    // Leads from the volume to the section: the geometry's matrix, then the axis swap, then the
    // depth shift. Inverted, it leads from the section back to the volume, the direction Walk
    // needs.
    CMatrix placement = geometry.GetMatrix();
    CMatrix turn = CMatrix::Identity();
    if (orientation == 1 || orientation == 2) {
        // (x, y, z) becomes (z, y, -x) or (x, z, -y).
        if (orientation == 1)
            turn.PermuteAxes(3, 2, 1, 4);
        else
            turn.PermuteAxes(1, 3, 2, 4);
        turn.Scale(1, 1, -1);
    }
    placement.Multiply(turn);
    // The swap has negated the third axis for sections 1 and 2, hence the opposite sign. With
    // depthOffset 5 the plane lies where z - 5 = 0, so z = 5, for section 0, and where -x + 5 = 0,
    // so x = 5, for section 1.
    placement.Translate(0, 0, orientation == 0 ? -parameters.depthOffset : parameters.depthOffset);
    if (!placement.Invert())
        return slice;
    // A pixel is scaled first and then mapped back. An extent of 1024 over 512 columns gives a
    // step of 2 per pixel, so the target spans the whole extent.
    slice.Scale(d1 / std::max(1, parameters.width), d2 / std::max(1, parameters.height), 1);
    slice.Multiply(placement);
    return slice;
}

std::unique_ptr<CNDImageDescription> CNDILToolCPOrthoSlicing::CreateTargetDescription() const {
    CNDImageCollection* sources = GetSource();
    CNDAImage* first = sources && sources->GetCount() > 0 ? sources->GetAt(0) : nullptr;
    if (!first || !first->AsMultiDimImage())
        RaiseToolAssertion(L"NDILToolCPOrthoSlicing", 285);
    const CNDImageDescription* source = m_sourceAnalyser.GetImageDescription();
    std::array<uint32_t, 3> axes{};
    if (!source || !m_sourceAnalyser.GetSpatialDOFOrder(axes, 2))
        return nullptr;
    std::unique_ptr<CNDImageDescription> target = source->CopyPart(0, true, GetDescriptionCopyFlags());
    target->SetScannerSetting(nullptr);
    target->SetFilterSetting(nullptr);
    // Acts only at exactly two dimensions, so calling it before each source dimension puts the
    // channels third wherever the source has them: x, y, z, time becomes x, y, one channel, time.
    const auto addChannelsThird = [&] {
        if (target->GetDimensionCount() != 2)
            return;
        CNDDimensionSingle channels;
        if (!m_sourceAnalyser.FindDimension(NDKind::Channel, channels)) {
            channels.GetDegreeOfFreedom().SetKind(NDKind::Channel);
            channels.SetSize(1);
        }
        target->AddDimension(channels, 0);
    };
    for (int32_t i = 0; i < m_sourceAnalyser.GetDimensionCount(); ++i) {
        addChannelsThird();
        uint32_t kind = 0;
        if (!m_sourceAnalyser.GetDimensionDOF(i, kind))
            return nullptr;
        if (kind == axes[2] || kind == NDKind::Channel)
            continue;
        CNDDimensionSingle dimension = *source->GetDimension(i);
        if (kind == axes[0])
            dimension.SetSize(uint32_t(std::max(1, m_parameters.width)));
        else if (kind == axes[1])
            dimension.SetSize(uint32_t(std::max(1, m_parameters.height)));
        target->AddDimension(dimension, 0);
    }
    // Needed when the second kept dimension was the source's last, as with channel, x, y: the loop
    // ends before another call.
    addChannelsThird();
    if (target->GetDimensionCount() < 3)
        return nullptr;
    return target;
}
