/*
 * Smooths each profile curve it is handed and records the centroid and axis range that the
 * XY-offset validator reads afterwards. OnProfileImage replaces the curve's samples,
 * OnProfileStatistics fills two maps keyed by line and channel or by line alone, and the getters
 * read those maps.
 */
#include "Applications/analysers/App_QuantiCalculation_FindXYOffset.h"

#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kCentroidField = 9;

// The samples of the source over the target's; false when either cannot be read or their sizes differ.
bool CopySamples(const CNDMultiDimImage& source, CNDMultiDimImage& target) {
    // The copy is byte by byte, so both images must hold the same amount of data; the blocks
    // obtained below are checked against that size too.
    if (source.GetDataSize() != target.GetDataSize())
        return false;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> from(source.GetDataPointer(KetraVessamo::VeskFlushNone));
    VeskHeld<KetraVessamo::CVeskMemoryAccess> to(target.GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!from || !to || from->GetSize() < source.GetDataSize() || to->GetSize() < target.GetDataSize())
        return false;
    std::memcpy(to->GetMemoryPtr(), from->GetMemoryPtr(), size_t(target.GetDataSize()));
    return true;
}

} // namespace

void CApp_QuantiCalculation_FindXYOffset::OnProfileStatistics(const CImageAnalyser& resultImage,
                                                              uint32_t element, uint32_t channel,
                                                              SProfileStatistics statistics, CLSubject&,
                                                              SQuantCalcSettings&) {
    // A repeated evaluation overwrites the entry of the same line and channel.
    m_centroids[{element, channel}] = statistics[kCentroidField].GetValue();
    CNDDimensionSingle axis;
    // The range is stored per line, so the last channel evaluated determines it; without a valid
    // image or axis 0 the earlier range stays.
    if (resultImage.IsImageValid() && resultImage.GetImage()->GetDimension(0, axis))
        m_ranges[element] = axis.GetRange();
}

void CApp_QuantiCalculation_FindXYOffset::OnProfileImage(CNDMultiDimImage* resultImage) {
    CNDDimensionSingle axis;
    if (!resultImage || !resultImage->GetDimension(0, axis))
        return;
    CNDILToolCPLinearFiltering filter;
    filter.SetFilterType(CNDILToolCPLinearFiltering::kSmooth);
    filter.SetKernelSize(kKernelSize);
    filter.SetSharpFactor(0.0);
    // Restricting the filter to the kind of axis 0 smooths along the profile and not across other
    // dimensions.
    filter.SetFilterDOFs({axis.GetDegreeOfFreedom().GetKind()});
    CNDImageCollection source;
    source.Add(resultImage);
    filter.SetSource(&source);
    if (!filter.Run())
        return;
    CNDImageCollection* targets = filter.GetTarget();
    CNDAImage* first = targets && targets->GetCount() > 0 ? targets->GetAt(0) : nullptr;
    // The unique_ptr takes over the filter's result, which is why the target collection is emptied
    // below before either is destroyed.
    const std::unique_ptr<CNDMultiDimImage> smoothed(first ? first->AsMultiDimImage() : nullptr);
    if (!smoothed)
        return;
    targets->RemoveAll();
    CopySamples(*smoothed, *resultImage);
}

double CApp_QuantiCalculation_FindXYOffset::GetCentroid(uint32_t element, uint32_t channel) {
    // operator[] may insert an entry, so the getter cannot be const.
    return m_centroids[{element, channel}];
}

CQuantityRange CApp_QuantiCalculation_FindXYOffset::GetRange(uint32_t element) {
    return m_ranges[element];
}
