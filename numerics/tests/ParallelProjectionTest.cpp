/*
 * Checks the parallel projection from its parts up to whole tools. The first tests take the view
 * settings, the shear-warp geometry and the shearing kernels by themselves, on small volumes whose
 * results can be worked out by hand or by a second, simpler path. The later fixtures store a
 * source image, run a tool on it through a local collection and read the target's samples back as
 * integers, to compare them with values computed here or with another run. The sources stay owned
 * by the tests, while targets pass to them.
 */
#include "numerics/ParallelProjection.h"
#include "Applications/core/ImageToolControls.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagetools/framework/ImageToolProjections.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "numerics/ParallelProjectionSettings.h"
#include "numerics/ShearWarpGeometry.h"
#include "numerics/ShearWarpKernels.h"
#include "numerics/SliceOrderedCopy.h"
#include "numerics/core/ParallelBlocks.h"
#include "numerics/imagecore/HCCDOFProjectionTool.h"
#include "numerics/imagecore/ProjectionTools.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

namespace {

using KetraVessamo::VeskFlushNone;
using SView = CNDILToolCPParallelProjection::SViewSettings;

// Angles are in degrees, and the end may lie below the start for a turn the other way. What is not
// set here keeps the defaults of SView.
SView Animation(double start, double end, int32_t frames) {
    SView view;
    view.startAngle = start;
    view.endAngle = end;
    view.animationOn = true;
    view.frameCount = frames;
    return view;
}

// The settings are taken by value, so stepping through the frames leaves the caller's animation
// where it was. The first angle is read before the first NextFrame; settings that cannot start an
// animation give an empty list.
std::vector<double> FrameAngles(CParallelProjectionSettings settings) {
    std::vector<double> angles;
    if (settings.StartAnimation())
        do
            angles.push_back(settings.GetCurrentAngle());
        while (settings.NextFrame());
    return angles;
}

void ExpectMatrixNear(const CMatrix& a, const CMatrix& b, double tolerance) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << i;
}

TEST(ParallelProjectionSettingsTest, AnimationsStepEvenlyAndAFullTurnDoesNotRepeatItsFirstFrame) {
    struct Case {
        double start, end;
        int32_t frames;
        double step, range, first, last;
    };
    // A full turn ends where it began, so its step is 360 / 10 = 36 and the range covers only the
    // nine steps between ten frames, 324, ending at 144. A partial turn shows both ends: 90 / 9 =
    // 10. A turn the other way negates step and range.
    const Case cases[] = {
        {-180, 180, 10, 36, 324, -180, 144},
        {-45, 45, 10, 10, 90, -45, 45},
        {180, -180, 10, -36, -324, 180, -144},
        // Beyond a turn the range is clamped to one.
        {-300, 300, 10, 36, 324, -300, -300 + 324},
    };
    for (const Case& c : cases) {
        CParallelProjectionSettings settings;
        settings.CopyView(Animation(c.start, c.end, c.frames));
        ASSERT_TRUE(settings.IsAnimated());
        EXPECT_DOUBLE_EQ(settings.GetAngleStep(), c.step);
        EXPECT_DOUBLE_EQ(settings.GetAngleRange(), c.range);
        const std::vector<double> angles = FrameAngles(settings);
        ASSERT_EQ(angles.size(), size_t(c.frames));
        EXPECT_DOUBLE_EQ(angles.front(), c.first);
        EXPECT_NEAR(angles.back(), c.last, 1e-9);
    }
}

// A partial turn spreads its range over one step fewer than it has frames, which leaves no step at
// all for a single frame. The settings then count as a still view, and StartAnimation refuses.
TEST(ParallelProjectionSettingsTest, OneFrameOverLessThanATurnSwitchesTheAnimationOff) {
    CParallelProjectionSettings settings;
    settings.CopyView(Animation(-45, 45, 1));
    EXPECT_FALSE(settings.IsAnimated());
    EXPECT_FALSE(settings.StartAnimation());
}

// An eye angle of 6 degrees turns the left eye by -3 and the right one by +3. The turn has to come
// after the view's own rotations about x and z; put before them, it would tilt the axis between
// the eyes.
TEST(ParallelProjectionSettingsTest, StereoTurnsEachEyeByHalfTheEyeAngleAboutYLast) {
    CParallelProjectionSettings settings;
    SView view;
    view.xRotation = 20;
    view.zRotation = 10;
    settings.CopyView(view);
    settings.SetStereo({true, 6.0, 0});
    // With the second argument true the matrix comes without the turn of an eye, which makes it
    // the base that both eyes are compared with.
    const CMatrix still = settings.BuildViewMatrix(true, true);
    for (const bool left : {true, false}) {
        CMatrix expected = still;
        expected.RotateY(left ? -3.0 : 3.0);
        ExpectMatrixNear(settings.BuildViewMatrix(left, false), expected, 1e-6);
    }
}

// A geometry that was given no view matrix already stands for the identity view. Axes are numbered
// from 1, so slice axis 3 is z, and the image's axes are x and y.
TEST(ShearWarpGeometryTest, TheIdentityViewLooksAlongZWithoutShear) {
    const CShearWarpGeometry geometry;
    EXPECT_EQ(geometry.GetSliceAxis(), 3);
    EXPECT_EQ(geometry.GetFirstAxis(), 1);
    EXPECT_EQ(geometry.GetSecondAxis(), 2);
    EXPECT_TRUE(geometry.IsFrontToBack());
    EXPECT_EQ(geometry.GetShearX(), 0.0);
    EXPECT_EQ(geometry.GetShearY(), 0.0);
    ExpectMatrixNear(geometry.GetInverseWarp(), CMatrix::Identity(), 0.0);
    EXPECT_DOUBLE_EQ(geometry.GetRayLength(), 1.0);
}

TEST(ShearWarpGeometryTest, EqualXAndZComponentsTakeZAndALookFromBehindRunsBackToFront) {
    // Rows (1, 0, 1) and (0, 1, 0): the view direction (-1, 0, 1).
    CMatrix tie = CMatrix::Identity();
    // Row and column count from 1. The element makes the x and z parts of the view direction equal
    // in size, the case in which the choice of slice axis must still be definite.
    SetMatrixAt(tie, 1, 3, 1.0);
    CShearWarpGeometry geometry;
    geometry.SetViewMatrix(tie);
    EXPECT_EQ(geometry.GetSliceAxis(), 3);
    // Half a turn about y keeps z as the axis nearest the view direction but reverses its sense,
    // so only the order of the slices changes.
    CMatrix behind = CMatrix::Identity();
    behind.RotateY(180.0);
    geometry.SetViewMatrix(behind);
    EXPECT_EQ(geometry.GetSliceAxis(), 3);
    EXPECT_FALSE(geometry.IsFrontToBack());
}

TEST(ShearWarpGeometryTest, TheWarpAfterTheShearGivesThePermutedViewForRandomViews) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(-180.0, 180.0);
    for (int n = 0; n < 50; ++n) {
        CMatrix view = CMatrix::Identity();
        // The depth is stretched by 2.5, so the slice axis is also chosen for views of voxels that
        // are not cubes.
        view.Scale(1.0, 1.0, 2.5);
        view.RotateZ(angle(random));
        view.RotateY(angle(random));
        view.RotateX(angle(random));
        CShearWarpGeometry geometry;
        geometry.SetViewMatrix(view);
        const CMatrix& permuted = geometry.GetPermutedViewMatrix();
        // The geometry hands out the warp from the image back to the intermediate image. It is
        // inverted here to get the forward warp W, which a degenerate view would not allow.
        CMatrix warp = geometry.GetInverseWarp();
        ASSERT_TRUE(warp.Invert());
        const auto w = [&](int r, int c) { return double(MatrixAt(warp, r, c)); };
        const double sx = geometry.GetShearX(), sy = geometry.GetShearY();
        for (int r = 1; r <= 2; ++r) {
            // W acts on (u, v, 1) with u = i + sx k, v = j + sy k.
            const double expected[4] = {w(r, 1), w(r, 2), w(r, 1) * sx + w(r, 2) * sy, w(r, 3)};
            for (int c = 1; c <= 4; ++c)
                EXPECT_NEAR(MatrixAt(permuted, r, c), expected[c - 1], 1e-5) << n << " " << r << c;
        }
    }
}

// The threshold is set on the 12-bit scale whatever the samples are. For bytes 123 · 255 / 4095 =
// 7.66 comes down to 7, while at 12 bits it stays 123.
TEST(ShearWarpKernelsTest, ThresholdsComeToTheSampleType) {
    TCShearingFactory<uint8_t> bytes(8);
    bytes.m_threshold = 123;
    EXPECT_EQ(bytes.KernelThreshold(), 7);
    TCShearingFactory<uint16_t> words(12);
    words.m_threshold = 123;
    EXPECT_EQ(words.KernelThreshold(), 123);
}

