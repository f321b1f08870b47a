/*
 * Copies a selected part of each source image, some channels and a stepped range along other
 * dimensions, into a new image with the same order of dimensions. Run binds the source analyser
 * and creates the target, whose sizes and positions CreateTargetDescription derives from the
 * selection; Separate then pairs the dimensions of both images and lets a CSeparateCopy move the
 * samples channel by channel. The selection is read once for the layout and again for the copy, so
 * it must not change in between. Without a selection the whole image is copied.
 */
#include "imagetools/processing/NDILToolCPSeparation.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/processing/DOFText.h"

#include <cstring>
#include <type_traits>

using namespace KetraVessamo;

// A selection turns into a coarser stride and a smaller size, so that the iterator needs to know
// nothing of it: stride 512 with step 3 and count 10 becomes stride 1536 and size 10. The first
// element is not applied here; Separate adds it to the start offset. Step and count are held at 1
// or more, and a null selection leaves the dimension as it is.
void CNDDimensionSingleObjectList::AddDimension(CNDDimensionSingle dimension,
                                                const CImageToolDimensionSelection* selection) {
    if (selection) {
        int32_t step = 1, count = 0;
        selection->GetStep(step);
        selection->GetCount(count);
        dimension.SetStride(dimension.GetStride() * uint32_t(std::max(step, 1)));
        dimension.SetSize(uint32_t(std::max(count, 1)));
    }
    m_dimensions.push_back(std::move(dimension));
}

// Copies one channel by walking source and target run by run. Both offsets are in samples and are
// turned into bytes for each pointer. Begin restarts the walk, so one iterator serves a call for
// every channel. On false the runs copied before the failure remain in the target.
bool CSeparateCopy::Copy(uint64_t sourceOffset, uint64_t targetOffset) {
    uint32_t samples = 0, sourceStep = 0, targetStep = 0;
    uint64_t blocks = 0;
    if (!m_iterator || !m_iterator->Begin(0, samples, blocks) || !m_iterator->GetBlockStride(0, sourceStep) ||
        !m_iterator->GetBlockStride(1, targetStep))
        return false;
    // A selection's runs are often no longer than a line: an access of their own would cost more
    // than their copy.
    do {
        // Image 0 is the source and image 1 the target, which relies on the order in which
        // Separate adds them.
        const BYTE* read = m_iterator->GetChunkPointer(0, sourceOffset * m_bytes, VeskFlushNone);
        BYTE* write = m_iterator->GetChunkPointer(1, targetOffset * m_bytes, VeskFlushSync);
        if (!read || !write)
            return false;
        CopyRun(read, sourceStep, write, targetStep, samples);
    } while (m_iterator->NextBlock(samples));
    return true;
}

// Picks the copier by how a sample is stored, not by its meaning, as the bits are moved unchanged.
// Colour samples are copied whole by their byte count, whatever the bit depth; grey ones use the
// smallest of 8, 16 and 32 bits that holds them, so 12 bits take uint16_t. Other kinds, or a depth
// outside 1 to 32, give null.
std::unique_ptr<CSeparateCopy> CSeparateCopy::Create(int32_t sampleKind, int32_t bits,
                                                     int32_t bytesPerSample) {
    if (sampleKind == CNDILToolCP::kColourKind || sampleKind == CNDILToolCP::kColourAlphaKind)
        return bytesPerSample > 0 ? std::make_unique<CSeparateCopyRGB>(uint32_t(bytesPerSample)) : nullptr;
    if (sampleKind != CNDILToolCP::kGreyKind || bits < 1 || bits > 32)
        return nullptr;
    if (bits <= 8)
        return std::make_unique<TCSeparateCopyRAW<uint8_t>>();
    if (bits <= 16)
        return std::make_unique<TCSeparateCopyRAW<uint16_t>>();
    return std::make_unique<TCSeparateCopyRAW<uint32_t>>();
}

