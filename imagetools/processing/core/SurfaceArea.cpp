/*
 * Measures a height surface by splitting each cell of the first plane into two triangles.
 * ComputeSurfaceArea takes that plane from a sub-space iterator, collects sizes, spacings and
 * height scale, and checks that the memory covers the plane before choosing the sample type by
 * byte width. SumCellAreas returns doubled areas, which are halved once at the end. The memory
 * access must be dropped before the plane goes back to the iterator.
 */
#include "imagetools/processing/core/SurfaceArea.h"

#include "foundation/Quantity.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "imagetools/processing/core/NDILToolIP.h"
#include "imagetools/processing/core/PlaneSamples.h"

#include <cmath>

namespace {

// The distance between neighbouring samples of the dimension, in its own unit.
double SampleSpacing(const CNDDimensionSingle& dimension) {
    // 11 samples make 10 steps, so the spacing is a tenth of the range. A single sample counts as
    // one step, which avoids a division by zero.
    const uint32_t steps = dimension.GetSize() > 1 ? dimension.GetSize() - 1 : 1;
    return dimension.GetRange().InterpolateValue(1.0 / double(steps)) -
           dimension.GetRange().InterpolateValue(0);
}

struct SPlaneGeometry {
    uint32_t nx, ny;
    double dx, dy, zscale;
};

// The sum is twice the area; the caller halves it.
template <typename T>
double SumCellAreas(const BYTE* data, const PlaneStrides& strides, const SPlaneGeometry& plane) {
    // On a flat cell only d2xy is left under the root: with dx 2 and dy 3 each root is 6, both
    // make 12, and half of that is the cell's area of 6.
    const double d2x = plane.dx * plane.dx, d2y = plane.dy * plane.dy, d2xy = d2x * d2y;
    auto z = [&](uint32_t i, uint32_t j) {
        return double(GetSample<T>(data, {i, j}, strides)) * plane.zscale;
    };
    double sum = 0;
    // Comparing j + 1 keeps a size of 0 from wrapping. A plane one sample wide or high has no
    // cells and sums to 0.
    for (uint32_t j = 0; j + 1 < plane.ny; ++j)
        for (uint32_t i = 0; i + 1 < plane.nx; ++i) {
            const double p = z(i, j), q = z(i, j + 1), r = z(i + 1, j), t = z(i + 1, j + 1);
            // Twice the areas of the triangles P, R, Q and T, Q, R: the lengths of the cross products
            // of their edges along dimension 0 and dimension 1.
            sum += std::sqrt((r - p) * (r - p) * d2y + (q - p) * (q - p) * d2x + d2xy);
            // From T, the edge to R runs along dimension 1 and the edge to Q along dimension 0, so
            // each difference is paired with the squared spacing of the other dimension, as above.
            sum += std::sqrt((r - t) * (r - t) * d2x + (q - t) * (q - t) * d2y + d2xy);
        }
    return sum;
}

} // namespace

// A missing second dimension gets stride 1, which has no effect because its only index is 0.
// Without a description the strides stay untouched.
bool GetPlaneStrides(PlaneStrides& strides, const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description)
        return false;
    for (int32_t d = 0; d < 2; ++d)
        strides[size_t(d)] =
            d < description->GetDimensionCount() ? description->GetDimension(d)->GetStride() : 1;
    return true;
}

bool ComputeSurfaceArea(CNDAImage* image, CQuantity& result) {
    CNDILSubSpaceIterator planes;
    if (!image || !planes.Attach(image) || !planes.AttachWithDescription(2) || planes.GetCount() < 1 ||
        !planes.SetPosition(0))
        return false;
    std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImage();
    if (!plane)
        return false;
    const CNDImageDescription& description = *plane->GetDescription();
    const CNDSampleDescription& values = description.GetSampleDescription();
    SPlaneGeometry geometry{};
    geometry.nx = description.GetDimension(0)->GetSize();
    geometry.ny = description.GetDimensionCount() > 1 ? description.GetDimension(1)->GetSize() : 1;
    geometry.dx = SampleSpacing(*description.GetDimension(0));
    geometry.dy = description.GetDimensionCount() > 1 ? SampleSpacing(*description.GetDimension(1)) : 0;
    geometry.zscale = values.GetMaximum().GetValue() / std::ldexp(1.0, description.GetBitsPerSample());
    PlaneStrides strides{};
    GetPlaneStrides(strides, *plane);
    const int32_t bytes = description.GetBytesPerSample();
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(plane->GetDataPointer(KetraVessamo::VeskFlushNone));
    // Offset of the plane's last sample, counted in samples. A 4 by 3 plane with strides 1 and 4
    // ends at 11, so 2-byte samples need 24 bytes.
    const uint64_t last = uint64_t(GetPlaneOffset({geometry.nx - 1, geometry.ny - 1}, strides));
    // A plane without the samples it describes has no area to measure.
    const bool readable = data && (last + 1) * uint64_t(bytes) <= data->GetSize();
    double sum = 0;
    if (readable && bytes == 1)
        sum = SumCellAreas<uint8_t>(data->GetMemoryPtr(), strides, geometry);
    else if (readable && bytes == 2)
        sum = SumCellAreas<uint16_t>(data->GetMemoryPtr(), strides, geometry);
    else if (readable && bytes == 4)
        sum = SumCellAreas<uint32_t>(data->GetMemoryPtr(), strides, geometry);
    else if (readable)
        RaiseToolAssertion(L"NDILToolIPSimple", 391);
    // Read before the plane is given back, because values refers into the plane's own description.
    CUnit area = values.GetMaximum().GetUnit();
    area.MultiplyBy(values.GetMaximum().GetUnit());
    data.reset();
    planes.ReleaseSubImage(std::move(plane));
    // Tested only after the plane has been returned, so an unreadable plane is handed back as
    // well.
    if (!readable)
        return false;
    result.Set(sum / 2, area);
    return true;
}