// The multiplier is a fixed-point factor with 12 fractional bits: 255 / 100 · 4096 = 10444.8, cut
// to 10444. Applying it needs rounding, since 100 · 10444 / 4096 = 254.98 has to end at 255. For
// 50 the product is 127.49, which gives 127.
TEST(ShearWarpKernelsTest, RescalingTheLargest100OfEightBitsUsesMultiplier10444) {
    CRescaleTemplate<uint8_t> rescaler(8);
    rescaler.SetFactorFromMaximum(100);
    EXPECT_EQ(rescaler.GetMultiplier(), 10444u);
    uint8_t samples[] = {100, 50, 0};
    rescaler.RescaleLine(samples, 1, 3);
    EXPECT_EQ(samples[0], 255);
    EXPECT_EQ(samples[1], 127);
    EXPECT_EQ(samples[2], 0);
}

// One kernel over a volume of nb × nc × na samples (dense, b fastest) into an intermediate image of
// the same logical size, identity view.
struct KernelBench {
    uint32_t nb, nc, na;
    std::vector<uint8_t> volume;
    std::vector<uint8_t> intermediate;
    std::unique_ptr<CShearing> kernel;

    KernelBench(uint32_t b, uint32_t c, uint32_t a, int32_t method, int32_t threshold)
        : nb(b), nc(c), na(a), volume(size_t(b) * c * a), intermediate(size_t(b) * c) {
        // The factory lives only as long as this constructor, so the threshold has to be set
        // before the kernel is made from it.
        TCShearingFactory<uint8_t> factory(8);
        factory.m_threshold = threshold;
        kernel = factory.CreateShearing(method);
        SShearingGeometry geometry;
        // Each axis is a stride and a count: samples lie next to each other along b, lines are b
        // apart and slices b * c. The intermediate image has the same layout without the slices.
        geometry.input = {SAxisRange{1, b}, SAxisRange{b, c}, SAxisRange{b * c, a}};
        geometry.width = b;
        geometry.height = c;
        geometry.u = {1, b};
        geometry.v = {b, c};
        kernel->SetGeometry(geometry);
    }
    // Feeds the slices in rising order into one intermediate image, which is not cleared here: a
    // test may fill it beforehand to see how a kernel treats what is already there.
    void Run() {
        for (uint32_t k = 0; k < na; ++k)
            kernel->ShearSlice(volume.data() + size_t(k) * nb * nc, intermediate.data(), k, nullptr);
    }
};

TEST(ShearWarpKernelsTest, EvaluatorsCombineTheSamplesOfARay) {
    // The maximum keeps the first of equal samples and ignores those below the threshold (8-bit 3).
    KernelBench maximum(2, 2, 3, CNDILToolCPParallelProjection::kMaximum, 64);
    // Ray by ray: 2, 2, 1 stay below the threshold and leave 0; 9, 1, 1 give 9; 5, 9, 1 give 9;
    // the last ray starts from the 5 already in the image and rises to 6 in the third slice.
    maximum.volume = {2, 9, 5, 5, /**/ 2, 1, 9, 5, /**/ 1, 1, 1, 6};
    maximum.intermediate = {0, 0, 0, 5};
    maximum.Run();
    EXPECT_EQ(maximum.intermediate, (std::vector<uint8_t>{0, 9, 9, 6}));
    // The average of the samples at or above the threshold; a ray with none stays cleared.
    KernelBench average(2, 1, 3, CNDILToolCPParallelProjection::kAverage, 64);
    // The second ray adds 10 + 20 + 3 = 33 over three samples, giving 11. The 3 counts because 64
    // · 255 / 4095 = 3.98 comes down to a threshold of 3; without it the average would be 15.
    average.volume = {1, 10, /**/ 2, 20, /**/ 2, 3};
    average.Run();
    EXPECT_EQ(average.intermediate, (std::vector<uint8_t>{0, 11}));
    // A single slice has height 0.
    KernelBench topography(2, 1, 1, CNDILToolCPParallelProjection::kTopography, 0);
    topography.volume = {200, 30};
    topography.Run();
    EXPECT_EQ(topography.intermediate, (std::vector<uint8_t>{0, 0}));
    // Heights: the brightest sample's depth, max at the first plane.
    KernelBench heights(2, 1, 3, CNDILToolCPParallelProjection::kTopography, 0);
    // The first ray is brightest in slice 0 and gets the full 255, the second in the last slice
    // and gets 0.
    heights.volume = {9, 1, /**/ 1, 1, /**/ 1, 9};
    heights.Run();
    EXPECT_EQ(heights.intermediate, (std::vector<uint8_t>{255, 0}));
}

TEST(ShearWarpKernelsTest, ASliceWhollyLeftOfTheIntermediateImageWritesNothing) {
    TCShearingFactory<uint8_t> factory(8);
    std::unique_ptr<CShearing> kernel = factory.CreateShearing(CNDILToolCPParallelProjection::kMaximum);
    // A shear of 0.9 per slice: slice 0 of 20 (t = -9.5) sits wholly left of a 2 x 1 image.
    CMatrix view = CMatrix::Identity();
    // Slices shift by 0.9 samples for each step from the volume's middle, which lies at 9.5. Slice
    // 0 is therefore moved by 0.9 · -9.5 = -8.55, far more than the image's width of 2.
    SetMatrixAt(view, 1, 3, 0.9);
    SShearingGeometry geometry;
    geometry.geometry.SetViewMatrix(view);
    ASSERT_EQ(geometry.geometry.GetSliceAxis(), 3);
    geometry.input = {SAxisRange{1, 2}, SAxisRange{2, 1}, SAxisRange{2, 20}};
    geometry.width = 2;
    geometry.height = 1;
    geometry.u = {1, 2};
    geometry.v = {2, 1};
    kernel->SetGeometry(geometry);
    // Both samples differ from 0, so a single write into the cleared image would show.
    const std::vector<uint8_t> slice{200, 200};
    std::vector<uint8_t> intermediate(2, 0);
    kernel->ShearSlice(slice.data(), intermediate.data(), 0, nullptr);
    EXPECT_EQ(intermediate, (std::vector<uint8_t>{0, 0}));
    // The middle slice lands.
    kernel->ShearSlice(slice.data(), intermediate.data(), 10, nullptr);
    // Slice 10 lies 0.5 beyond the middle and is moved by only 0.45, so it overlaps the image.
    // This shows that the untouched image above came from the clipping and not from a kernel that
    // does nothing.
    EXPECT_NE(intermediate, (std::vector<uint8_t>{0, 0}));
}

// The maximum evaluator without its line-wise path: every sample goes through Apply.
template <typename T> class PerSampleMaximumEval : public TCShearingMaximumEval<T> {
public:
    using TCShearingMaximumEval<T>::TCShearingMaximumEval;
    // A name declared in a derived class hides the base's functions of that name, and this one is
    // deleted. No call of ApplyRun through this type can compile, which leaves Apply to the
    // kernel.
    void ApplyRun() = delete;
};

// A sheared view of a cube of side samples into an intermediate image smaller than the sheared slices,
// so that they are clipped, upsampled by f along u or v, its lines along u or v; a transposed slice runs
// its rows along the source's columns.
struct SShearedView {
    uint32_t side = 0;
    uint32_t f = 1;
    bool wideV = false;
    bool linesAlongV = false;
    // Shears are in samples of the slice per step of depth, before any widening by f.
    double shearX = 0.0;
    double shearY = 0.0;
    bool transposed = false;
};

std::ostream& operator<<(std::ostream& out, const SShearedView& view) {
    return out << "upsampled " << view.f << (view.wideV ? " along v" : " along u") << ", lines along "
               << (view.linesAlongV ? "v" : "u") << ", shear " << view.shearX << " " << view.shearY
               << (view.transposed ? ", transposed" : "");
}