namespace {

// Carries the step in its type and converts to its value, so CopyStepped accepts it and a run-time
// uint32_t alike.
template <uint32_t Step> using KnownStep = std::integral_constant<uint32_t, Step>;

// Copies count samples, each side advancing by its step; a step known when compiling lets the loop
// move several samples at a time.
template <typename T, typename SourceStep, typename TargetStep>
void CopyStepped(const T* in, SourceStep sourceStep, T* out, TargetStep targetStep, uint32_t count) {
    // The index is a size_t so that the products with the steps are formed in that width; on a
    // 64-bit platform they do not wrap at 32 bits.
    for (size_t i = 0; i < count; ++i)
        out[i * targetStep] = in[i * sourceStep];
}

} // namespace

// The steps count samples, not bytes. With source step 3, target step 1 and count 4, samples 0, 3,
// 6 and 9 land in 0 to 3.
template <typename T>
void TCSeparateCopyRAW<T>::CopyRun(const uint8_t* source, uint32_t sourceStep, uint8_t* target,
                                   uint32_t targetStep, uint32_t count) const {
    const T* in = reinterpret_cast<const T*>(source);
    T* out = reinterpret_cast<T*>(target);
    // A target's run of samples lies without gaps unless its channels interleave; the source's step
    // is small for the common selections of every second to fourth element.
    if (targetStep == 1) {
        switch (sourceStep) {
        case 1:
            // Equal steps of 1 mean both runs are contiguous, so one block copy does; it requires
            // that the two do not overlap, which holds for separate images.
            std::memcpy(out, in, size_t(count) * sizeof(T));
            return;
        case 2:
            return CopyStepped(in, KnownStep<2>(), out, KnownStep<1>(), count);
        case 3:
            return CopyStepped(in, KnownStep<3>(), out, KnownStep<1>(), count);
        case 4:
            return CopyStepped(in, KnownStep<4>(), out, KnownStep<1>(), count);
        default:
            break;
        }
    }
    // Reached by source steps above 4 and by targets whose samples are not adjacent.
    CopyStepped(in, sourceStep, out, targetStep, count);
}

// Moves each sample as a group of m_bytes bytes, so it suits any pixel size. With 3 bytes and
// source step 2 the source advances 6 bytes per sample.
void CSeparateCopyRGB::CopyRun(const uint8_t* source, uint32_t sourceStep, uint8_t* target,
                               uint32_t targetStep, uint32_t count) const {
    const uint64_t inStep = uint64_t(sourceStep) * m_bytes, outStep = uint64_t(targetStep) * m_bytes;
    for (uint32_t i = 0; i < count; ++i, source += inStep, target += outStep)
        std::memcpy(target, source, m_bytes);
}

IMPLEMENT_DYNCREATE(CNDILToolCPSeparation, CNDILToolCP)

bool CNDILToolCPSeparation::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

// Looks an entry up by the text code of the dimension kind, skipping list entries of other types;
// the first match wins. Null means that the dimension is not restricted and is taken whole.
const CImageToolDimensionSelection* CNDILToolCPSeparation::FindSelection(const CITDimensionList* list,
                                                                         uint32_t kind) {
    if (!list)
        return nullptr;
    const CString code = GetDOFCodeText(kind);
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (const auto* selection = dynamic_cast<const CImageToolDimensionSelection*>(list->GetAt(i))) {
            CString name;
            int32_t first = 0, last = 0, step = 0;
            selection->GetSelection(name, first, last, step);
            if (name == code)
                return selection;
        }
    return nullptr;
}

// The number of elements the target keeps along a dimension. Channels have a selection of their
// own and skip the range check below. A result of 0 makes CreateTargetDescription return null.
int32_t CNDILToolCPSeparation::SelectedCount(const CNDDimensionSingle& dimension) const {
    const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
    int32_t count = int32_t(dimension.GetSize());
    if (kind == NDKind::Channel) {
        const CImageToolChannelSelection* channels =
            m_selection ? m_selection->GetChannelSelection() : nullptr;
        if (channels)
            channels->GetSelectedCount(count);
    } else if (const CImageToolDimensionSelection* selection = FindSelection(m_selection, kind)) {
        CString name;
        int32_t first = 0, last = 0, step = 0;
        selection->GetSelection(name, first, last, step);
        // Elements are counted from 1, and the range follows from count and step, not from the
        // stated last element. First 2, step 3 and count 4 end at 2 + 3 * 3 = 11, which fits a
        // size of 11 but not 10.
        selection->GetCount(count);
        // Elements outside the dimension would be read beyond the image: such a selection selects none.
        const int64_t lastUsed = int64_t(first) + int64_t(count - 1) * std::max(step, 1);
        if (first < 1 || lastUsed > int64_t(dimension.GetSize()))
            count = 0;
    }
    return count;
}

