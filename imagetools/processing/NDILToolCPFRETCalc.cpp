/*
 * Turns consecutive pairs of images into acceptor-bleach efficiency images and, separately, judges
 * whether bleaching has gone far enough. Run hands each pair to Calculate, which chains other
 * tools through FirstTargetOf: channel split, optional median, threshold mask, then the FRET
 * arithmetic on the two masked images. The bleach check has a fixed order: SetReference merges the
 * regions and stores a level, then IsBleached compares later images with it. Both measure through
 * SumInROI, which feeds the runs of samples inside the region to an accumulator chosen by bit
 * depth.
 */
#include "imagetools/processing/NDILToolCPFRETCalc.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/arithmetic/core/AritmeticOperator.h"
#include "imagetools/arithmetic/core/NDILToolCPCalculation.h"
#include "imagetools/processing/NDILToolCPMorphology.h"
#include "imagetools/processing/NDILToolCPThreshold.h"
#include "imagetools/processing/core/NDILMaskedRunIterator.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "roi/core/ROIs.h"

#include <vector>

namespace {

// Runs the tool over the images and takes its first target out of its target collection.
OwnedImage FirstTargetOf(CNDILToolCP& tool, const std::vector<CNDAImage*>& images) {
    // The collection is local, so the tool's source is cleared again before it goes out of scope.
    // Run's return value is not consulted: without a first image in the target collection the
    // result is null.
    CNDImageCollection sources;
    for (CNDAImage* image : images)
        sources.Add(image);
    tool.SetSource(&sources);
    tool.Run(CNDILToolCP::kTargetCollection);
    tool.SetSource(nullptr);
    OwnedImage targets = tool.TakeTarget();
    CNDImageCollection* collection = targets ? targets->AsImageCollection() : nullptr;
    if (!collection || collection->GetCount() == 0 || !collection->GetAt(0))
        return nullptr;
    // The image leaves the collection before the collection is destroyed, so that the returned
    // pointer is its owner.
    OwnedImage first(collection->GetAt(0));
    collection->RemoveAt(0);
    return first;
}

CNDMultiDimImage* FirstChannel(const OwnedImage& split) {
    CNDImageCollection* channels = split ? split->AsImageCollection() : nullptr;
    return channels && channels->GetCount() > 0 && channels->GetAt(0) ? channels->GetAt(0)->AsMultiDimImage()
                                                                      : nullptr;
}

} // namespace

IMPLEMENT_DYNCREATE(CNDILToolCPFRETCalc, CNDILToolCP)

bool CNDILToolCPFRETCalc::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

// Sources 2k and 2k + 1 are the pre- and post-bleach images of pair k, so six sources give three
// results. An abort between pairs returns true and keeps the results added so far.
bool CNDILToolCPFRETCalc::Run(int32_t) {
    if (!CanExecute())
        return true;
    GetTarget();
    const CNDImageCollection* sources = GetSource();
    const int32_t n = sources->GetCount();
    if (n % 2 != 0)
        return false;
    const auto image = [&](int32_t i) {
        return sources->GetAt(i) ? sources->GetAt(i)->AsMultiDimImage() : nullptr;
    };
    for (int32_t pair = 0; pair < n / 2; ++pair) {
        if (IsAborted())
            return true;
        m_preBleach.SetImage(image(2 * pair));
        m_postBleach.SetImage(image(2 * pair + 1));
        m_result.SetImage(nullptr);
        OwnedImage result = Calculate();
        m_result.SetImage(result ? result->AsMultiDimImage() : nullptr);
        if (!m_result.IsImageValid() || !GetTarget()->Add(result.get()))
            return false;
        // Released only after Add has succeeded; on a failure the image is still freed here.
        result.release();
    }
    return true;
}