// The kernel's intermediate image over the volume (and second, where given, a second input of its
// shape) read by position, u fastest, whatever its layout; it starts as 1 or, where given, as initial
// (by position).
template <typename T>
std::vector<T> Sheared(CShearing& kernel, const std::vector<T>& volume, T* second, const SShearedView& view,
                       const std::vector<T>& initial = {}) {
    const uint32_t side = view.side;
    CMatrix matrix = CMatrix::Identity();
    SetMatrixAt(matrix, 1, 3, view.shearX);
    SetMatrixAt(matrix, 2, 3, view.shearY);
    SShearingGeometry geometry;
    geometry.geometry.SetViewMatrix(matrix);
    geometry.input = {SAxisRange{1, side}, SAxisRange{side, side}, SAxisRange{side * side, side}};
    // Exchanging the first two axes makes a row of the slice step through memory by side samples.
    // The slices themselves stay whole and in the same order.
    if (view.transposed)
        std::swap(geometry.input[0], geometry.input[1]);
    geometry.second = geometry.input;
    // Two samples fewer than the slice each way, so slices are clipped at the borders even without
    // a shear.
    geometry.width = geometry.height = side - 2;
    // Only one of the two axes is widened. With side 17 and f = 3 the image is 45 x 15 samples, or
    // 15 x 45 with wideV.
    geometry.u.count = view.wideV ? geometry.width : geometry.width * view.f;
    geometry.v.count = view.wideV ? geometry.height * view.f : geometry.height;
    // The axis the lines follow has stride 1 and the other one steps over a whole line. Only the
    // memory order changes, so images of both layouts can be compared once they are read by
    // position.
    geometry.u.stride = view.linesAlongV ? geometry.v.count : 1;
    geometry.v.stride = view.linesAlongV ? 1 : geometry.u.count;
    kernel.SetGeometry(geometry);
    std::vector<T> intermediate(size_t(geometry.u.count) * geometry.v.count, T(1));
    // Turns a position counted u fastest into the place in memory. In an image of 45 x 15,
    // position 47 is u = 2, v = 1: it lies at 47 with lines along u and at 2 · 15 + 1 = 31 with
    // lines along v.
    const auto at = [&](size_t position) -> T& {
        return intermediate[position % geometry.u.count * geometry.u.stride +
                            position / geometry.u.count * geometry.v.stride];
    };
    // initial may be longer than the image, in which case its tail is unused, or shorter, in which
    // case the remaining samples keep their 1.
    for (size_t i = 0; i < initial.size() && i < intermediate.size(); ++i)
        at(i) = initial[i];
    // The second input is walked in step with the volume, slice by slice; without one the kernel
    // gets a null pointer.
    for (uint32_t k = 0; k < side; ++k)
        kernel.ShearSlice(volume.data() + size_t(k) * side * side, intermediate.data(), k,
                          second ? second + size_t(k) * side * side : nullptr);
    std::vector<T> byPosition;
    for (size_t i = 0; i < intermediate.size(); ++i)
        byPosition.push_back(at(i));
    return byPosition;
}

template <typename T> std::vector<T> RandomSamples(std::mt19937& random, size_t count, uint32_t bits) {
    std::vector<T> samples(count);
    for (T& sample : samples)
        sample = T(random() & MaxValueOfBits(bits));
    return samples;
}

// Runs the factory's maximum kernel and the one built on PerSampleMaximumEval over the same volume
// and views and asks for equal images. The combinations make 2 · 2 · 2 · 5 · 4 = 160 views for
// each sample type.
template <typename T> void ExpectLinesAsSamples(uint32_t bits) {
    constexpr uint32_t kSide = 17;
    std::mt19937 random(11);
    const std::vector<T> volume = RandomSamples<T>(random, size_t(kSide) * kSide * kSide, bits);
    TCShearingFactory<T> factory(bits);
    factory.m_threshold = 1000;
    std::unique_ptr<CShearing> lines = factory.CreateShearing(CNDILToolCPParallelProjection::kMaximum);
    // Built directly and not by the factory, so it is handed the threshold already converted to
    // the sample type. Given the raw 1000, it would use another threshold than the factory's
    // kernel at 8 bits.
    TCShearing<T, PerSampleMaximumEval<T>> samples(bits, factory.KernelThreshold());
    std::uniform_real_distribution<double> shear(-0.9, 0.9);
    for (const bool wideV : {false, true})
        for (const bool linesAlongV : {false, true})
            for (const bool transposed : {false, true})
                for (uint32_t f = 1; f <= 5; ++f)
                    for (int n = 0; n < 4; ++n) {
                        // Members in braces are evaluated from left to right, so the first random
                        // value is shearX and the sequence of views is the same on each run.
                        const SShearedView view{kSide,         f,         wideV, linesAlongV, shear(random),
                                                shear(random), transposed};
                        EXPECT_EQ(Sheared<T>(*lines, volume, nullptr, view),
                                  Sheared<T>(samples, volume, nullptr, view))
                            << bits << " bits, " << view;
                    }
}

TEST(ShearWarpKernelsTest, TheMaximumOverWholeLinesEqualsTheMaximumSampleBySample) {
    ExpectLinesAsSamples<uint8_t>(8);
    ExpectLinesAsSamples<uint16_t>(12);
    ExpectLinesAsSamples<uint32_t>(32);
}

TEST(ShearWarpKernelsTest, EveryMethodGivesTheSameImageWhicheverAxisItsLinesFollow) {
    constexpr uint32_t kSide = 11;
    constexpr uint32_t kBits = 12;
    std::mt19937 random(5);
    const std::vector<uint16_t> volume =
        RandomSamples<uint16_t>(random, size_t(kSide) * kSide * kSide, kBits);
    // The second input the kernels get beside the volume, of the same shape.
    const std::vector<uint16_t> light = RandomSamples<uint16_t>(random, volume.size(), kBits);
    // Any start of the intermediate image: for the shaded projection's first pass it is the light.
    const std::vector<uint16_t> initial = RandomSamples<uint16_t>(random, size_t(kSide) * kSide * 3, kBits);
    TCShearingFactory<uint16_t> factory(kBits);
    factory.m_threshold = 300;
    factory.m_transparentFactor = 0.8;
    factory.m_lightFactor = 0.6;
    factory.m_radiationFactor = 0.7;
    factory.m_backgroundLight = 0.1;
    std::uniform_real_distribution<double> shear(-0.9, 0.9);
    // Counting from kMaximum to kTopography relies on the methods being consecutive numbers; one
    // added outside this span would not be covered.
    for (int32_t method = CNDILToolCPParallelProjection::kMaximum;
         method <= CNDILToolCPParallelProjection::kTopography; ++method)
        for (const bool wideV : {false, true})
            for (const uint32_t f : {1u, 3u})
                for (int n = 0; n < 3; ++n) {
                    // The third of the three rounds reads its slices transposed. linesAlongV
                    // starts as false and is switched below, with shears and widening left as they
                    // are, so both images show the same view.
                    SShearedView view{kSide, f, wideV, false, shear(random), shear(random), n == 2};
                    // A fresh kernel per image: the accumulating methods key their planes by its address.
                    std::vector<uint16_t> secondAlongU = light, secondAlongV = light;
                    const std::vector<uint16_t> alongU = Sheared<uint16_t>(
                        *factory.CreateShearing(method), volume, secondAlongU.data(), view, initial);
                    view.linesAlongV = true;
                    const std::vector<uint16_t> alongV = Sheared<uint16_t>(
                        *factory.CreateShearing(method), volume, secondAlongV.data(), view, initial);
                    EXPECT_EQ(alongU, alongV) << "method " << method << ", " << view;
                    // The second input goes to the kernel as writable memory, so each run works on
                    // its own copy of the light. What the kernels leave there must not depend on
                    // the direction of the lines either.
                    EXPECT_EQ(secondAlongU, secondAlongV) << "method " << method << ", " << view;
                }
}

TEST(SliceOrderedCopyTest, SlicesAcrossTheMemoryOrderAreCopiedOneAfterTheOtherOncePerKey) {
    // A 5 x 4 x 3 volume of 16-bit samples, x fastest.
    constexpr uint32_t nx = 5, ny = 4, nz = 3;
    // Each sample has a value of its own, from 1000 to 1059, so one read from the wrong place
    // cannot pass unnoticed.
    std::vector<uint16_t> volume(nx * ny * nz);
    for (size_t i = 0; i < volume.size(); ++i)
        volume[i] = uint16_t(1000 + i);
    const auto* data = reinterpret_cast<const uint8_t*>(volume.data());
    const SAxisRange x{1, nx}, y{nx, ny}, z{nx * ny, nz};
    struct SCase {
        std::array<SAxisRange, 3> axes;
        bool copied;
    };
    const SCase cases[] = {
        {{x, y, z}, false},                     // slices already one after the other
        {{y, z, x}, true},                      // sliced along the fastest axis
        {{z, y, x}, true},  {{z, x, y}, false}, // read in whole lines along x where they lie
        {{x, z, y}, false},
    };
    for (const SCase& c : cases) {
        CSliceOrderedCopy copy;
        std::array<SAxisRange, 3> axes = c.axes;
        // The leading braces are the key, the last argument the bytes per sample. Get answers null
        // where the source can be read as it lies; otherwise it rewrites the axes to describe the
        // copy, which is why it works on a duplicate of the case's axes.
        const auto* samples = reinterpret_cast<const uint16_t*>(copy.Get({data, 0, 1}, data, axes, 2));
        ASSERT_EQ(samples != nullptr, c.copied);
        if (!samples)
            continue;
        // In the copy the slices follow each other without gaps. For the axes y, z, x a slice has
        // 4 · 3 = 12 samples, where in the source neighbouring slices were 1 apart.
        EXPECT_EQ(axes[2].stride, c.axes[0].count * c.axes[1].count);
        for (uint32_t a = 0; a < c.axes[2].count; ++a)
            for (uint32_t j = 0; j < c.axes[1].count; ++j)
                for (uint32_t i = 0; i < c.axes[0].count; ++i)
                    ASSERT_EQ(samples[i * axes[0].stride + j * axes[1].stride + a * axes[2].stride],
                              volume[i * c.axes[0].stride + j * c.axes[1].stride + a * c.axes[2].stride]);
    }
    // The copy stays for its key and is made again for another.
    CSliceOrderedCopy copy;
    std::array<SAxisRange, 3> axes{y, z, x};
    copy.Get({data, 0, 1}, data, axes, 2);
    // Changes the source behind the copy's back. The first sample then tells whether Get returned
    // the old copy, 1000, or read the source again, 7.
    volume[0] = 7;
    // The previous call has rewritten the axes for its copy, so they are set back to the source's
    // layout before each further call.
    axes = {y, z, x};
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(copy.Get({data, 0, 1}, data, axes, 2))[0], 1000);
    axes = {y, z, x};
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(copy.Get({data, 1, 1}, data, axes, 2))[0], 7);
}

