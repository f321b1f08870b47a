/*
 * Measures the distance between the two brightest lines on either side of a split in a section's z
 * profile. The samples are mapped only while LineSums builds the profile; everything after that
 * works on the sums. Entropy rates each possible split, Brightest picks a line in each part, and
 * the line indices become positions only at the end, when no check can fail any more.
 */
#include "imagetools/processing/core/LayerDistance.h"

#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

template <typename Sample>
std::vector<double> LineSums(const BYTE* data, size_t bytes, const CNDDimensionSingle& x,
                             const CNDDimensionSingle& z) {
    std::vector<double> sums(z.GetSize(), 0.0);
    const auto* samples = reinterpret_cast<const Sample*>(data);
    const size_t count = bytes / sizeof(Sample);
    for (uint32_t line = 0; line < z.GetSize(); ++line)
        for (uint32_t column = 0; column < x.GetSize(); ++column) {
            const size_t index = size_t(line) * z.GetStride() + size_t(column) * x.GetStride();
            // Strides count samples, so padded rows are read correctly; a place beyond the mapped
            // bytes adds nothing instead of being read.
            if (index < count)
                sums[line] += double(samples[index]);
        }
    return sums;
}

// The entropy of the profile's share from first to last (both included) of the total.
double Entropy(const std::vector<double>& profile, size_t first, size_t last) {
    double total = 0.0;
    for (size_t i = first; i <= last; ++i)
        total += profile[i];
    // Guards the division below. The parts tried by MeasureLayerDistance each hold a lit line at
    // one end, so their totals are above 0.
    if (total <= 0.0)
        return 0.0;
    double entropy = 0.0;
    // Dark lines are passed over because the logarithm of 0 is not finite; their share of the
    // entropy is 0.
    for (size_t i = first; i <= last; ++i)
        if (profile[i] > 0.0) {
            const double p = profile[i] / total;
            entropy -= p * std::log(p);
        }
    return entropy;
}

size_t Brightest(const std::vector<double>& profile, size_t first, size_t last) {
    // Of equally bright lines the first is taken. The range ends one past last, which is itself
    // included.
    return size_t(std::max_element(profile.begin() + std::ptrdiff_t(first),
                                   profile.begin() + std::ptrdiff_t(last) + 1) -
                  profile.begin());
}

} // namespace

bool MeasureLayerDistance(const CNDMultiDimImage* image, SLayerDistance& measurement) {
    CNDDimensionSingle x, z;
    if (image == nullptr || image->GetDimensionCount() < 2 || !image->GetDimension(0, x) ||
        !image->GetDimension(1, z) || z.GetDegreeOfFreedom().GetKind() != NDKind::Z)
        return false;
    const int32_t bytes = image->GetDescription()->GetBytesPerSample();
    std::vector<double> profile;
    {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image->GetDataPointer(KetraVessamo::VeskFlushNone));
        if (!access || (bytes != 1 && bytes != 2))
            return false;
        const auto* data = static_cast<const BYTE*>(access->GetMemoryPtr());
        profile = bytes == 1 ? LineSums<uint8_t>(data, access->GetSize(), x, z)
                             : LineSums<uint16_t>(data, access->GetSize(), x, z);
    }
    const auto lit = [](double sum) { return sum > 0.0; };
    const auto firstLit = std::find_if(profile.begin(), profile.end(), lit);
    if (firstLit == profile.end())
        return false;
    const size_t first = size_t(firstLit - profile.begin());
    // The base of a reverse iterator lies one past its element, hence the 1 taken off: for the
    // sums 0, 3, 0, 5, 0 the base is at 4 and last becomes 3.
    const size_t last =
        size_t(std::find_if(profile.rbegin(), profile.rend(), lit).base() - profile.begin()) - 1;
    // A single lit line cannot be split into two parts.
    if (last == first)
        return false;
    size_t split = first;
    double best = -1.0;
    for (size_t t = first; t < last; ++t) {
        const double entropy = Entropy(profile, first, t) + Entropy(profile, t + 1, last);
        if (entropy > best) {
            best = entropy;
            split = t;
        }
    }
    const size_t lower = Brightest(profile, first, split);
    const size_t upper = Brightest(profile, split + 1, last);
    const CQuantity origin = z.GetOrigin();
    const double step = z.GetStepSize();
    measurement.firstEdge = CQuantity(origin.GetValue() + double(lower) * step, origin.GetUnit());
    measurement.secondEdge = CQuantity(origin.GetValue() + double(upper) * step, origin.GetUnit());
    // The upper line lies past the split and the lower one not, so the unsigned difference cannot
    // wrap and is at least 1.
    measurement.distance = CQuantity(double(upper - lower) * step, origin.GetUnit());
    return true;
}