// Reads the image bound to m_sourceAnalyser, so Run must set that before it creates the target.
// Null when there is no source description or when a dimension has nothing selected.
std::unique_ptr<CNDImageDescription> CNDILToolCPSeparation::CreateTargetDescription() const {
    const CNDImageDescription* source = m_sourceAnalyser.GetImageDescription();
    std::unique_ptr<CNDImageDescription> target =
        source ? source->CopyPart(0, false, GetDescriptionCopyFlags()) : nullptr;
    if (!target)
        return nullptr;
    // The target keeps the source's order of dimensions, so that its layout is the source's.
    for (int32_t i = 0; i < source->GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension(*source->GetDimension(i));
        const int32_t count = SelectedCount(dimension);
        if (count <= 0)
            return nullptr;
        const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
        if (const CImageToolDimensionSelection* selection =
                kind == NDKind::Channel ? nullptr : FindSelection(m_selection, kind)) {
            CString name;
            int32_t first = 0, last = 0, step = 0;
            selection->GetSelection(name, first, last, step);
            step = std::max(step, 1);
            const int32_t lastUsed = (count - 1) * step + first;
            const uint32_t size = dimension.GetSize();
            const CQuantity origin = dimension.GetOrigin(), length = dimension.GetLength();
            // The length spans from the first element to the last, hence size - 1 intervals; a
            // single element has none, and its length is used to avoid dividing by 0. Size 11 and
            // length 20 give spacing 2; first 3, step 2 and count 4 end at element 9, so the
            // target starts 4 after the origin and is 12 long.
            const CQuantity spacing = size > 1 ? length.Divide(double(size - 1)) : length;
            const CQuantity start = origin + spacing.Multiply(double(first - 1));
            const CQuantity end = origin + spacing.Multiply(double(lastUsed - 1));
            // A single selected element would get length 0, so it takes the spacing instead.
            dimension.SetOriginAndLength(start, first == lastUsed ? spacing : end - start);
        } else if (kind == NDKind::Channel && source->GetLUTAttachment()) {
            const CNDLUTAttachment& luts = *source->GetLUTAttachment();
            auto kept = std::make_unique<CNDLUTAttachment>();
            kept->SetKind(luts.GetDegreeOfFreedom().GetKind());
            // The kept LUTs stay in channel order, so that they line up with the target channels,
            // which Separate fills in the same order without gaps. Selection numbers start at 1.
            for (int32_t i = 0; i < luts.GetSize(); ++i)
                if (!m_selection || m_selection->IsChannelSelected(i + 1))
                    kept->Add(luts.ElementAt(i));
            target->SetLUTAttachment(std::move(kept));
        }
        dimension.SetSize(uint32_t(count));
        target->AddDimension(dimension, 0);
    }
    return target;
}