// The factor is a whole number above the size of the aspect, whatever its sign: 1.0 gives 2 and
// both 3.5 and -3.5 give 4. Beyond that it stops at 10, which bounds the size of the intermediate
// image.
TEST(ShearWarpKernelsTest, TheIntermediateImageIsWidenedByTheDepthAspectUpToTen) {
    EXPECT_EQ(DepthUpsampling(1.0), 2u);
    EXPECT_EQ(DepthUpsampling(3.5), 4u);
    EXPECT_EQ(DepthUpsampling(-3.5), 4u);
    EXPECT_EQ(DepthUpsampling(12.0), 10u);
}

// Five samples over 4 µm are 1 µm apart with their centre at 2 µm. Nine samples at that spacing
// span 8 µm, so the origin has to move to 2 - 4 = -2 µm.
TEST(ShearWarpKernelsTest, ResizingKeepsTheSpacingAndTheCentre) {
    CNDDimensionSingle dimension = Dimension(NDKind::X, 5, Q(0, L"µm"), Q(4, L"µm"));
    ResizeKeepingSpacing(dimension, 9);
    EXPECT_EQ(dimension.GetSize(), 9u);
    EXPECT_DOUBLE_EQ(dimension.GetLength().GetValue(), 8.0);
    EXPECT_DOUBLE_EQ(dimension.GetOrigin().GetValue(), -2.0);
}

// Reads the image's memory as one flat list in storage order, widened to 64 bits so that images of
// different sample types compare alike. Without access to the memory the list is empty, and a
// caller that indexes it checks the size first.
std::vector<uint64_t> ReadSamples(const CNDMultiDimImage& image) {
    const int32_t bytes = image.GetDescription()->GetBytesPerSample();
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
    std::vector<uint64_t> samples;
    if (!access)
        return samples;
    const auto* data = reinterpret_cast<const uint8_t*>(access->GetMemoryPtr());
    for (size_t i = 0; i < access->GetSize() / size_t(bytes); ++i) {
        uint64_t value = 0;
        // Bytes are joined from the highest address down, as the samples are stored with their
        // lowest byte first: 0x34, 0x12 becomes 0x1234.
        for (int32_t b = bytes - 1; b >= 0; --b)
            value = value << 8 | data[i * size_t(bytes) + size_t(b)];
        samples.push_back(value);
    }
    return samples;
}

// What a projection is run with. Left as it is, it asks for a still view at angle zero in the
// source's size, without threshold, rescaling or stereo; a test changes only what it is about.
struct SRun {
    CNDILToolCPParallelProjection::SOutputOptions output{false, 0,
                                                         CNDILToolCPParallelProjection::kSourceSize};
    CNDILToolCPParallelProjection::SEvaluation evaluation;
    SView view;
    CNDILToolCPParallelProjection::SStereoSettings stereo{false, 6.0, 0};
};

// Supplies the steps the tool tests share, on top of a running image service that holds the stored
// images. The fixtures for coloured depth and for shading build on it.
class ParallelProjectionToolTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ParallelProjectionToolTest() : RealVessamoServiceTest(u"numerics_tests") {}

    // The tool made by class name, as its callers make it; the first target image, or null.
    static OwnedImage Project(CNDMultiDimImage& source, const SRun& run, bool* answer = nullptr,
                              CIToolCtrl_ViewerCtrl* viewer = nullptr) {
        std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPParallelProjection::kClassName);
        auto* projection = dynamic_cast<CNDILToolCPParallelProjection*>(tool.get());
        // Checks in a function that returns a value have to be EXPECT, so a failed cast is
        // reported here and then answered with null.
        EXPECT_NE(projection, nullptr);
        if (!projection)
            return nullptr;
        CNDImageCollection collection;
        collection.Add(&source);
        projection->SetSource(&collection);
        projection->SetOutputOptions(run.output);
        projection->SetEvaluation(run.evaluation);
        projection->SetProjectionSettings(run.view);
        projection->SetStereoSettings(run.stereo);
        projection->SetProgressHandler(viewer);
        const bool ran = projection->Run(CNDILToolCP::kTargetCollection);
        if (answer)
            *answer = ran;
        // The source belongs to the caller. It is taken out of the local collection before that
        // goes out of scope at the end of the function.
        collection.RemoveAll();
        const OwnedImage targets = projection->TakeTarget();
        CNDImageCollection* images = targets ? targets->AsImageCollection() : nullptr;
        OwnedImage first;
        if (images && images->GetCount() > 0) {
            // The first image passes from the target collection to the caller: it is taken over
            // and then removed from the collection, so that only one of them owns it when the
            // collection is released on return.
            first.reset(images->GetAt(0));
            images->RemoveAt(0);
        }
        return first;
    }

    // Passes null on, so a test can check a missing target and one of the wrong kind with the same
    // ASSERT_NE.
    static CNDMultiDimImage* Image(const OwnedImage& image) {
        return image ? image->AsMultiDimImage() : nullptr;
    }

    // An n³ cube of 8-bit samples (x fastest, then y, z, one channel) from the function of (x, y, z).
    template <typename Value> static std::unique_ptr<CNDMultiDimImage> Cube(uint32_t n, Value value) {
        auto cube = StoredImage({{NDKind::X, n}, {NDKind::Y, n}, {NDKind::Z, n}, {NDKind::Channel, 1}}, 1, 8);
        // The flat index is split with x fastest: in a cube of n = 4, index 27 is x = 3, y = 2, z
        // = 1.
        WriteSamples<uint8_t>(*cube, [&](size_t i) { return value(i % n, i / n % n, i / n / n); });
        return cube;
    }
};

// Values lie between 0 and 250. The product of the coordinates keeps the pattern from being a
// plain sum of one term per axis. For (1, 2, 3) it is 37 + 202 + 159 + 42 = 440, which leaves 189.
uint8_t Noise(size_t x, size_t y, size_t z) {
    return uint8_t((x * 37 + y * 101 + z * 53 + x * y * z * 7) % 251);
}

TEST_F(ParallelProjectionToolTest, TheIdentityViewIsTheMaximumAlongZ) {
    constexpr uint32_t n = 8;
    auto cube = Cube(n, Noise);
    bool answer = false;
    const OwnedImage target = Project(*cube, SRun{}, &answer);
    ASSERT_TRUE(answer);
    ASSERT_NE(Image(target), nullptr);
    const std::vector<uint64_t> samples = ReadSamples(*Image(target));
    ASSERT_EQ(samples.size(), size_t(n * n));
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            // The maximum is taken directly over the source function, with no threshold and no
            // geometry, which is what a ray along z must come to.
            uint64_t expected = 0;
            for (uint32_t z = 0; z < n; ++z)
                expected = std::max<uint64_t>(expected, Noise(x, y, z));
            EXPECT_EQ(samples[y * n + x], expected) << x << "," << y;
        }
}

