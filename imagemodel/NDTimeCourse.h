#pragma once
// A time course as the quantification makes it: a first dimension t, then two channels of 32-bit
// samples, the second holding each sample's time, the axis' span at kTimeCourseSpan. The frames of a
// series need not lie at even intervals, and a bleach frame left out leaves a gap: whoever reads the
// course takes each sample's time from it, never from the sample's index.

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"

#include <cstdint>

inline constexpr double kTimeCourseSpan = 1073741824.0;

// The offset, in samples, of a sample's time from its value; 0 for an image that is no time course.
inline int64_t TimeCourseTimeOffset(const CNDMultiDimImage& image) {
    CNDDimensionSingle axis, channels;
    const bool timeCourse =
        image.GetDescription() && image.GetDimensionCount() == 2 && image.GetDimension(0, axis) &&
        axis.GetDegreeOfFreedom().GetKind() == NDKind::T && image.GetDimension(1, channels) &&
        channels.GetDegreeOfFreedom().GetKind() == NDKind::Channel && channels.GetSize() == 2 &&
        image.GetDescription()->GetSampleDescription().GetBytesPerSample() == 4;
    return timeCourse ? channels.GetStride() : 0;
}
