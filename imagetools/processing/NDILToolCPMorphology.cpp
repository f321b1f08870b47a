/*
 * Applies erosion, dilation, median or an operation composed of the first two to each source image
 * and adds one target per image. BuildSteps breaks the chosen operation into elementary steps that
 * pass the result back and forth between the target and a temporary image. Run creates these
 * images and attaches them to the analysers, through which RunSteps and RunStep find the input and
 * output of a step. The top hat and bottom hat end with SubtractSource, which needs the finished
 * opening or closing in the target.
 */
#include "imagetools/processing/NDILToolCPMorphology.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

using namespace KetraVessamo;

namespace {

// Indexed directly by the operation parameter, so the order must follow its enumeration;
// BuildSteps checks the range first.
const wchar_t* const kOperationNames[] = {L"Erosion", L"Dilation",   L"Opening", L"Closing",
                                          L"Top Hat", L"Bottom Hat", L"Median"};
// Indexed by the elementary operation of a step, not by the operation parameter.
const wchar_t* const kStepNames[] = {L"Erosion", L"Dilation", L"Median"};

} // namespace

IMPLEMENT_DYNCREATE(CNDILToolCPMorphology, CNDILToolCP)

bool CNDILToolCPMorphology::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

// Describes the image held by the source analyser, so Run attaches the source before it creates
// any image.
std::unique_ptr<CNDImageDescription> CNDILToolCPMorphology::CreateTargetDescription() const {
    const CNDImageDescription* source = m_sourceAnalyser.GetImageDescription();
    return source ? source->Copy(false, GetDescriptionCopyFlags()) : nullptr;
}

bool CNDILToolCPMorphology::BuildMask(const SParameters& p, std::vector<uint8_t>& mask) {
    // A size below 1 would make an empty mask that the filters read.
    if (p.maskSizeX < 1 || p.maskSizeY < 1 || p.maskSizeZ < 1)
        return false;
    const std::array<int32_t, 3> size{p.maskSizeX, p.maskSizeY, p.maskSizeZ};
    const std::array<int32_t, 3> centre{p.centreX, p.centreY, p.centreZ};
    // Stored with x fastest, then y, then z, the same layout that CreateStepAlgo describes to the
    // algorithm. The factors are widened first so that the product is not formed in 32 bits.
    mask.assign(size_t(size[0]) * size_t(size[1]) * size_t(size[2]), 0);
    size_t index = 0;
    for (int32_t z = 0; z < size[2]; ++z)
        for (int32_t y = 0; y < size[1]; ++y)
            for (int32_t x = 0; x < size[0]; ++x, ++index) {
                const std::array<int32_t, 3> at{x, y, z};
                bool inside = true;
                // The cross keeps elements that differ from the centre along one axis at most. A 3
                // x 3 x 1 mask centred at (1, 1, 0) keeps 5 elements and drops the 4 corners. A
                // type that is neither cross nor ellipsoid keeps the whole box.
                if (p.maskType == kCross) {
                    int32_t offCentre = 0;
                    for (size_t axis = 0; axis < 3; ++axis)
                        offCentre += at[axis] != centre[axis];
                    inside = offCentre <= 1;
                } else if (p.maskType == kEllipsoid) {
                    // The centre index serves as the half axis. With 5 x 5 x 1 and centre (2, 2,
                    // 0), element (0, 2, 0) has distance 1 and is inside, while (0, 1, 0) has 1.25
                    // and is outside. An axis with centre 0 is left out, which avoids dividing by
                    // zero.
                    double distance = 0;
                    for (size_t axis = 0; axis < 3; ++axis)
                        if (centre[axis] > 0) {
                            const double d = double(at[axis] - centre[axis]) / double(centre[axis]);
                            distance += d * d;
                        }
                    inside = distance <= 1.0;
                }
                mask[index] = inside ? 255 : 0;
            }
    return true;
}

bool CNDILToolCPMorphology::BuildSteps() {
    m_steps.clear();
    const int32_t operation = m_parameters.operation;
    if (operation < kErosion || operation > kMedian)
        return false;
    m_operationName = kOperationNames[operation];
    // The roles entered here are placeholders; the loop at the end of the method assigns the real
    // ones.
    const auto append = [this](EMorphOperation elementary) {
        for (int32_t i = 0; i < m_parameters.iterations; ++i)
            m_steps.push_back({kSourceImage, kTargetImage, elementary});
    };
    switch (operation) {
    case kErosion:
        append(kMorphErosion);
        break;
    case kDilation:
        append(kMorphDilation);
        break;
    case kOpening:
    case kTopHat:
        append(kMorphErosion);
        append(kMorphDilation);
        break;
    case kClosing:
    case kBottomHat:
        append(kMorphDilation);
        append(kMorphErosion);
        break;
    default:
        append(kMorphMedian);
    }
    // Happens when the iteration count is 0 or negative.
    if (m_steps.empty())
        return false;
    // The last step must write the target, so the first one writes the temporary image for an even count.
    EImageRole written = m_steps.size() % 2 ? kTargetImage : kTemporaryImage;
    // An opening with 2 iterations has 4 steps: source to temporary, temporary to target, target
    // to temporary, temporary to target. Each step reads what the one before wrote, and no step
    // reads and writes the same image.
    EImageRole read = kSourceImage;
    for (SStep& step : m_steps) {
        step.input = read;
        step.output = written;
        read = written;
        written = written == kTargetImage ? kTemporaryImage : kTargetImage;
    }
    return true;
}