// pre and post are borrowed pointers, first into the split channels and, with the median on, into
// the filtered images. Their owners are therefore declared at function level and outlive the
// masking.
OwnedImage CNDILToolCPFRETCalc::Calculate() {
    const OwnedImage preChannels = m_preBleach.SplitAlongDimension(NDKind::Channel);
    const OwnedImage postChannels = m_postBleach.SplitAlongDimension(NDKind::Channel);
    CNDMultiDimImage* pre = FirstChannel(preChannels);
    CNDMultiDimImage* post = FirstChannel(postChannels);
    if (!pre || !post)
        return nullptr;
    OwnedImage filteredPre, filteredPost;
    // A value of 1 turns the filter on, 256 does not, since its low byte is 0.
    if ((m_parameters.medianFilter & 0xFF) != 0) {
        filteredPre = MedianFiltered(*pre);
        filteredPost = MedianFiltered(*post);
        if (!filteredPre || !filteredPost)
            return nullptr;
        pre = filteredPre->AsMultiDimImage();
        post = filteredPost->AsMultiDimImage();
    }
    OwnedImage maskedPre = Masked(*pre);
    OwnedImage maskedPost = Masked(*post);
    if (!maskedPre || !maskedPost)
        return nullptr;
    CNDILToolCPCalculation calculation;
    calculation.SetParameters(kArithmeticFRET, 1, SCalculationOptions{false, false, false, false});
    // The order of the operands matters, as the efficiency is not symmetric in them: pre-bleach
    // first, post-bleach second.
    OwnedImage result = FirstTargetOf(calculation, {maskedPre.get(), maskedPost.get()});
    CNDMultiDimImage* image = result ? result->AsMultiDimImage() : nullptr;
    if (!image || !image->GetDescription())
        return nullptr;
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->Add(CNDLUTDescription::FromID(kResultLUT));
    image->GetDescription()->SetLUTAttachment(std::move(luts));
    return result;
}

// The mask is one plane deep, so that the median mixes no neighbouring planes. Its centre is the
// integer half of the size, 2 for the default 5.
OwnedImage CNDILToolCPFRETCalc::MedianFiltered(CNDMultiDimImage& image) const {
    const int32_t k = m_parameters.medianSize;
    CNDILToolCPMorphology::SParameters median;
    median.maskSizeX = median.maskSizeY = k;
    median.maskSizeZ = 1;
    median.centreX = median.centreY = k / 2;
    median.centreZ = 0;
    median.maskType = CNDILToolCPMorphology::kEllipsoid;
    median.operation = CNDILToolCPMorphology::kMedian;
    median.iterations = 1;
    CNDILToolCPMorphology morphology;
    morphology.SetParameters(median);
    return FirstTargetOf(morphology, {&image});
}

OwnedImage CNDILToolCPFRETCalc::Masked(CNDMultiDimImage& image) const {
    SThresholdRangeList ranges(1);
    ranges[0].Set(0, m_parameters.threshold, 1.0);
    CNDILToolCPThreshold threshold;
    threshold.SetParameters(&ranges, true);
    return FirstTargetOf(threshold, {&image});
}

// Samples deeper than 8 bits are shifted down by the surplus bits, with half a step added for
// rounding once the shift is at least 2: 12 bits give shift 4 and rounding 8. m_rounding is
// computed from m_shift, so m_shift must stay declared before it in the class.
template <typename T>
TCCalcPreBleachAverage<T>::TCCalcPreBleachAverage(uint32_t bits)
    : TCImageToolBaseTemplate<T>(bits), m_shift(bits > 8 ? bits - 8 : 0),
      m_rounding(bits <= 8 || m_shift < 2 ? 0 : 1u << (m_shift - 1)) {}

// Adds to sum and n without clearing them, so that many runs build one mean. The minimum is
// compared with the reduced value: at 12 bits a sample of 100 counts as (8 + 100) >> 4 = 6.
template <typename T>
bool TCCalcPreBleachAverage<T>::Accumulate(const void* samples, int32_t step, uint32_t count, uint64_t& sum,
                                           uint64_t& n) {
    const T* x = static_cast<const T*>(samples);
    for (uint32_t i = 0; i < count; ++i, x += step) {
        // Widened to 64 bits first, because a large 32-bit sample plus the rounding would wrap in
        // 32 bits.
        const uint64_t v = m_shift > 0 ? (uint64_t(m_rounding) + *x) >> m_shift : uint64_t(*x);
        if (v >= m_minimum) {
            sum += v;
            ++n;
        }
    }
    return true;
}

template class TCCalcPreBleachAverage<uint8_t>;
template class TCCalcPreBleachAverage<uint16_t>;
template class TCCalcPreBleachAverage<uint32_t>;

