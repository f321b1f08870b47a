/*
 * Applies a matrix across the channels or lambda steps of each source image and writes the results
 * as channels of a new grey target. Run sets m_current, from which CreateTargetDescription derives
 * the layout, and then sends source and target through ProcessImage. That makes two passes over
 * the image with the same algorithm object, the first with measure set and the second without.
 * RunPass leaves the channel arithmetic to the algorithm and supplies it with line addresses,
 * strides and ranges.
 */
#include "imagetools/processing/NDILToolCPCrossTalkManipulation.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageKinds.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/processing/ChannelCrossTalkAlg.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

IMPLEMENT_DYNCREATE(CNDILToolCPCrossTalkManipulation, CNDILToolCP)

namespace {

uint32_t InputKind(const CNDMultiDimImage& image) {
    // A lambda dimension wins over a channel dimension when an image has both.
    return HasLambdaDimension(&image) ? NDKind::Lambda : NDKind::Channel;
}

std::unique_ptr<CChannelCrossTalkAlg> CreateCrossTalkAlg(uint32_t bits) {
    // The template argument is the storage type of the samples, so 12-bit images use uint16_t.
    // Above 32 bits there is no algorithm and ProcessImage fails.
    if (bits <= 8)
        return std::make_unique<TCChannelCrossTalkTemplate<uint8_t>>(bits);
    if (bits <= 16)
        return std::make_unique<TCChannelCrossTalkTemplate<uint16_t>>(bits);
    if (bits <= 32)
        return std::make_unique<TCChannelCrossTalkTemplate<uint32_t>>(bits);
    return nullptr;
}

// Output channel k gets the catalogue's LUT k, round again when there are more channels than LUTs.
void AssignCatalogueLUTs(CNDImageDescription& description, int32_t channels) {
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    const int32_t count = catalogue ? catalogue->GetLUTCount() : 0;
    // Without a catalogue, or with an empty one, the description's LUT attachment is left alone.
    // The check also protects the modulo below from a division by zero.
    if (count <= 0)
        return;
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->SetKind(NDKind::Channel);
    // With 4 LUTs, 6 channels get the LUTs 0, 1, 2, 3, 0 and 1.
    for (int32_t k = 0; k < channels; ++k)
        luts->Add(catalogue->GetLUTDescription(k % count));
    description.SetLUTAttachment(std::move(luts));
}

} // namespace

std::unique_ptr<CNDImageDescription> CNDILToolCPCrossTalkManipulation::CreateTargetDescription() const {
    if (!m_current)
        return nullptr;
    const CNDImageDescription& from = *m_current->GetDescription();
    std::unique_ptr<CNDImageDescription> description = from.CopyPart(0, false, GetDescriptionCopyFlags());
    int32_t columns = 0, outputs = 0;
    // The second size of the matrix sets the number of output channels, not the source's channel
    // count.
    m_parameters.matrix.GetSize(columns, outputs);
    if (m_parameters.limitChannels) {
        std::pair<uint32_t, uint32_t> input{0, 0};
        CImageAnalyser(m_current).GetDimensionRange(InputKind(*m_current), input);
        // With the limit on, a matrix for 5 outputs on an image of 3 input channels makes only 3.
        outputs = std::min(outputs, int32_t(input.second));
    }
    const CNDDimensionSingle* sourceChannel = from.FindChannelDimension();
    for (int32_t i = 0; description && i < from.GetDimensionCount(); ++i) {
        const CNDDimensionSingle& dimension = *from.GetDimension(i);
        const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
        // The input dimensions are dropped because the matrix combines them. X, Y, Lambda, Z with
        // 4 outputs becomes X, Y, Channel of 4, Z.
        if (kind == NDKind::Channel || kind == NDKind::Lambda)
            continue;
        description->AddDimension(dimension, 0);
        // The output channels follow the first two dimensions.
        if (description->GetDimensionCount() == 2) {
            // Starting from the source's channel dimension carries over its other properties; the
            // kind and size are then overwritten. The size is at least 1 so that the dimension is
            // never empty.
            CNDDimensionSingle channel = sourceChannel ? *sourceChannel : CNDDimensionSingle();
            channel.SetDegreeOfFreedom(CNDDegreeOfFreedom(NDKind::Channel));
            channel.SetSize(uint32_t(std::max(outputs, 1)));
            description->AddDimension(channel, 0);
        }
    }
    if (description && m_parameters.assignLUTs)
        AssignCatalogueLUTs(*description, std::max(outputs, 1));
    return description;
}