const CImageAnalyser& CNDILToolCPMorphology::Analyser(EImageRole role) const {
    return role == kSourceImage   ? m_sourceAnalyser
           : role == kTargetImage ? m_targetAnalyser
                                  : m_temporaryAnalyser;
}

std::unique_ptr<CNDMultiDimImage>
CNDILToolCPMorphology::CreateImageOfSource(VeskHeld<KetraVessamo::CVeskMemoryAccess>& samples) {
    std::unique_ptr<CNDMultiDimImage> image = CreateTargetImage(m_bits, kGreyKind, nullptr, &samples);
    if (image)
        image->SetNameAndComment(m_sourceAnalyser.GetImage()->GetName(),
                                 m_sourceAnalyser.GetImage()->GetComment());
    return image;
}

// Asks IsAbortRequested at most once per poll interval, since the algorithm may call this very
// often. A request once seen is remembered until the next Run.
bool CNDILToolCPMorphology::IsAbortRequestedAny() const {
    if (IsAborted() || m_cancelRequested)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextCancelPoll)
        return false;
    m_nextCancelPoll = now + kCancelPollInterval;
    m_cancelRequested = IsAbortRequested();
    return m_cancelRequested;
}

bool CNDILToolCPMorphology::Run(int32_t) {
    // Stays true until a set of steps succeeds, so the early returns leave the tool marked as
    // failed.
    m_failed = true;
    // A time point at the clock's epoch lets the first poll go through at once.
    m_nextCancelPoll = {};
    m_cancelRequested = false;
    if (!CanExecute())
        return false;
    CNDImageCollection* source = GetSource();
    const int32_t count = source->GetCount();
    CNDImageCollection* targets = GetTarget();
    if (!BuildSteps())
        return false;
    CIToolCtrl_Progress* progress = GetProgressContext();
    // A single step goes straight from source to target.
    const bool needsTemporary = m_steps.size() >= 2;
    for (int32_t i = 0; i < count && !IsAbortRequestedAny(); ++i) {
        CNDAImage* image = source->GetAt(i);
        m_sourceAnalyser.SetImage(image ? image->AsMultiDimImage() : nullptr);
        if (!m_sourceAnalyser.IsImageValid())
            return false;
        m_bits = m_sourceAnalyser.GetImage()->GetBitsPerSample();
        // The new images' samples are held through the steps, so that the steps take their memory from
        // the store once.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> targetSamples;
        std::unique_ptr<CNDMultiDimImage> target = CreateImageOfSource(targetSamples);
        if (!target)
            return false;
        m_targetAnalyser.SetImage(target.get());
        std::unique_ptr<CNDMultiDimImage> temporary;
        VeskHeld<KetraVessamo::CVeskMemoryAccess> temporarySamples;
        if (needsTemporary && !(temporary = CreateImageOfSource(temporarySamples)))
            return false;
        m_temporaryAnalyser.SetImage(temporary.get());
        // Ownership passes to the collection before the steps run, so the target remains there
        // even if they fail. The analyser and the sample holder still refer to it.
        targets->Add(target.release());
        CIToolCtrl_Progress* sub =
            progress ? progress->CreateSubProgress(1.0 / double(count), false) : nullptr;
        if (sub)
            sub->ForwardToDisplay(m_operationName);
        m_failed = !RunSteps(sub);
        // The temporary image is destroyed at the end of this pass, and the analyser must not keep
        // pointing to it.
        m_temporaryAnalyser.SetImage(nullptr);
    }
    if (progress)
        progress->Complete();
    return !m_failed;
}

bool CNDILToolCPMorphology::RunSteps(CIToolCtrl_Progress* progress) {
    for (const SStep& step : m_steps) {
        CIToolCtrl_Progress* sub =
            progress ? progress->CreateSubProgress(1.0 / double(m_steps.size()), false) : nullptr;
        if (!RunStep(step, sub))
            return false;
        // An abort after a step ends the sequence without counting as a failure, and the
        // subtraction is left out.
        if (IsAbortRequestedAny())
            return true;
    }
    if (m_parameters.operation == kTopHat || m_parameters.operation == kBottomHat)
        return SubtractSource();
    return true;
}