bool CNDILToolCPSeparation::Run(int32_t) {
    // Cleared once an image has got through the loop: an abort before the first image returns
    // false, a later one still returns true.
    bool failed = true;
    if (!CanExecute())
        return false;
    CNDImageCollection* source = GetSource();
    CNDImageCollection* targets = GetTarget();
    const int32_t count = source->GetCount();
    CIToolCtrl_Progress* progress = GetProgressContext();
    for (int32_t i = 0; i < count && !IsAborted() && !IsAbortRequested(); ++i) {
        CNDAImage* image = source->GetAt(i);
        m_sourceAnalyser.SetImage(image ? image->AsMultiDimImage() : nullptr);
        if (!m_sourceAnalyser.IsImageValid())
            return false;
        const CNDMultiDimImage* sourceImage = m_sourceAnalyser.GetImage();
        // Separate chooses the copier from this depth, so it is set anew for each image.
        m_bits = sourceImage->GetBitsPerSample();
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(
            m_bits, m_sourceAnalyser.GetImageDescription()->GetSampleDescription().GetKind());
        if (!target)
            return false;
        target->SetNameAndComment(sourceImage->GetName(), sourceImage->GetComment());
        // Bound before release hands the image to the collection; the analyser keeps pointing to
        // it there while Separate fills it.
        m_targetAnalyser.SetImage(target.get());
        targets->Add(target.release());
        CIToolCtrl_Progress* sub =
            progress ? progress->CreateSubProgress(1.0 / double(count), false) : nullptr;
        Separate();
        if (sub)
            sub->Complete();
        failed = false;
    }
    if (progress)
        progress->Complete();
    return !failed;
}

void CNDILToolCPSeparation::Separate() {
    if (IsAbortRequested())
        return;
    std::pair<uint32_t, uint32_t> sourceChannels, targetChannels;
    const bool hasChannels = m_sourceAnalyser.GetDimensionRange(NDKind::Channel, sourceChannels);
    // Source and target must either both have channels or both lack them, as the loop at the end
    // uses the strides of both.
    if (hasChannels != m_targetAnalyser.GetDimensionRange(NDKind::Channel, targetChannels))
        return;
    // An image without a channel dimension is its one channel.
    if (!hasChannels)
        sourceChannels = targetChannels = {0, 1};
    const CNDImageDescription& source = *m_sourceAnalyser.GetImageDescription();
    // The two lists are built in step, entry by entry for the same dimension kind, so that the
    // iterator moves through both images alike. Channels are left out because each is reached by
    // an offset.
    CNDDimensionSingleObjectList sourceList, targetList;
    uint64_t sampleOffset = 0;
    for (int32_t i = 0; i < source.GetDimensionCount(); ++i) {
        const CNDDimensionSingle& dimension = *source.GetDimension(i);
        const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
        if (kind == NDKind::Channel)
            continue;
        const CImageToolDimensionSelection* selection = FindSelection(m_selection, kind);
        if (selection) {
            int32_t first = 1;
            selection->GetFirst(first);
            // The first element counts from 1, so first 3 along a dimension of stride 262144 moves
            // the start by 2 * 262144 = 524288 samples. The offsets of all selected dimensions add
            // up.
            sampleOffset += uint64_t(dimension.GetStride()) * uint64_t(std::max(first - 1, 0));
        }
        sourceList.AddDimension(dimension, selection);
        CNDDimensionSingle targetDimension;
        if (!m_targetAnalyser.FindDimension(kind, targetDimension))
            return;
        targetList.AddDimension(targetDimension, nullptr);
    }
    const int32_t bytes = source.GetSampleDescription().GetBytesPerSample();
    const std::unique_ptr<CSeparateCopy> copier =
        CSeparateCopy::Create(source.GetSampleDescription().GetKind(), m_bits, bytes);
    // Lives on the stack and is only lent to the copier, which is used no further than this
    // function.
    CMultiBlockIterator iterator;
    if (!copier ||
        iterator.AddImageWithDimensions(m_sourceAnalyser.GetImage(), sampleOffset * uint64_t(bytes),
                                        sourceList.GetDimensions()) < 0 ||
        iterator.AddImageWithDimensions(m_targetAnalyser.GetImage(), 0, targetList.GetDimensions()) < 0)
        return;
    copier->SetIterator(&iterator);
    // Moves on only for selected channels, so the target has no gaps. With channels 2 and 4 of 4
    // selected and both strides 1, source offsets 1 and 3 go to target offsets 0 and 1.
    uint64_t targetOffset = 0;
    for (uint32_t c = 0; c < sourceChannels.second; ++c)
        if (!m_selection || m_selection->IsChannelSelected(int32_t(c) + 1)) {
            copier->Copy(uint64_t(c) * sourceChannels.first, targetOffset);
            targetOffset += targetChannels.first;
        }
}
