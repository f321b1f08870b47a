/*
 * Runs seeded region growing over a collection: Run creates one grey target per source image, adds
 * it to the target collection and passes both to ProcessImage, which calls the growing algorithm
 * once for each position outside the spatial axes. Select decides which channel and further
 * element are taken alone; CreateTargetDescription and ProcessImage both call it, so that the
 * target's layout and the walk over the blocks agree. m_current carries the source image from Run
 * to CreateTargetDescription and has to be set before the target is created.
 */
#include "imagetools/processing/NDILToolCPSeededRegionGrowing.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <utility>

IMPLEMENT_DYNCREATE(CNDILToolCPSeededRegionGrowing, CNDILToolCP)

namespace {

// The offset of the index along the source's dimension of that kind; false without the dimension or
// for an index outside it.
bool IndexOffset(const CImageAnalyser& source, uint32_t kind, int32_t index, uint32_t& offset) {
    // The range holds the stride in samples first and the element count second: index 2 at a
    // stride of 3 gives offset 6. On false the offset stays as the caller set it.
    std::pair<uint32_t, uint32_t> range;
    if (!source.GetDimensionRange(kind, range) || index < 0 || uint32_t(index) >= range.second)
        return false;
    offset = range.first * uint32_t(index);
    return true;
}

// The grown channel keeps its LUT, the only one of the target.
void KeepLUTOf(const CNDImageDescription& source, int32_t channel, CNDImageDescription& target) {
    const CNDLUTAttachment* luts = source.GetLUTAttachment();
    if (!luts || luts->GetSize() <= channel)
        return;
    auto kept = std::make_unique<CNDLUTAttachment>();
    kept->SetKind(luts->GetDegreeOfFreedom().GetKind());
    kept->Add(luts->ElementAt(channel));
    target.SetLUTAttachment(std::move(kept));
}

} // namespace

void CNDILToolCPSeededRegionGrowing::SetParameters(const SSeededRegionGrowingParameters& parameters) {
    m_parameters = parameters;
    if (m_parameters.lowerThreshold > m_parameters.upperThreshold)
        std::swap(m_parameters.lowerThreshold, m_parameters.upperThreshold);
}

// An index outside its dimension selects nothing: the dimension then stays whole in the target and
// the walk in ProcessImage visits its elements one by one. When all channels are grown together
// the channel counts as collapsed whatever its index, since they yield one region.
CNDILToolCPSeededRegionGrowing::SSelection
CNDILToolCPSeededRegionGrowing::Select(const CImageAnalyser& source) const {
    SSelection selection;
    const bool allChannels = m_parameters.method == 1 && !m_parameters.separateChannels;
    uint32_t channelOffset = 0;
    selection.channelCollapsed =
        IndexOffset(source, NDKind::Channel, m_parameters.channelIndex, channelOffset) || allChannels;
    uint32_t fourthOffset = 0;
    if (source.FindNonSpatialDimension(selection.fourthKind, true) >= 0)
        selection.fourthSelected =
            IndexOffset(source, selection.fourthKind, m_parameters.fourthDimensionIndex, fourthOffset);
    // With all channels together the offset stays at the first channel, because the tester is
    // given the stride and number of the channels. Otherwise channel 2 at stride 1 and element 4
    // at stride 786432 give 2 + 3145728 = 3145730 samples.
    selection.offset = (allChannels ? 0 : channelOffset) + fourthOffset;
    return selection;
}