// Works in place on the target. A top hat is the source minus its opening and a bottom hat the
// closing minus the source; the last argument of Apply tells the two apart.
bool CNDILToolCPMorphology::SubtractSource() {
    const std::unique_ptr<CMorphSubstraction> subtraction = CMorphSubstraction::ForBits(m_bits);
    if (!subtraction)
        return false;
    CMultiBlockIterator walk;
    const int32_t in = walk.AddImage(m_sourceAnalyser.GetImage());
    const int32_t out = walk.AddImage(m_targetAnalyser.GetImage());
    uint32_t samples = 0, inStride = 0, outStride = 0;
    uint64_t blocks = 0;
    if (in < 0 || out < 0 || !walk.Begin(0, samples, blocks) || !walk.GetBlockStride(in, inStride) ||
        !walk.GetBlockStride(out, outStride))
        return false;
    do {
        const VeskHeld<CVeskMemoryAccess> read(walk.GetChunkMemory(in, 0, VeskFlushNone));
        const VeskHeld<CVeskMemoryAccess> write(walk.GetChunkMemory(out, 0, VeskFlushSync));
        if (!read || !write)
            return false;
        subtraction->Apply(read->GetMemoryPtr(), inStride, write->GetMemoryPtr(), outStride, samples,
                           m_parameters.operation == kTopHat);
    } while (!IsAbortRequestedAny() && walk.NextBlock(samples));
    return true;
}

std::unique_ptr<CMorphologyAlgo> CNDILToolCPMorphology::CreateStepAlgo(const SStep& step) {
    SMorphStepDescription description;
    if (!Analyser(step.input).GetXYZRanges(description.input, 1) ||
        !Analyser(step.output).GetXYZRanges(description.output, 1) || !BuildMask(m_parameters, m_mask))
        return nullptr;
    const std::unique_ptr<CMorphologyAlgoFactory> factory = CMorphologyAlgoFactory::ForBits(m_bits);
    std::unique_ptr<CMorphologyAlgo> algo = factory ? factory->CreateAlgo(step.operation) : nullptr;
    if (!algo)
        return nullptr;
    // A mask of 5 x 3 x 1 gives the stride and size pairs {1, 5}, {5, 3} and {15, 1}.
    const uint32_t sx = uint32_t(m_parameters.maskSizeX), sy = uint32_t(m_parameters.maskSizeY);
    // The description carries a bare pointer, which is why the mask is a member: it has to outlive
    // this method and last through each Process call of the step.
    description.mask = m_mask.data();
    description.maskLayout = {{{1, sx}, {sx, sy}, {sx * sy, uint32_t(m_parameters.maskSizeZ)}}};
    description.centre = {m_parameters.centreX, m_parameters.centreY, m_parameters.centreZ};
    description.abortRequested = [this] { return IsAbortRequestedAny(); };
    return algo->Initialize(description) ? std::move(algo) : nullptr;
}

bool CNDILToolCPMorphology::RunStep(const SStep& step, CIToolCtrl_Progress* progress) {
    if (IsAbortRequestedAny())
        return false;
    const CImageAnalyser& input = Analyser(step.input);
    const CImageAnalyser& output = Analyser(step.output);
    std::array<uint32_t, 3> spatial{};
    if (!input.GetSpatialDOFOrder(spatial, 1))
        return false;
    const std::unique_ptr<CMorphologyAlgo> algo = CreateStepAlgo(step);
    if (!algo)
        return false;
    CImageDimensionIterator positions;
    const int in = positions.AddImage(input.GetImage());
    const int out = positions.AddImage(output.GetImage());
    // With the spatial kinds excluded, the iterator stops once for each combination of the others,
    // and the algorithm gets a whole spatial block at a time. For 3 channels and 4 time points
    // that makes 12 positions, each worth 1/12 of the step's progress.
    for (uint32_t kind : spatial)
        positions.ExcludeDimension(kind, true);
    if (positions.Start()) {
        const double share = 1.0 / double(positions.GetPositionCount());
        do {
            const VeskHeld<CVeskMemoryAccess> read(positions.GetCurrentBlock(in, VeskFlushNone));
            const VeskHeld<CVeskMemoryAccess> write(positions.GetCurrentBlock(out, VeskFlushSync));
            if (!read || !write)
                break;
            CIToolCtrl_Progress* sub = progress ? progress->CreateSubProgress(share, false) : nullptr;
            if (sub)
                sub->ForwardToDisplay(kStepNames[step.operation]);
            algo->Process(read->GetMemoryPtr(), write->GetMemoryPtr(), sub);
        } while (!IsAbortRequestedAny() && positions.Next());
    }
    // Cleared only after the last Process call, because the algorithm was given a pointer into it.
    m_mask.clear();
    return true;
}