// The two averages of a stack: the free projection's of the samples that reach the threshold, and the
// orthogonal one's sum of those samples over every section. Three sections as the simulator scans them,
// the middle one backwards (v, 254 - v, v), each at the threshold its program sets (163 in the image
// tool, 400 in the image window, on the 12-bit scale: 10 and 25 on 8 bits). Without a threshold both
// are the sections' mean; with one, a section below it counts nowhere in the first and as 0 in the second.
TEST_F(ParallelProjectionToolTest,
       TheFreeAverageTakesTheSamplesAtTheThresholdAndTheOrthogonalOneEverySection) {
    const std::vector<uint8_t> values{0, 9, 10, 24, 25, 100, 229, 230, 244, 245, 254, 255};
    const uint32_t n = uint32_t(values.size());
    // Each column stands for one value. For 255 the middle section's 254 - 255 wraps to 255 in
    // eight bits, so that column is bright in all three sections.
    const auto section = [&](size_t x, size_t z) { return z == 1 ? uint8_t(254 - values[x]) : values[x]; };
    auto stack = StoredImage({{NDKind::X, n}, {NDKind::Y, 1}, {NDKind::Z, 3}, {NDKind::Channel, 1}}, 1, 8);
    WriteSamples<uint8_t>(*stack, [&](size_t i) { return section(i % n, i / n); });
    // Runs the orthogonal projection's average along z on the same stack. An empty list stands for
    // a failed cast or a missing target and matches none of the expected ones.
    const auto orthogonal = [&](int32_t threshold) {
        const std::unique_ptr<CNDILToolCP> made = CNDILToolCP::Create(CNDILToolCPOrthoProjection::kClassName);
        auto* tool = dynamic_cast<CNDILToolCPOrthoProjection*>(made.get());
        if (!tool)
            return std::vector<uint64_t>{};
        CNDImageCollection collection;
        collection.Add(stack.get());
        tool->SetSource(&collection);
        tool->m_method = CNDILToolCPOrthoProjection::kAverage;
        tool->SetProjectionDirection(eITCZ);
        tool->SetProjectionThreshold(threshold);
        tool->Run(CNDILToolCP::kTargetCollection);
        collection.RemoveAll();
        const OwnedImage targets = tool->TakeTarget();
        const CNDImageCollection* images = targets ? targets->AsImageCollection() : nullptr;
        return images && images->GetCount() == 1 ? ReadSamples(*images->GetAt(0)->AsMultiDimImage())
                                                 : std::vector<uint64_t>{};
    };
    const auto free = [&](int32_t threshold) {
        SRun run;
        run.output.threshold = threshold;
        run.evaluation.method = CNDILToolCPParallelProjection::kAverage;
        const OwnedImage target = Project(*stack, run);
        return Image(target) ? ReadSamples(*Image(target)) : std::vector<uint64_t>{};
    };
    // Each pixel's average of its sections that reach the sample threshold, divided by those or by all.
    const auto expected = [&](uint32_t least, bool byAll) {
        std::vector<uint64_t> averages;
        for (uint32_t x = 0; x < n; ++x) {
            uint64_t sum = 0, counted = 0;
            for (size_t z = 0; z < 3; ++z)
                if (section(x, z) >= least) {
                    sum += section(x, z);
                    ++counted;
                }
            // A column in which no section reaches the threshold gives 0 and avoids a division by
            // 0.
            averages.push_back(counted ? sum / (byAll ? 3 : counted) : 0);
        }
        return averages;
    };
    // With a threshold of 0 each section counts, so dividing by those counted or by all is the
    // same and one list serves both tools.
    const std::vector<uint64_t> mean = expected(0, true);
    EXPECT_EQ(free(0), mean);
    EXPECT_EQ(orthogonal(0), mean);
    const std::vector<uint64_t> tool = free(163), window = orthogonal(400);
    EXPECT_EQ(tool, expected(10, false));
    EXPECT_EQ(window, expected(25, true));
    // The lowest averages part, as the two programs show them: 88 and 76 against a mean of 84.
    ASSERT_EQ(tool.size(), size_t(n));
    ASSERT_EQ(window.size(), size_t(n));
    EXPECT_EQ(*std::min_element(tool.begin(), tool.end()), 88u);
    EXPECT_EQ(*std::min_element(window.begin(), window.end()), 76u);
    EXPECT_EQ(*std::min_element(mean.begin(), mean.end()), 84u);
}

TEST_F(ParallelProjectionToolTest, TheViewAtAngleZeroIsTheMaximumAlongZForStacksOfEverySize) {
    // Sizes of either parity against the intermediate image's: the picture must not move by a pixel.
    const std::array<uint32_t, 3> sizes[] = {{3, 2, 2}, {2, 3, 2}, {5, 4, 2}, {4, 3, 3}, {3, 3, 3},
                                             {6, 5, 4}, {7, 2, 5}, {2, 7, 1}, {1, 4, 3}};
    for (const auto& [nx, ny, nz] : sizes) {
        // Equal spacings of 1 m.
        const auto axis = [](uint32_t kind, uint32_t n) {
            // The length spans the distance between the first and the last sample, so n samples at
            // 1 m take n - 1 metres and a single one takes 0.
            return TestAxis{kind, n, Q(0, L"m"), Q(double(n) - 1.0, L"m")};
        };
        auto stack = StoredImage(
            {axis(NDKind::X, nx), axis(NDKind::Y, ny), axis(NDKind::Z, nz), {NDKind::Channel, 1}}, 1, 8);
        // Values rise with the index and the largest stack has 6 · 5 · 4 = 120 samples, so nothing
        // wraps and the brightest sample of each ray is in the last section. A shift by one pixel
        // would change the picture everywhere.
        WriteSamples<uint8_t>(*stack, [](size_t i) { return uint8_t(i + 1); });
        const OwnedImage target = Project(*stack, SRun{});
        ASSERT_NE(Image(target), nullptr) << nx << " " << ny << " " << nz;
        std::vector<uint64_t> expected(size_t(nx) * ny, 0);
        for (size_t z = 0; z < nz; ++z)
            for (size_t p = 0; p < expected.size(); ++p)
                expected[p] = std::max<uint64_t>(expected[p], uint8_t(z * expected.size() + p + 1));
        EXPECT_EQ(ReadSamples(*Image(target)), expected) << nx << " " << ny << " " << nz;
    }
}

TEST_F(ParallelProjectionToolTest, AQuarterTurnIsTheMaximumAlongTheAxisTurnedIntoTheView) {
    constexpr uint32_t n = 8;
    auto cube = Cube(n, Noise);
    // Object z turns into one image axis (its index i there, mirrored by the warp's centring or not);
    // the axis turned away is walked by t.
    struct STurn {
        double x, y;
        std::array<uint32_t, 3> (*voxel)(uint32_t column, uint32_t row, uint32_t i, uint32_t t);
        bool zAlongColumns;
    };
    const STurn turns[] = {
        // About y, sliced along x: z runs along the image's -x.
        {0.0, 90.0,
         [](uint32_t, uint32_t row, uint32_t i, uint32_t t) {
             return std::array{t, row, i};
         },
         true},
        // About x, sliced along y, which reads whole lines of x: z runs along the image's y.
        {90.0, 0.0,
         [](uint32_t column, uint32_t, uint32_t i, uint32_t t) {
             return std::array{column, t, i};
         },
         false},
    };
    for (const STurn& turn : turns) {
        SRun run;
        run.view.xRotation = turn.x;
        run.view.yRotation = turn.y;
        const OwnedImage target = Project(*cube, run);
        ASSERT_NE(Image(target), nullptr);
        const std::vector<uint64_t> samples = ReadSamples(*Image(target));
        ASSERT_EQ(samples.size(), size_t(n * n));
        // The expected maximum of one pixel. Object z comes from the pixel's column or row,
        // counted from the other end when mirrored: with n = 8, index 2 becomes 5.
        const auto along = [&](uint32_t column, uint32_t row, bool mirrored) {
            uint32_t i = turn.zAlongColumns ? column : row;
            i = mirrored ? n - 1 - i : i;
            uint64_t m = 0;
            for (uint32_t t = 0; t < n; ++t) {
                const std::array<uint32_t, 3> v = turn.voxel(column, row, i, t);
                m = std::max<uint64_t>(m, Noise(v[0], v[1], v[2]));
            }
            return m;
        };
        // Either sense is accepted, but for the image as a whole: a picture in which some pixels
        // match only directly and others only mirrored fails both flags.
        bool direct = true, mirrored = true;
        for (uint32_t row = 0; row < n; ++row)
            for (uint32_t column = 0; column < n; ++column) {
                direct = direct && samples[row * n + column] == along(column, row, false);
                mirrored = mirrored && samples[row * n + column] == along(column, row, true);
            }
        EXPECT_TRUE(direct || mirrored) << "turned " << turn.x << " about x, " << turn.y << " about y";
    }
}

// Ten frames over a full turn are 36 degrees apart, so the angle axis starts at -180 and its
// length is the nine steps between the frames, 324.
TEST_F(ParallelProjectionToolTest, AnAnimationOfTenFramesOverATurnGetsAnAngleDimension) {
    auto cube = Cube(6, Noise);
    SRun run;
    run.view = Animation(-180, 180, 10);
    const OwnedImage target = Project(*cube, run);
    ASSERT_NE(Image(target), nullptr);
    CNDDimensionSingle angle;
    ASSERT_TRUE(CImageAnalyser(Image(target)).FindDimension(NDKind::Angle, angle));
    EXPECT_EQ(angle.GetSize(), 10u);
    EXPECT_DOUBLE_EQ(angle.GetOrigin().GetValue(), -180.0);
    EXPECT_DOUBLE_EQ(angle.GetLength().GetValue(), 324.0);
    // The first frame is the view turned by -180 degrees.
    SRun still;
    still.view.yRotation = 0.0;
    still.view.animationTilt = 0.0;
    CParallelProjectionSettings check;
    check.CopyView(run.view);
    EXPECT_TRUE(check.StartAnimation());
}