// Rebuilds the description one dimension at a time in the source's order, cutting a dimension that
// is taken alone down to one element. Returns null when m_current is unset or invalid, or when a
// dimension cannot be added.
std::unique_ptr<CNDImageDescription> CNDILToolCPSeededRegionGrowing::CreateTargetDescription() const {
    const CImageAnalyser source(m_current);
    if (!m_current || !source.IsImageValid())
        return nullptr;
    const SSelection selection = Select(source);
    const CNDImageDescription& from = *m_current->GetDescription();
    std::unique_ptr<CNDImageDescription> description = from.CopyPart(0, false, GetDescriptionCopyFlags());
    for (int32_t i = 0; description && i < from.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension = *from.GetDimension(i);
        const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
        int32_t index = -1;
        if (selection.channelCollapsed && kind == NDKind::Channel) {
            // The index may be negative when all channels are grown together; the first channel
            // then stands for them in position and LUT.
            index = std::max(m_parameters.channelIndex, 0);
            KeepLUTOf(from, index, *description);
        } else if (selection.fourthSelected && kind == selection.fourthKind)
            index = m_parameters.fourthDimensionIndex;
        // The kept element keeps its place on the axis.
        if (index >= 0 && dimension.GetSize() > 1) {
            // With origin 10, step size 2 and index 3, the element left starts at 16 and has
            // length 2.
            CQuantity origin = dimension.GetOrigin();
            CQuantity length = dimension.GetLength();
            origin.SetValue(origin.GetValue() + index * dimension.GetStepSize());
            length.SetValue(dimension.GetStepSize());
            dimension.SetOriginAndLength(origin, length);
            dimension.SetSize(1);
        }
        if (!description->AddDimension(dimension, 0))
            return nullptr;
    }
    return description;
}

// The bit depth picks the sample type, so 12 bits are grown as uint16_t. More than 16 bits gives
// null, which makes ProcessImage fail.
std::unique_ptr<CSeededRegionGrowingAlgo>
CNDILToolCPSeededRegionGrowing::CreateGrowingAlgo(const CImageAnalyser& source, const CImageAnalyser& target,
                                                  const SSelection& selection) const {
    std::array<std::pair<uint32_t, uint32_t>, 3> from, to;
    if (!source.GetXYZRanges(from, 2) || !target.GetXYZRanges(to, 2))
        return nullptr;
    const uint32_t bits = uint32_t(source.GetImage()->GetBitsPerSample());
    std::unique_ptr<CSeededRegionGrowingAlgoFactory> factory;
    if (bits <= 8)
        factory = std::make_unique<TCSeededRegionGrowingAlgoFactory<uint8_t, uint8_t>>(bits, bits);
    else if (bits <= 16)
        factory = std::make_unique<TCSeededRegionGrowingAlgoFactory<uint16_t, uint16_t>>(bits, bits);
    else
        return nullptr;
    // Method 1 without a collapsed channel arises when separateChannels is set and the channel
    // index selects nothing. Each channel is then a block of its own with no others to compare, so
    // the single running mean of method 2 is used.
    const int32_t method = m_parameters.method == 1 && !selection.channelCollapsed ? 2 : m_parameters.method;
    std::unique_ptr<CSeededRegionGrowingAlgo> algo = factory->CreateAlgo(method);
    SSimilarTesterParameters tester;
    tester.upperThreshold = m_parameters.upperThreshold;
    tester.lowerThreshold = m_parameters.lowerThreshold;
    tester.tolerance = m_parameters.tolerance;
    // All channels are compared when they are grown together, else the selected one.
    std::pair<uint32_t, uint32_t> channels;
    if (method == 1 && !m_parameters.separateChannels &&
        source.GetDimensionRange(NDKind::Channel, channels)) {
        tester.channels = int32_t(channels.second);
        tester.channelStride = int32_t(channels.first);
    }
    algo->SetTesterParameters(tester);
    // Stride and size alternate for each axis, the source in elements 0 to 5 and the target in 6
    // to 11. Axis 1, for example, has its source pair at 2 and 3 and its target pair at 8 and 9.
    SGrowGeometry geometry{};
    for (size_t a = 0; a < 3; ++a) {
        geometry[2 * a] = int32_t(from[a].first);
        geometry[2 * a + 1] = int32_t(from[a].second);
        geometry[6 + 2 * a] = int32_t(to[a].first);
        geometry[7 + 2 * a] = int32_t(to[a].second);
    }
    algo->SetGeometry(geometry);
    return algo;
}

