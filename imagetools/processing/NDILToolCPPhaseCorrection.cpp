#include "imagetools/processing/NDILToolCPPhaseCorrection.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/ImagePairWalk.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// One x-y plane of an image, its strides in samples.
template <typename T> struct Plane {
    T* base;
    int64_t xStride;
    int64_t yStride;
    uint32_t width;
    uint32_t height;

    T& At(uint32_t x, uint32_t y) const { return base[x * xStride + y * yStride]; }
};

// Where the lines of each parity (0 even, 1 odd) start and end short: target[x] = source[x + b - a]
// for x = a .. width - b - 1. A positive displacement moves even lines left by h and odd lines right
// by r = |d| - h; a negative one the opposite.
struct LineShift {
    uint32_t a[2];
    uint32_t b[2];

    explicit LineShift(int32_t displacement) {
        const uint32_t h = uint32_t(std::abs(displacement)) / 2, r = uint32_t(std::abs(displacement)) - h;
        if (displacement >= 0) {
            a[0] = 0, b[0] = h, a[1] = r, b[1] = 0;
        } else {
            a[0] = h, b[0] = 0, a[1] = 0, b[1] = r;
        }
    }
};

template <typename T>
void ShiftLines(const Plane<const T>& source, const Plane<T>& target, const LineShift& shift) {
    for (uint32_t y = 0; y < target.height; ++y) {
        const uint32_t a = shift.a[y % 2], b = shift.b[y % 2];
        for (uint32_t x = a; x + b < target.width; ++x)
            target.At(x, y) = source.At(x + b - a, y);
    }
}

// Fills the column's lines of the missing parity (1 even, 0 odd) from their neighbours above and below,
// or copies the only neighbour on the first or last line.
template <typename T> void FillColumn(const Plane<T>& plane, uint32_t x, uint32_t missingEven) {
    const uint32_t height = plane.height;
    if (height < 2)
        return;
    for (uint32_t k = missingEven; k + 2 < height; k += 2)
        plane.At(x, k + 1) = T((uint64_t(plane.At(x, k)) + plane.At(x, k + 2)) / 2);
    if (missingEven)
        plane.At(x, 0) = plane.At(x, 1);
    if ((height - 1) % 2 != missingEven)
        plane.At(x, height - 1) = plane.At(x, height - 2);
}

template <typename T> void FixBorders(const Plane<T>& plane, const LineShift& shift, int32_t option) {
    // The left band is emptied in the lines that moved right, the right band in those that moved left.
    const uint32_t left = std::max(shift.a[0], shift.a[1]), right = std::max(shift.b[0], shift.b[1]);
    const uint32_t leftEvenMissing = shift.a[0] > 0, rightEvenMissing = shift.b[0] > 0;
    for (uint32_t x = 0; x < plane.width; ++x) {
        const bool inLeft = x < left, inRight = x + right >= plane.width;
        if (!inLeft && !inRight)
            continue;
        if (option == CNDILToolCPPhaseCorrection::kClearBorders)
            for (uint32_t y = 0; y < plane.height; ++y)
                plane.At(x, y) = T(0);
        else
            FillColumn(plane, x, inLeft ? leftEvenMissing : rightEvenMissing);
    }
}

// The x and y dimensions (0 and 1) of an image, false when it has fewer.
bool PlaneDimensions(const CNDMultiDimImage& image, CNDDimensionSingle& x, CNDDimensionSingle& y) {
    return image.GetDimension(0, x) && image.GetDimension(1, y);
}

template <typename T> Plane<T> PlaneAt(T* base, const CNDDimensionSingle& x, const CNDDimensionSingle& y) {
    return {base, x.GetStride(), y.GetStride(), x.GetSize(), y.GetSize()};
}

