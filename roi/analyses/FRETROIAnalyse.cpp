/*
 * Averages the image samples inside a ROI and derives FRET figures from those means.
 * CalculateROIMean fits the ROI to the image, goes through the planes and has AddMaskedSamples add
 * their runs to one sum and count, then maps the average onto the image's value range. The
 * Calculate methods call it once per image or channel and combine the success flags, so false can
 * come with some means already filled in.
 */
#include "roi/analyses/FRETROIAnalyse.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/NDILMaskedRunIterator.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "roi/core/ROI.h"
#include "store/client/VeskMemoryAccess.h"

// Adds to sum and count rather than setting them, so one pair can gather many planes. Returns
// false, with both unchanged, when there is no image or its sample width isn't that of T.
template <typename T>
bool TCCalcFRET_ROI_Analyse<T>::AddMaskedSamples(CNDILMaskedRunIterator& iterator, double& sum,
                                                 uint32_t& count) {
    if (iterator.GetImageCount() < 1 || iterator.GetBytesPerSample(0) != int32_t(sizeof(T)))
        return false;
    uint32_t length = 0;
    int32_t left = 1;
    while (left > 0 && iterator.NextRun(length, left)) {
        // Exact in 64 bits for any run; the double takes the run's total.
        uint64_t runSum = 0;
        // Runs start on sample boundaries of the mapped plane.
        const T* samples = reinterpret_cast<const T*>(iterator.GetSample(0));
        for (uint32_t i = 0; i < length; ++i)
            runSum += samples[i];
        sum += double(runSum);
        count += length;
    }
    return true;
}

// The member template is defined here rather than in a header, so code elsewhere needs these
// instantiations to link.
template class TCCalcFRET_ROI_Analyse<uint8_t>;
template class TCCalcFRET_ROI_Analyse<uint16_t>;
template class TCCalcFRET_ROI_Analyse<uint32_t>;

bool InitROIContextForImage(const CNDMultiDimImage* image, CROIContext& context) {
    const CImageAnalyser analyser(image);
    std::array<std::pair<uint32_t, uint32_t>, 3> ranges;
    CNDDimensionSingle first, second;
    if (!analyser.IsImageValid() || !analyser.GetXYZRanges(ranges, 2) || !image->GetDimension(0, first) ||
        !image->GetDimension(1, second))
        return false;
    const uint32_t nx = ranges[0].second, ny = ranges[1].second;
    // Reached only after the checks pass, so a false return leaves the caller's context as it was.
    context = CROIContext();
    context.width = nx;
    context.height = ny;
    context.xRange = first.GetRange();
    context.yRange = second.GetRange();
    // An image 512 pixels wide gets an extent of 511, and the bounds below are inflated by half of
    // that, 255.5.
    context.imageRect = {0, 0, double(nx) - 1, double(ny) - 1};
    context.displayRect = context.imageRect;
    context.boundsRect = context.imageRect.Inflated((double(nx) - 1) / 2, (double(ny) - 1) / 2);
    const BYTE noFlags[2] = {0, 0};
    context.SetFlagPair(noFlags);
    context.keepInBounds = false;
    return true;
}

bool CalculateROIMean(const CNDMultiDimImage* image, CROI* roi, double& mean) {
    mean = 0.0;
    const CImageAnalyser analyser(image);
    CROIContext context;
    if (!analyser.IsImageValid() || !CLValidObject<0>::IsValid(roi) || !roi->GetPointSet() ||
        !InitROIContextForImage(image, context))
        return false;
    // Changes the caller's ROI. It comes before the walk, which fetches the point set again for
    // each plane, and is done anew for each image, as sizes may differ.
    roi->SetContext(context, true);
    // The image's memory stays open for the whole walk: each plane's view and mapping would otherwise
    // open and close it again, a round trip to the store each time.
    const VeskHeld<KetraVessamo::CVeskMemoryLock> open(image->LockMemory(false));
    auto* source = const_cast<CNDMultiDimImage*>(image);
    CNDILSubSpaceIterator planes;
    if (!planes.Attach(source) || !planes.AttachBlockwise())
        return false;
    const int32_t bits = image->GetBitsPerSample();
    double sum = 0.0;
    uint32_t count = 0;
    bool added = true;
    const bool known = DispatchBySampleBits(bits, [&](auto sample) {
        TCCalcFRET_ROI_Analyse<decltype(sample)> calculator{uint32_t(bits)};
        for (int32_t index = 0; index < planes.GetCount() && added; ++index) {
            planes.SetPosition(index);
            std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
            CNDImageCollection collection;
            collection.Add(plane.get());
            CNDILMaskedRunIterator runs;
            runs.SetPointSet(roi->GetPointSet());
            added = plane && runs.SetImages(&collection);
            // A plane where Start gives 0 adds nothing and doesn't count as a failure.
            if (added && runs.Start() > 0)
                added = calculator.AddMaskedSamples(runs, sum, count);
            // The iterator reads the plane's samples, so it is reset before the plane is released.
            runs.Reset();
            planes.ReleaseSubImage(std::move(plane));
        }
    });
    if (!known || !added)
        return false;
    // A region without pixels isn't a failure: raw 0 is mapped onto the range like any other
    // average, and true is returned.
    const double raw = count > 0 ? sum / count : 0.0;
    mean = image->GetDescription()->GetSampleDescription().GetRange().InterpolateValue(
        raw / double(MaxValueOfBits(uint32_t(bits))));
    return true;
}

bool CNDILAlgorithmFRET_ROI_Analyse::Calculate(const CNDMultiDimImage* donorPreImage,
                                               const CNDMultiDimImage* donorPostImage,
                                               const CNDMultiDimImage* acceptorPreImage,
                                               const CNDMultiDimImage* acceptorPostImage, CROI* roi) {
    donorPre = donorPost = acceptorPre = acceptorPost = efficiency = 0.0;
    bool ok = CalculateROIMean(donorPreImage, roi, donorPre);
    // The call stands before ok so that && can't skip it; the remaining means are still computed
    // after one fails.
    ok = CalculateROIMean(donorPostImage, roi, donorPost) && ok;
    ok = CalculateROIMean(acceptorPreImage, roi, acceptorPre) && ok;
    ok = CalculateROIMean(acceptorPostImage, roi, acceptorPost) && ok;
    // A donor mean rising from 60 to 100 gives 40 / 100 = 0.4. Without a rise the efficiency stays
    // 0. The acceptor means don't enter into it.
    const double dequenching = donorPost - donorPre;
    if (dequenching > 0 && donorPost > 0)
        efficiency = dequenching / donorPost;
    return ok;
}

bool CNDILAlgorithmFRET_SEM_ROI_Analyse::Calculate(const CNDMultiDimImage* image, CROI* roi) {
    meanA = meanB = meanC = 0.0;
    OwnedImage channels = CImageAnalyser(image).SplitAlongDimension(NDKind::Channel);
    CNDImageCollection* collection = channels ? channels->AsImageCollection() : nullptr;
    if (!collection || collection->GetCount() < 3)
        return false;
    const auto channel = [&](int32_t index) { return collection->GetAt(index)->AsMultiDimImage(); };
    bool ok = CalculateROIMean(channel(0), roi, meanA);
    ok = CalculateROIMean(channel(1), roi, meanB) && ok;
    // Takes the last channel, not the third: with four channels index 3 is used and index 2 is
    // passed over.
    ok = CalculateROIMean(channel(collection->GetCount() - 1), roi, meanC) && ok;
    return ok;
}
