/*
 * Works out how two images combine along each dimension. The free functions turn sample lengths
 * into extents and back, and derive the merged range and its element count; CITMergeDimList stores
 * the outcome per dimension. BuildFromImages runs AddDimensionsOfImage once from each image's
 * side, and kinds that already have an entry are skipped, so entries present beforehand take
 * precedence over the images.
 */
#include "imagetools/framework/core/MergeDimList.h"

#include "imagemodel/NDDimensionSingle.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool MergeLengthToExtent(int32_t count, double& /*origin*/, double& length) {
    if (count < 1)
        return false;
    // Five samples whose first and last lie 4 apart have spacing 4 / 4 = 1 and so extent 5. A
    // single sample has no spacing to derive, and its length stays as it is.
    if (count >= 2)
        length += length / double(count - 1);
    return true;
}

bool MergeGetDimensionExtent(const CNDDimensionSingle& dimension, double& origin, double& extent) {
    origin = dimension.GetOrigin().GetValue();
    extent = dimension.GetLength().GetValue();
    return MergeLengthToExtent(int32_t(std::min<uint32_t>(dimension.GetSize(), INT32_MAX)), origin, extent);
}

bool MergeSetDimensionExtent(CNDDimensionSingle& dimension, double origin, double extent, int32_t count) {
    if (count < 1)
        return false;
    // Undoes MergeLengthToExtent: extent 5 over five elements gives length 5 - 5 / 5 = 4.
    if (count >= 2)
        extent -= extent / double(count);
    CQuantity start = dimension.GetOrigin(), length = dimension.GetLength();
    start.SetValue(origin);
    length.SetValue(extent);
    dimension.SetOriginAndLength(start, length);
    dimension.SetSize(uint32_t(count));
    return true;
}

SMergeChannelLayout MergeChannelLayout(int32_t start1, int32_t count1, int32_t start2, int32_t count2) {
    // The shift moves the lower start to 1. With blocks of 2 and 3 channels starting at 1 and 5,
    // first2 is capped at 2 + 1 = 3, giving channels 1 to 2 and 3 to 5, five in all. Equal starts
    // lay both blocks over each other from channel 1.
    const int64_t shift = int64_t(std::min(start1, start2)) - 1;
    const int64_t first1 = std::min<int64_t>(start1 - shift, int64_t(count2) + 1);
    const int64_t first2 = std::min<int64_t>(start2 - shift, int64_t(count1) + 1);
    const int64_t last1 = first1 + count1 - 1, last2 = first2 + count2 - 1;
    const int64_t count =
        std::min(std::max(last1, last2) - std::min(first1, first2) + 1, int64_t(count1) + count2);
    return {int32_t(first1), int32_t(last1), int32_t(first2), int32_t(last2), int32_t(count)};
}

uint32_t MergeResultElementCount(double origin1, double extent1, uint32_t count1, double origin2,
                                 double extent2, uint32_t count2) {
    if (count1 == 0 || count2 == 0)
        return 0;
    // Equal ranges keep their count without rounding, also when both extents are 0 and no spacing
    // could be derived.
    if (origin1 == origin2 && extent1 == extent2 && count1 == count2)
        return count1;
    if (extent1 == 0.0 && extent2 == 0.0 && origin1 == origin2)
        return std::max(count1, count2);
    const double low = std::min({origin1, origin1 + extent1, origin2, origin2 + extent2});
    const double high = std::max({origin1, origin1 + extent1, origin2, origin2 + extent2});
    const double spacing1 = std::fabs(extent1 / count1);
    const double spacing2 = std::fabs(extent2 / count2);
    const double finer = std::min(spacing1, spacing2);
    const double coarser = std::max(spacing1, spacing2);
    // 0 to 10 in 10 elements with 10 to 20 in 5 has spacings 1 and 2, keeps the finer and gives
    // 20. With 4 elements in the second range, 2.5 is more than twice 1, so the result is 20 / 2.5
    // = 8.
    const double spacing = coarser > 2.0 * finer ? coarser : finer;
    if (high <= low || spacing == 0.0)
        return 0;
    return uint32_t(std::trunc((high - low) / spacing + 0.5));
}

void MergeUnionRange(double origin1, double extent1, double origin2, double extent2, double& start,
                     double& end) {
    double end1 = origin1 + extent1;
    double end2 = origin2 + extent2;
    // Two backward ranges keep their direction: 10 to 0 with 5 to -5 gives 10 to -5. A lone
    // backward range is turned round first, so 10 to 0 with 5 to 15 gives 0 to 15.
    if (origin1 > end1 && origin2 > end2) {
        start = std::max(origin1, origin2);
        end = std::min(end1, end2);
        return;
    }
    if (origin1 > end1)
        std::swap(origin1, end1);
    if (origin2 > end2)
        std::swap(origin2, end2);
    start = std::min(origin1, origin2);
    end = std::max(end1, end2);
}