// Calls function(T{}) with the sample type of the depths the correction handles: 8, 12 or 16 bits.
template <typename Function> bool DispatchPhaseBits(int32_t bits, Function&& function) {
    if (bits == 8)
        function(uint8_t{});
    else if (bits == 12 || bits == 16)
        function(uint16_t{});
    else
        return false;
    return true;
}

template <typename T> int32_t EstimateOnPlane(const Plane<const T>& plane) {
    const int32_t width = int32_t(plane.width);
    int32_t best = 0;
    double bestCost = std::numeric_limits<double>::infinity();
    for (int32_t s = -(width / 4); s <= width / 4 - 2; ++s) {
        const uint32_t shift = uint32_t(std::abs(s));
        const uint32_t a = s >= 0 ? shift : 0, b = s >= 0 ? 0 : shift;
        uint64_t sum = 0;
        for (uint32_t y = 0; y + 1 < plane.height; y += 2)
            for (uint32_t x = 0; x + shift + 1 < plane.width; ++x)
                sum += uint64_t(std::abs(int64_t(plane.At(x + a, y)) - int64_t(plane.At(x + b, y + 1))));
        const double cost = double(sum) / double(width - int32_t(shift));
        if (cost < bestCost) {
            bestCost = cost;
            best = s;
        }
    }
    return best;
}

} // namespace

IMPLEMENT_DYNCREATE(CNDILToolCPPhaseCorrection, CNDILToolCP)

bool CNDILToolCPPhaseCorrection::Correct(int32_t) {
    CNDImageCollection* sources = GetSource();
    CNDAImage* first = sources && sources->GetCount() > 0 ? sources->GetAt(0) : nullptr;
    const CNDMultiDimImage* source = first ? first->AsMultiDimImage() : nullptr;
    CNDDimensionSingle sourceX, sourceY;
    // A displacement as wide as the line would move every sample out of it, in either direction.
    if (!source || !PlaneDimensions(*source, sourceX, sourceY) ||
        int64_t(sourceX.GetSize()) <= std::abs(int64_t(m_displacement)))
        return false;
    const int32_t bits = source->GetBitsPerSample();
    if (bits != 8 && bits != 12 && bits != 16)
        return false;
    std::unique_ptr<CNDMultiDimImage> created = CreateTargetImage(bits, kGreyKind);
    if (!created || !GetTarget()->Add(created.get()))
        return false;
    const CNDMultiDimImage* target = created.release();
    CNDDimensionSingle targetX, targetY;
    if (!PlaneDimensions(*target, targetX, targetY))
        return false;
    const LineShift shift(m_displacement);
    bool done = false;
    DispatchPhaseBits(bits, [&](auto sample) {
        using T = decltype(sample);
        done = ForEachPositionPair(
            *source, *target,
            {sourceX.GetDegreeOfFreedom().GetKind(), sourceY.GetDegreeOfFreedom().GetKind()},
            [&](const uint8_t* from, uint8_t* to) {
                const Plane<const T> in = PlaneAt(reinterpret_cast<const T*>(from), sourceX, sourceY);
                const Plane<T> out = PlaneAt(reinterpret_cast<T*>(to), targetX, targetY);
                ShiftLines(in, out, shift);
                if (m_borderOption < kKeepBorders)
                    FixBorders(out, shift, m_borderOption);
                return true;
            });
    });
    return done;
}

int32_t CNDILToolCPPhaseCorrection::EstimateDisplacement(const CNDMultiDimImage& image) {
    CNDDimensionSingle x, y;
    if (!image.GetDimensionByKind(NDKind::X, x) || !image.GetDimensionByKind(NDKind::Y, y))
        return 0;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> read(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!read)
        return 0;
    int32_t displacement = 0;
    DispatchPhaseBits(image.GetBitsPerSample(), [&](auto sample) {
        using T = decltype(sample);
        displacement = EstimateOnPlane(PlaneAt(reinterpret_cast<const T*>(read->GetMemoryPtr()), x, y));
    });
    return displacement;
}