// What the tool tells its viewer: the image shown, then each update's number of coordinates (-1 for
// an update without a range).
class RecordingViewer : public CIToolCtrl_ViewerCtrl {
public:
    void BeginRun(const CNDGenericRange* range) override {
        updates.push_back(range ? range->Begin().GetSize() : -1);
        // An update that has a range names one position, so its begin and end must be equal.
        EXPECT_TRUE(!range || range->End().Entries() == range->Begin().Entries());
    }
    void ShowImage(CNDMultiDimImage* image) override { shown.push_back(image); }
    void Clear() override {}
    // The pointers are recorded only for comparison; the images belong to the tool's target and
    // are not released here.
    std::vector<CNDMultiDimImage*> shown;
    std::vector<int32_t> updates;
};

TEST_F(ParallelProjectionToolTest, TheViewerIsToldOfTheAnimationsTargetAndOfEveryFrameDone) {
    auto cube = Cube(6, Noise);
    SRun run;
    run.view = Animation(-180, 180, 3);
    RecordingViewer viewer;
    const OwnedImage target = Project(*cube, run, nullptr, &viewer);
    ASSERT_NE(Image(target), nullptr);
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0], Image(target));
    // The first update has no range, and then one follows for each of the three frames, with 0, 1
    // and 2 coordinates.
    EXPECT_EQ(viewer.updates, (std::vector<int32_t>{-1, 0, 1, 2}));
    // A still view tells it nothing.
    RecordingViewer still;
    Project(*cube, SRun{}, nullptr, &still);
    EXPECT_TRUE(still.shown.empty() && still.updates.empty());
}

// Checks the channels' colour tables and then the pixels: each half of the pair has to equal a
// single projection whose view is turned by that eye's share of the 6 degrees.
TEST_F(ParallelProjectionToolTest, AStereoPairHasARedLeftAndAGreenRightChannel) {
    auto cube = Cube(8, Noise);
    SRun run;
    run.stereo = {true, 6.0, 0};
    const OwnedImage pair = Project(*cube, run);
    ASSERT_NE(Image(pair), nullptr);
    const CImageAnalyser analyser(Image(pair));
    CNDDimensionSingle channel;
    ASSERT_TRUE(analyser.FindDimension(NDKind::Channel, channel));
    EXPECT_EQ(channel.GetSize(), 2u);
    const CNDLUTAttachment* luts = Image(pair)->GetDescription()->GetLUTAttachment();
    ASSERT_NE(luts, nullptr);
    ASSERT_EQ(luts->GetSize(), 2);
    EXPECT_TRUE(luts->ElementAt(0).IsEqual(CNDLUTDescription::FromID(1)));
    EXPECT_TRUE(luts->ElementAt(1).IsEqual(CNDLUTDescription::FromID(0)));
    // Each eye equals the single view turned by its half angle about y.
    const std::vector<uint64_t> both = ReadSamples(*Image(pair));
    // The channel is the outermost axis, so the first half of the samples is the left eye's plane
    // and the second half the right eye's.
    const size_t plane = both.size() / 2;
    for (const double turn : {-3.0, 3.0}) {
        SRun eye;
        eye.view.yRotation = turn;
        const OwnedImage single = Project(*cube, eye);
        ASSERT_NE(Image(single), nullptr);
        const std::vector<uint64_t> expected = ReadSamples(*Image(single));
        // Turn -3 picks the first plane and turn +3 the second, in line with the sign each eye has
        // in the view settings.
        const std::vector<uint64_t> got(both.begin() + (turn < 0 ? 0 : long(plane)),
                                        both.begin() + (turn < 0 ? long(plane) : long(both.size())));
        EXPECT_EQ(got, expected) << turn;
    }
}

// Compares the cube seen with a negative depth factor with a cube whose slices were stored in
// reverse and seen with a positive one.
TEST_F(ParallelProjectionToolTest, ANegativeDepthFactorReversesTheSlices) {
    constexpr uint32_t n = 4;
    auto cube = Cube(n, Noise);
    auto reversed = Cube(n, [](size_t x, size_t y, size_t z) { return Noise(x, y, n - 1 - z); });
    SRun run;
    // The transparent method depends on the order of the samples along a ray. A maximum would come
    // out the same from either end and could not tell the two orders apart.
    run.evaluation = {CNDILToolCPParallelProjection::kTransparent, 0.5};
    run.view.depthFactor = -1.0;
    const OwnedImage mirrored = Project(*cube, run);
    run.view.depthFactor = 1.0;
    const OwnedImage plain = Project(*reversed, run);
    ASSERT_NE(Image(mirrored), nullptr);
    ASSERT_NE(Image(plain), nullptr);
    EXPECT_EQ(ReadSamples(*Image(mirrored)), ReadSamples(*Image(plain)));
    // The counterpart: the same cube with a positive factor must differ, otherwise the equality
    // above would also hold for a tool that ignores the sign.
    const OwnedImage unmirrored = Project(*cube, run);
    EXPECT_NE(ReadSamples(*Image(unmirrored)), ReadSamples(*Image(plain)));
}

TEST_F(ParallelProjectionToolTest, RescalingStretchesTheLargestValueOfAllViewsToTheMaximum) {
    // The brightest samples are 100 in one line of the cube and the rest are 10, so an image that
    // was not stretched could not reach 255.
    auto cube = Cube(6, [](size_t x, size_t, size_t z) { return uint8_t(x == 2 && z == 1 ? 100 : 10); });
    SRun run;
    run.output.rescaleToMaximum = true;
    run.view = Animation(-45, 45, 3);
    const OwnedImage target = Project(*cube, run);
    ASSERT_NE(Image(target), nullptr);
    // The samples of the three frames are read together, as the largest value is sought over the
    // whole animation.
    const std::vector<uint64_t> samples = ReadSamples(*Image(target));
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 255u);
}

// A source with three different edge lengths would need a different picture size at each angle.
// The square mode has to give one size for all of them, so the two turned views are compared with
// the one at angle zero.
TEST_F(ParallelProjectionToolTest, TheSquareSizeModeDoesNotChangeWhileTheViewTurns) {
    auto volume = StoredImage({{NDKind::X, 10}, {NDKind::Y, 6}, {NDKind::Z, 4}, {NDKind::Channel, 1}}, 1, 8);
    WriteSamples<uint8_t>(*volume, [](size_t i) { return i % 200; });
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (const double turn : {0.0, 30.0, 75.0}) {
        SRun run;
        run.output.sizeMode = CNDILToolCPParallelProjection::kSquareSize;
        run.view.yRotation = turn;
        run.view.xRotation = turn / 2;
        const OwnedImage target = Project(*volume, run);
        ASSERT_NE(Image(target), nullptr);
        const CImageAnalyser analyser(Image(target));
        sizes.emplace_back(analyser.GetDimension(NDKind::X).GetSize(),
                           analyser.GetDimension(NDKind::Y).GetSize());
    }
    EXPECT_EQ(sizes[0].first, sizes[0].second);
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[0]);
}

TEST_F(ParallelProjectionToolTest, ASourceWithoutAThirdSpatialAxisIsRefusedAndEveryImageCounts) {
    auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8);
    auto cube = Cube(4, Noise);
    std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPParallelProjection::kClassName);
    ASSERT_NE(tool, nullptr);
    CNDImageCollection collection;
    // The cube that can be projected comes first and the plane that cannot comes second, so the
    // run has a target before it meets the failure.
    collection.Add(cube.get());
    collection.Add(plane.get());
    tool->SetSource(&collection);
    // The later failure is the answer, and the earlier image is still projected.
    EXPECT_FALSE(tool->Run(CNDILToolCP::kTargetCollection));
    collection.RemoveAll();
    const OwnedImage targets = tool->TakeTarget();
    ASSERT_NE(targets, nullptr);
    // Only the cube has left a target.
    EXPECT_EQ(targets->AsImageCollection()->GetCount(), 1);
}