bool CITMergeDimList::FindChannelEntry(SMergeChannelEntry& entry) const {
    const int32_t index = FindByType(typeid(CImageToolMergeChannels));
    if (index < 0)
        return false;
    static_cast<const CImageToolMergeChannels*>(GetAt(index))->GetEntry(entry);
    return true;
}

bool CITMergeDimList::FindDimensionEntry(uint32_t kind, CImageToolMergeDimensions& dimension) const {
    const CString code = CNDDegreeOfFreedom(kind).GetCode();
    for (int32_t i = 0; i < GetCount(); ++i) {
        // Channel entries share the list, so the cast picks out the dimension entries.
        const auto* candidate = dynamic_cast<const CImageToolMergeDimensions*>(GetAt(i));
        if (!candidate)
            continue;
        SMergeDimensionEntry entry;
        candidate->GetEntry(entry);
        if (entry.name == code) {
            dimension.SetEntry(entry);
            return true;
        }
    }
    return false;
}

bool CITMergeDimList::GetDimensionEntry(uint32_t kind, SMergeDimensionEntry& entry) const {
    CImageToolMergeDimensions found;
    if (!FindDimensionEntry(kind, found))
        return false;
    found.GetEntry(entry);
    return true;
}

bool CITMergeDimList::BuildFromImages(const CNDMultiDimImage* image1, const CNDMultiDimImage* image2) {
    const CImageAnalyser analyser1(image1);
    const CImageAnalyser analyser2(image2);
    if (!analyser1.IsImageValid() || !analyser2.IsImageValid())
        return false;
    // The second pass adds nothing after a successful first; it makes sure image 2 has no dimension
    // that image 1 lacks.
    const bool first = AddDimensionsOfImage(1, analyser1, analyser2);
    // Seen from image 2's side: a dimension that only it has gets its entry here, and channels
    // that only it has make the pass fail.
    const bool second = AddDimensionsOfImage(2, analyser2, analyser1);
    return first && second && GetCount() >= 3;
}

// Entries added before a failing dimension stay in the list.
bool CITMergeDimList::AddDimensionsOfImage(int32_t order, const CImageAnalyser& a, const CImageAnalyser& b) {
    for (int32_t index = 0; index < a.GetDimensionCount(); ++index) {
        uint32_t kind = 0;
        CNDDimensionSingle dimension;
        if (!a.GetDimensionDOF(index, kind) || !a.FindDimension(kind, dimension))
            return false;
        CNDDimensionSingle counterpart;
        if (kind == NDKind::Channel) {
            SMergeChannelEntry existing;
            if (FindChannelEntry(existing))
                continue;
            if (!b.FindDimension(kind, counterpart))
                return false;
            CImageToolMergeChannels channels;
            channels.SetEntry(SMergeChannelEntry{0, 0});
            Add(channels);
            continue;
        }
        CImageToolMergeDimensions existing;
        if (FindDimensionEntry(kind, existing))
            continue;
        SMergeDimensionEntry entry;
        if (!MergeGetDimensionExtent(dimension, entry.Start1, entry.Length1))
            return false;
        // An image without the dimension (a plane merged with a time series) lies in one element of it,
        // at the other's origin.
        uint32_t counterpartSize = 1;
        entry.Start2 = entry.Start1;
        // The size is at least 1 here, since MergeGetDimensionExtent fails on 0. A series of 10
        // elements over extent 10 gives the other image extent 1, so both spacings are 1 and the
        // result has 10 elements.
        entry.Length2 = entry.Length1 / double(dimension.GetSize());
        if (b.FindDimension(kind, counterpart)) {
            if (!MergeGetDimensionExtent(counterpart, entry.Start2, entry.Length2))
                return false;
            counterpartSize = counterpart.GetSize();
        }
        entry.ResultElements = int32_t(MergeResultElementCount(
            entry.Start1, entry.Length1, dimension.GetSize(), entry.Start2, entry.Length2, counterpartSize));
        entry.name = dimension.GetDegreeOfFreedom().GetCode();
        // The swap waits until the count is computed, because up to there the first pair goes with
        // a's size and the second with b's.
        if (order != 1) {
            std::swap(entry.Start1, entry.Start2);
            std::swap(entry.Length1, entry.Length2);
        }
        CImageToolMergeDimensions added;
        added.SetEntry(entry);
        Add(added);
    }
    return true;
}