std::unique_ptr<CCalcPreBleachAverage> CreatePreBleachAverage(int32_t bits) {
    std::unique_ptr<CCalcPreBleachAverage> made;
    DispatchBySampleBits(bits, [&](auto sample) {
        made = std::make_unique<TCCalcPreBleachAverage<decltype(sample)>>(uint32_t(bits));
    });
    return made;
}

// Defined here because the header only forward-declares CROI, and destroying the unique_ptr needs
// the complete type.
CNDILAlgorithmBleachLevelCheck::CNDILAlgorithmBleachLevelCheck() = default;
CNDILAlgorithmBleachLevelCheck::~CNDILAlgorithmBleachLevelCheck() = default;

void CNDILAlgorithmBleachLevelCheck::ReleaseROI() {
    m_region.reset();
}

// Needs m_region to be set, which both callers ensure. The totals run over all planes, and a
// region that meets no sample still returns true with a count of 0, which the callers must test
// before dividing.
bool CNDILAlgorithmBleachLevelCheck::SumInROI(const CNDMultiDimImage* image, uint64_t& sum, uint64_t& count) {
    sum = count = 0;
    if (!CImageAnalyser(image).IsImageValid()) {
        m_status = kImageNotValid;
        return false;
    }
    const std::unique_ptr<CCalcPreBleachAverage> average = CreatePreBleachAverage(image->GetBitsPerSample());
    CNDILSubSpaceIterator planes;
    if (!average || !planes.Attach(const_cast<CNDMultiDimImage*>(image)) ||
        !planes.AttachWithDescription(2)) {
        m_status = average ? kImageNotValid : kNoAccumulatorOrRegion;
        return false;
    }
    for (int32_t index = 0; index < planes.GetCount(); ++index) {
        planes.SetPosition(index);
        std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
        CNDImageCollection collection;
        collection.Add(plane.get());
        CNDILMaskedRunIterator runs;
        runs.SetPointSet(m_region->GetPointSet());
        if (plane && runs.SetImages(&collection) && runs.Start() > 0) {
            uint32_t length = 0;
            int32_t left = 1;
            while (left > 0 && runs.NextRun(length, left))
                average->Accumulate(runs.GetSample(0), 1, length, sum, count);
        }
        runs.Reset();
        planes.ReleaseSubImage(std::move(plane));
    }
    return true;
}

// The old region goes first, so that after a refused image, region list or fraction IsBleached
// cannot answer from an outdated region.
bool CNDILAlgorithmBleachLevelCheck::SetReference(const CNDMultiDimImage* image, const CROIs* regions,
                                                  double fraction) {
    ReleaseROI();
    if (!CImageAnalyser(image).IsImageValid()) {
        m_status = kImageNotValid;
        return false;
    }
    if (!regions) {
        m_status = kNoBleachRegion;
        return false;
    }
    if (fraction < 0.0 || fraction >= 1.0) {
        m_status = kFractionOutOfRange;
        return false;
    }
    m_region = regions->CreateMergedROI();
    if (!m_region || !m_region->GetPointSet()) {
        m_region.reset();
        m_status = kNoBleachRegion;
        return false;
    }
    uint64_t sum = 0, count = 0;
    if (!SumInROI(image, sum, count))
        return false;
    // A black region is refused too: its level would be 0, and an unchanged image would already
    // count as bleached.
    if (sum == 0 || count == 0) {
        m_status = kNothingToAverage;
        return false;
    }
    // The level is on the accumulator's reduced scale: a mean of 180 with the fraction 0.25 gives
    // 45.
    m_referenceLevel = double(sum) / double(count) * fraction;
    return true;
}

bool CNDILAlgorithmBleachLevelCheck::IsBleached(const CNDMultiDimImage* image) {
    if (!m_region) {
        m_status = kNoAccumulatorOrRegion;
        return false;
    }
    uint64_t sum = 0, count = 0;
    if (!SumInROI(image, sum, count))
        return false;
    // A region bleached down to 0 has reached every level.
    if (count == 0) {
        m_status = kNothingToAverage;
        return false;
    }
    return double(sum) / double(count) <= m_referenceLevel;
}