// The target must have been made from the same source and parameters, since the selection is
// worked out again here instead of being handed over.
bool CNDILToolCPSeededRegionGrowing::ProcessImage(const CNDMultiDimImage& sourceImage,
                                                  const CNDMultiDimImage& targetImage) {
    if (IsAbortRequested())
        return false;
    const CImageAnalyser source(&sourceImage), target(&targetImage);
    const SSelection selection = Select(source);
    const std::unique_ptr<CSeededRegionGrowingAlgo> algo = CreateGrowingAlgo(source, target, selection);
    std::array<uint32_t, 3> spatial{};
    if (!algo || !source.GetSpatialDOFOrder(spatial, 2))
        return false;
    CImageDimensionIterator positions;
    // The order of these two calls fixes the indices used in the loop: block 0 belongs to the
    // source, block 1 to the target.
    positions.AddImage(&sourceImage);
    positions.AddImage(&targetImage);
    // The algorithm covers the spatial axes itself through its geometry, so the walk steps over
    // the remaining dimensions only.
    for (uint32_t kind : {NDKind::X, NDKind::Y, NDKind::Z})
        positions.ExcludeDimension(kind, true);
    // A collapsed dimension has one element in the target, so the walk must not step along it; the
    // byte offset reaches the chosen element in the source instead.
    if (selection.channelCollapsed)
        positions.ExcludeDimension(NDKind::Channel, true);
    if (selection.fourthSelected)
        positions.ExcludeDimension(selection.fourthKind, true);
    // Widened before the multiplication, so that a large offset does not wrap at 32 bits.
    const uint64_t byteOffset =
        uint64_t(selection.offset) * uint64_t(sourceImage.GetDescription()->GetBytesPerSample());
    bool grown = true;
    for (bool more = positions.Start(); more; more = positions.Next()) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> from(
            positions.GetCurrentBlock(0, KetraVessamo::VeskFlushNone));
        VeskHeld<KetraVessamo::CVeskMemoryAccess> to(
            positions.GetCurrentBlock(1, KetraVessamo::VeskFlushSync));
        if (!from || !to)
            return false;
        // Grow stands before grown in the condition so that it still runs after an earlier block
        // has failed: one failure makes the result false, but the later blocks are filled all the
        // same.
        grown = algo->Grow(from->GetMemoryPtr() + byteOffset, to->GetMemoryPtr(), m_parameters.seed) && grown;
        if (IsAbortRequested())
            break;
    }
    return grown;
}

bool CNDILToolCPSeededRegionGrowing::Run(int32_t /*targetMode*/) {
    if (!CanExecute())
        return false;
    bool processed = false;
    CIToolCtrl_Progress* progress = GetProgressContext();
    const int32_t count = GetSource()->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (IsAborted() || IsAbortRequested())
            break;
        CNDAImage* image = GetSource()->GetAt(i);
        m_current = image ? image->AsMultiDimImage() : nullptr;
        if (!m_current || !CImageAnalyser(m_current).IsImageValid())
            return false;
        std::unique_ptr<CNDMultiDimImage> target =
            CreateTargetImage(m_current->GetBitsPerSample(), kGreyKind);
        if (!target || !CImageAnalyser(target.get()).IsImageValid())
            return false;
        // The raw pointer is kept because the collection takes the image over before it is filled.
        // A target whose processing fails therefore stays in the collection.
        CNDMultiDimImage* added = target.get();
        GetTarget()->Add(target.release());
        // Each image has an equal share of the progress.
        CIToolCtrl_Progress* share = progress ? progress->CreateSubProgress(1.0 / count, false) : nullptr;
        processed = ProcessImage(*m_current, *added);
        if (share)
            share->Complete();
    }
    if (progress)
        progress->Complete();
    // Dropped after the loop, so that a later CreateTargetDescription returns null and does not
    // read an image that may be gone.
    m_current = nullptr;
    return processed;
}