bool CNDILToolCPCrossTalkManipulation::RunPass(CChannelCrossTalkAlg& alg, const CNDMultiDimImage& sourceImage,
                                               const CNDMultiDimImage& targetImage, bool measure) {
    const CImageAnalyser source(&sourceImage), target(&targetImage);
    uint32_t first = 0, second = 0;
    if (!source.GetDimensionDOF(0, first) || !source.GetDimensionDOF(1, second))
        return false;
    const uint32_t inputKind = InputKind(sourceImage);
    // In these pairs first is the stride in samples and second is the number of elements.
    std::pair<uint32_t, uint32_t> input{0, 0}, output{0, 0};
    source.GetDimensionRange(inputKind, input);
    target.GetDimensionRange(NDKind::Channel, output);
    CImageDimensionIterator positions;
    positions.AddImage(&sourceImage);
    positions.AddImage(&targetImage);
    // What remains after the exclusion, such as depth or time, makes up the positions. Both
    // channel kinds are left out because the algorithm steps through the inputs and the loop over
    // k through the outputs.
    for (uint32_t kind : {first, second, inputKind, NDKind::Channel})
        positions.ExcludeDimension(kind, true);
    // The memory of both images is held for the whole pass, since the block offsets below are
    // added to these base pointers.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> from(sourceImage.GetDataPointer(KetraVessamo::VeskFlushNone));
    VeskHeld<KetraVessamo::CVeskMemoryAccess> to(targetImage.GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!from || !to)
        return false;
    const uint64_t targetBytes = uint64_t(targetImage.GetDescription()->GetBytesPerSample());
    bool setUp = false;
    bool more = positions.Start();
    // Each image's two passes take equal parts of the progress, a position at a time.
    CIToolCtrl_Progress* progress = GetProgressContext();
    // The 2 stands for the two passes. With 2 source images of 5 positions each, a position adds 1
    // / (2 * 5 * 2) = 0.05.
    const double share =
        more ? 1.0 / (2.0 * positions.GetPositionCount() * std::max(GetSource()->GetCount(), 1)) : 0.0;
    if (progress)
        progress->ForwardToDisplay(L"Calculate");
    for (; more; more = positions.Next()) {
        if (IsAbortRequested())
            return false;
        const std::unique_ptr<CMultiBlockIterator> blocks =
            positions.CreateBlockIterator({inputKind, NDKind::Channel});
        uint32_t length = 0, inputStep = 0, outputStep = 0;
        uint64_t count = 0;
        if (!blocks || !blocks->Begin(0, length, count) || !blocks->GetBlockStride(0, inputStep) ||
            !blocks->GetBlockStride(1, outputStep))
            return false;
        // Setup needs the line length and steps, which are known only once the first block
        // iterator exists. It runs once per pass, and the later positions reuse its values.
        if (!setUp) {
            if (!alg.Setup(m_parameters.matrix, {int32_t(input.first), int32_t(input.second)},
                           {int32_t(output.first), int32_t(output.second)}, int32_t(length),
                           int32_t(inputStep), int32_t(outputStep), measure, m_parameters.perChannelRanges,
                           m_parameters.allowNegative))
                return false;
            if (m_parameters.background.GetRows() > 0)
                alg.SetBackground(m_parameters.background);
            setUp = true;
        }
        for (bool block = true; block; block = blocks->NextBlock(length)) {
            const BYTE* in = from->GetMemoryPtr() + blocks->GetEntryOffset(0);
            // Each output channel is computed from the same input line. Channel k starts k strides
            // further on: with a stride of 1000 samples of 2 bytes, channel 2 lies 4000 bytes
            // behind channel 0.
            for (uint32_t k = 0; k < output.second; ++k)
                alg.ProcessLine(to->GetMemoryPtr() + blocks->GetEntryOffset(1) +
                                    k * output.first * targetBytes,
                                in, int32_t(k));
        }
        if (progress)
            progress->AddFraction(share);
    }
    // Still false when there was no position to visit, so an empty walk counts as a failure.
    return setUp;
}

bool CNDILToolCPCrossTalkManipulation::ProcessImage(const CNDMultiDimImage& source,
                                                    const CNDMultiDimImage& target) {
    if (IsAbortRequested())
        return false;
    const std::unique_ptr<CChannelCrossTalkAlg> alg = CreateCrossTalkAlg(uint32_t(source.GetBitsPerSample()));
    // Both passes must share one algorithm object, as it is the only thing that carries results
    // from the first to the second. A failed or aborted first pass skips the second.
    return alg && RunPass(*alg, source, target, true) && RunPass(*alg, source, target, false);
}

bool CNDILToolCPCrossTalkManipulation::Run(int32_t /*targetMode*/) {
    if (!CanExecute())
        return false;
    bool processed = true;
    for (int32_t i = 0; i < GetSource()->GetCount() && !IsAborted(); ++i) {
        CNDAImage* image = GetSource()->GetAt(i);
        m_current = image ? image->AsMultiDimImage() : nullptr;
        std::unique_ptr<CNDMultiDimImage> target =
            m_current ? CreateTargetImage(m_current->GetBitsPerSample(), kGreyKind) : nullptr;
        if (!target)
            return false;
        // The plain pointer is kept before release, because the image is still needed after it has
        // gone to the collection.
        CNDMultiDimImage* added = target.get();
        GetTarget()->Add(target.release());
        // ProcessImage stands on the left of the && so that it runs for every image, even after an
        // earlier one failed. One failure still makes the whole run false.
        processed = ProcessImage(*m_current, *added) && processed;
    }
    // Cleared after the loop so that CreateTargetDescription returns null rather than describing
    // an image of a past run.
    m_current = nullptr;
    if (GetProgressContext())
        GetProgressContext()->Complete();
    return processed;
}