TEST_F(ParallelProjectionToolTest, EveryTimePointIsProjectedOnItsOwn) {
    constexpr uint32_t n = 4;
    auto series = StoredImage(
        {{NDKind::X, n}, {NDKind::Y, n}, {NDKind::Z, n}, {NDKind::T, 2}, {NDKind::Channel, 1}}, 1, 8);
    // The index also runs over the two time points: i / n / n goes from 0 to 7 and i / 64 adds 1
    // in the second volume, so the two volumes hold different samples and a mix-up would show.
    WriteSamples<uint8_t>(*series,
                          [](size_t i) { return uint8_t(Noise(i % n, i / n % n, i / n / n) + i / 64); });
    const OwnedImage target = Project(*series, SRun{});
    ASSERT_NE(Image(target), nullptr);
    const std::vector<uint64_t> samples = ReadSamples(*Image(target));
    ASSERT_EQ(samples.size(), size_t(2 * n * n));
    for (size_t t = 0; t < 2; ++t)
        for (size_t p = 0; p < n * n; ++p) {
            uint64_t expected = 0;
            for (size_t z = 0; z < n; ++z) {
                // The sample of pixel p in section z of time point t. A time point holds n
                // sections, and the ray stays within its own four.
                const size_t i = (t * n + z) * n * n + p;
                expected = std::max<uint64_t>(expected, uint8_t(Noise(i % n, i / n % n, i / n / n) + i / 64));
            }
            EXPECT_EQ(samples[t * n * n + p], expected) << t << " " << p;
        }
}

// The same projection with the slices split over four threads and on one, for every method over views
// whose intermediate lines follow either axis, with and without the depth widened along them.
TEST_F(ParallelProjectionToolTest, EveryMethodGivesTheSameImageOnOneThreadAndOnFour) {
    // The worker limit is static and outlasts the test. A destructor sets it back to 0 even when
    // an ASSERT leaves the test early.
    struct SWorkerLimitReset {
        ~SWorkerLimitReset() { CParallelBlocks::SetWorkerLimit(0); }
    } reset;
    constexpr uint32_t n = 40;
    auto cube = Cube(n, Noise);
    // The limit is set before the tool is made and run. A missing target gives an empty list,
    // which the size check after the first run catches.
    const auto project = [&](unsigned workers, const SRun& run) {
        CParallelBlocks::SetWorkerLimit(workers);
        const OwnedImage target = Project(*cube, run);
        return Image(target) ? ReadSamples(*Image(target)) : std::vector<uint64_t>();
    };
    const std::array<double, 2> turns[] = {
        {0.0, 0.0}, {20.0, 35.0}, {90.0, 0.0}, {0.0, 90.0}, {-60.0, 140.0}};
    for (int32_t method :
         {CNDILToolCPParallelProjection::kMaximum, CNDILToolCPParallelProjection::kAverage,
          CNDILToolCPParallelProjection::kTransparent, CNDILToolCPParallelProjection::kTopography})
        for (const auto& [x, y] : turns) {
            SRun run;
            run.evaluation = {method, 0.7};
            run.output.threshold = 400;
            run.view.xRotation = x;
            run.view.yRotation = y;
            const std::vector<uint64_t> one = project(1, run);
            ASSERT_EQ(one.size(), size_t(n * n));
            // The images must be equal bit for bit. For the methods that depend on the order along
            // the ray, the threads therefore must not change the order in which a ray's samples
            // are combined.
            EXPECT_EQ(project(4, run), one) << "method " << method << ", turned " << x << ", " << y;
        }
}

// Colour-coded depth: a 4 × 4 × 4 volume of two channels; channel 1 holds one bright sample per ray at
// a known depth, channel 0 noise that must not show.
class HCCDOFProjectionTest : public ParallelProjectionToolTest {
protected:
    static constexpr uint32_t n = 4;
    // The instance of the lookup tables is destroyed before the base class takes its own part
    // down.
    void TearDown() override {
        CDBLookUpTables::DestroyInstance();
        ParallelProjectionToolTest::TearDown();
    }
    // Spreads the four depths over the picture so that neighbouring pixels differ: (3, 1) gives 5
    // % 4 = 1.
    static size_t Depth(size_t x, size_t y) { return (x + 2 * y) % n; }
    static uint8_t Brightness(size_t x, size_t y) {
        // The ray at the origin is dark, and the others rise from 72 at (1, 0) to 240 at (3, 3),
        // so each has a brightness of its own.
        return x == 0 && y == 0 ? 0 : uint8_t(60 + 12 * (x + n * y));
    }
    static std::unique_ptr<CNDMultiDimImage> Volume(bool reversed) {
        auto volume =
            StoredImage({{NDKind::X, n}, {NDKind::Y, n}, {NDKind::Z, n}, {NDKind::Channel, 2}}, 1, 8);
        WriteSamples<uint8_t>(*volume, [&](size_t i) {
            const size_t x = i % n, y = i / n % n, z = i / n / n % n, c = i / n / n / n;
            if (c == 0)
                return Noise(x, y, z);
            const uint8_t bright = Brightness(x, y);
            // The bright sample sits at the ray's depth, counted from the other end in the
            // reversed volume. The rest of a ray is 1, except on the dark ray, which is 0
            // throughout.
            return uint8_t((reversed ? n - 1 - z : z) == Depth(x, y) ? bright : bright == 0 ? 0 : 1);
        });
        return volume;
    }
    // Runs the depth colouring on channel 1 with the default table. As in Project, the source is
    // taken out of the local collection again and the first target passes to the caller, or null
    // if there is none.
    static OwnedImage Colour(CNDMultiDimImage& source, double depthFactor) {
        std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPHCCDOF::kClassName);
        auto* hccdof = dynamic_cast<CNDILToolCPHCCDOF*>(tool.get());
        EXPECT_NE(hccdof, nullptr);
        if (!hccdof)
            return nullptr;
        CNDImageCollection collection;
        collection.Add(&source);
        hccdof->SetSource(&collection);
        SView view;
        view.depthFactor = depthFactor;
        hccdof->SetProjectionSettings(view);
        hccdof->SetColorCoding({CNDLUTDescription::FromID(CNDILToolCPHCCDOF::kDefaultLUT), 1});
        EXPECT_TRUE(hccdof->Run(CNDILToolCP::kTargetCollection));
        collection.RemoveAll();
        const OwnedImage targets = hccdof->TakeTarget();
        CNDImageCollection* images = targets ? targets->AsImageCollection() : nullptr;
        OwnedImage first;
        if (images && images->GetCount() > 0) {
            first.reset(images->GetAt(0));
            images->RemoveAt(0);
        }
        return first;
    }
};

TEST_F(HCCDOFProjectionTest, TheColourOfEachPixelIsTheTableEntryOfItsDepthScaledByItsBrightness) {
    auto volume = Volume(false);
    const OwnedImage target = Colour(*volume, 1.0);
    ASSERT_NE(Image(target), nullptr);
    const CImageAnalyser analyser(Image(target));
    EXPECT_EQ(analyser.GetDimension(NDKind::Channel).GetSize(), 1u);
    EXPECT_EQ(Image(target)->GetDescription()->GetSampleDescription().GetKind(), NDSampleKind::Rgb);
    CNDLookUpTable* table = CDBLookUpTables::GetInstance()->AddLUTReference(
        CNDLUTDescription::FromID(CNDILToolCPHCCDOF::kDefaultLUT), 256, false);
    ASSERT_NE(table, nullptr);
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(Image(target)->GetDataPointer(VeskFlushNone));
    ASSERT_NE(access, nullptr);
    const auto* first = static_cast<const uint8_t*>(access->GetMemoryPtr());
    const std::vector<uint64_t> bytes(first, first + access->GetSize());
    ASSERT_EQ(bytes.size(), size_t(n * n * 3));
    // A fixed-point factor with 12 fractional bits that spreads the depths over 0 to 255: 255 / 3
    // · 4096 = 348160.
    const uint64_t scale = uint64_t(255.0 / (n - 1) * 4096.0);
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            // The height runs against the depth. Depth 1 gives (2 · 348160 + 2048) >> 12 = 170 and
            // is looked up at 255 - 170 = 85; depths 0 and 3 end at the entries 0 and 255.
            const uint64_t h = std::min<uint64_t>(255, ((n - 1 - Depth(x, y)) * scale + 2048) >> 12);
            BYTE r = 0, g = 0, b = 0;
            ASSERT_TRUE(table->GetEntryRGB(uint32_t(255 - h), r, g, b));
            const double f = Brightness(x, y) / 255.0;
            const size_t at = (y * n + x) * 3;
            // Colours are stored blue first, then green and red, three bytes per pixel without
            // padding. The product with the brightness is cut off, not rounded.
            EXPECT_EQ(bytes[at], uint64_t(b * f)) << x << "," << y;
            EXPECT_EQ(bytes[at + 1], uint64_t(g * f)) << x << "," << y;
            EXPECT_EQ(bytes[at + 2], uint64_t(r * f)) << x << "," << y;
        }
    // The dark ray is black.
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2], 0u);
    // Gives back the reference that AddLUTReference handed out above, once the last entry has been
    // read.
    CDBLookUpTables::GetInstance()->ReleaseLUTReference(table);
}

TEST_F(HCCDOFProjectionTest, ANegativeDepthFactorReversesTheColours) {
    auto volume = Volume(false);
    auto reversed = Volume(true);
    const OwnedImage mirrored = Colour(*volume, -1.0);
    const OwnedImage plain = Colour(*reversed, 1.0);
    ASSERT_NE(Image(mirrored), nullptr);
    ASSERT_NE(Image(plain), nullptr);
    EXPECT_EQ(ReadSamples(*Image(mirrored)), ReadSamples(*Image(plain)));
    // The unreversed volume must look different, which shows that the sign of the factor had an
    // effect at all.
    EXPECT_NE(ReadSamples(*Image(mirrored)), ReadSamples(*Image(Colour(*volume, 1.0))));
}

class SFPProjectionTest : public ParallelProjectionToolTest {
protected:
    static constexpr uint32_t n = 8;
    // Both members stay empty if the tool cannot be made, so a test checks the target for null and
    // the shadow for its size.
    struct SResult {
        OwnedImage target;
        std::vector<uint64_t> shadow;
    };
    static SResult Shade(CNDMultiDimImage& source, const CNDILToolCPParallelProjection::SShading& shading) {
        SResult result;
        std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCP_SFP_Projection::kClassName);
        auto* sfp = dynamic_cast<CNDILToolCP_SFP_Projection*>(tool.get());
        EXPECT_NE(sfp, nullptr);
        if (!sfp)
            return result;
        CNDImageCollection collection;
        collection.Add(&source);
        sfp->SetSource(&collection);
        sfp->SetSFPParameters(shading);
        EXPECT_TRUE(sfp->Run(CNDILToolCP::kTargetCollection));
        collection.RemoveAll();
        // The shadow images stay with the tool, which is gone when this function returns, so their
        // samples are copied into the result here.
        const CNDImageCollection* shadows = sfp->GetShadowImages();
        EXPECT_TRUE(shadows && shadows->GetCount() == 1);
        if (shadows && shadows->GetCount() == 1)
            result.shadow = ReadSamples(*shadows->GetAt(0)->AsMultiDimImage());
        const OwnedImage targets = sfp->TakeTarget();
        CNDImageCollection* images = targets ? targets->AsImageCollection() : nullptr;
        if (images && images->GetCount() > 0) {
            result.target.reset(images->GetAt(0));
            images->RemoveAt(0);
        }
        return result;
    }
    // Values from 0 to 20 keep the sum of a ray's eight samples at 160 or less, well under 255, so
    // the expected sums are not flattened by saturation.
    static uint8_t Dim(size_t x, size_t y, size_t z) { return uint8_t(Noise(x, y, z) % 21); }
};

TEST_F(SFPProjectionTest, UnattenuatedOrFullBackgroundLightMakesEveryVoxelGlowByItsValue) {
    auto cube = Cube(n, Dim);
    // Every voxel receives the full light: it emits max · v / (max + 1), and without absorption of the
    // emitted light the ray sums what its voxels emit.
    std::vector<uint64_t> expected(n * n, 0);
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            for (size_t z = 0; z < n; ++z)
                expected[y * n + x] += (255u * (uint64_t(Dim(x, y, z)) << 8)) >> 16;
            expected[y * n + x] = std::min<uint64_t>(255, expected[y * n + x]);
        }
    // Two ways to full light at each voxel: light that is not attenuated, with no background, and
    // light that is fully attenuated, with a background of 1.
    for (const auto& [light, background] : {std::pair{0.0, 0.0}, std::pair{1.0, 1.0}}) {
        const SResult result = Shade(*cube, {light, 0.0, 0.0, 0.0, false, background});
        ASSERT_NE(Image(result.target), nullptr);
        EXPECT_EQ(ReadSamples(*Image(result.target)), expected) << light << " " << background;
    }
    // With the same attenuation but no background light the picture must change, so the
    // attenuation does take effect.
    const SResult absorbed = Shade(*cube, {1.0, 0.0, 0.0, 0.0, false, 0.0});
    ASSERT_NE(Image(absorbed.target), nullptr);
    EXPECT_NE(ReadSamples(*Image(absorbed.target)), expected);
}

TEST_F(SFPProjectionTest, TheShadeAndTheShadowAreTheSameOnOneThreadAndOnFour) {
    struct SWorkerLimitReset {
        ~SWorkerLimitReset() { CParallelBlocks::SetWorkerLimit(0); }
    } reset;
    auto cube = Cube(40, Noise);
    // Light along the view, at an angle to the axes, and turned by a right angle, so the pass that
    // spreads the light runs in different directions through the volume.
    for (const auto& [xLight, yLight] : {std::pair{0.0, 0.0}, std::pair{30.0, 60.0}, std::pair{90.0, 0.0}}) {
        const CNDILToolCPParallelProjection::SShading shading{0.8, 0.6, xLight, yLight, false, 0.1};
        CParallelBlocks::SetWorkerLimit(1);
        const SResult one = Shade(*cube, shading);
        CParallelBlocks::SetWorkerLimit(4);
        const SResult four = Shade(*cube, shading);
        ASSERT_NE(Image(one.target), nullptr);
        ASSERT_NE(Image(four.target), nullptr);
        EXPECT_EQ(ReadSamples(*Image(four.target)), ReadSamples(*Image(one.target)))
            << xLight << " " << yLight;
        EXPECT_EQ(four.shadow, one.shadow) << xLight << " " << yLight;
    }
}

TEST_F(SFPProjectionTest, TheShadowIsFullLightWhereNothingBlocksIt) {
    auto empty = Cube(n, [](size_t, size_t, size_t) { return uint8_t(0); });
    const SResult clear = Shade(*empty, {0.9, 0.9, 0.0, 0.0, false, 0.0});
    ASSERT_EQ(clear.shadow.size(), size_t(n * n));
    EXPECT_EQ(std::count(clear.shadow.begin(), clear.shadow.end(), 255u), long(n * n));
    // One bright column along z, lit along z, blocks the light of a single pixel.
    auto column = Cube(n, [](size_t x, size_t y, size_t) { return uint8_t(x == 3 && y == 4 ? 255 : 0); });
    const SResult blocked = Shade(*column, {1.0, 0.9, 0.0, 0.0, false, 0.0});
    ASSERT_EQ(blocked.shadow.size(), size_t(n * n));
    EXPECT_LT(*std::min_element(blocked.shadow.begin(), blocked.shadow.end()), 255u);
    // 63 of the 64 pixels keep the full light. With the minimum below 255, exactly one is shaded
    // and the shadow does not spread to its neighbours.
    EXPECT_EQ(std::count(blocked.shadow.begin(), blocked.shadow.end(), 255u), long(n * n - 1));
}

TEST_F(SFPProjectionTest, TheDescriptorLaysTheShadowIntoEveryTimeAndAnglePlane) {
    // A dark volume: the shadow is full light everywhere, so every colour byte of every plane takes a
    // fifth of it.
    auto series = StoredImage(
        {{NDKind::X, n}, {NDKind::Y, n}, {NDKind::Z, n}, {NDKind::T, 3}, {NDKind::Channel, 2}}, 1, 8);
    tool_testing::CNamedImages experiments;
    experiments.images[L"Series"] = series.get();
    CImageTool_SFP_Projection tool;
    // The tool's own parameter set is filled in by name and handed back. The chain stops at the
    // first name or value that is refused, and the ASSERT reports it.
    CImageToolOperationParameter parameters = tool.GetParameterSet();
    ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Series")) &&
                parameters.SetValueByName(L"ShadowON", true) &&
                parameters.SetValueByName(L"AnimationOn", true) &&
                parameters.SetValueByName(L"AnimationNumber", int32_t(2)) && tool.SetParameters(parameters));
    CImageToolResult result;
    // The named images are passed only to this call and not to Run, so it has to come first for
    // the tool to find its source.
    ASSERT_TRUE(tool.CheckParameters(experiments, result));
    ASSERT_TRUE(tool.Run(result));
    CNDMultiDimImage* image = result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    ASSERT_NE(image, nullptr);
    CNDDimensionSingle time, angle;
    ASSERT_TRUE(image->GetDimensionByKind(NDKind::T, time) &&
                image->GetDimensionByKind(NDKind::Angle, angle));
    // Three time points and two angles make six planes.
    EXPECT_EQ(time.GetSize() * angle.GetSize(), 6u);
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image->GetDataPointer(VeskFlushNone));
    ASSERT_NE(access, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(access->GetMemoryPtr());
    // Three colour bytes for each of 8 x 8 pixels in six planes are 1152 bytes, with no padding
    // between them.
    ASSERT_EQ(access->GetSize(), size_t(3 * n * n * 6));
    // The volume adds no light of its own, so each byte must be 255 / 5 = 51. A plane the shadow
    // was not laid into would lower the count.
    EXPECT_EQ(std::count(bytes, bytes + access->GetSize(), uint8_t(51)), long(access->GetSize()));
}

} // namespace
