/*
 * Tests the fit functions together with the Levenberg-Marquardt fitter, mostly on exact data:
 * Sample computes points from known parameters, and FitExactData then gives the model other start
 * values and connects model, fitter and data. The remaining tests cover unusable data, parameters
 * at the edge of the formulas, and the painted curve, which is compared with the model through the
 * scale transform. Model and fitter are linked by pointers, so both must be alive while a fit
 * runs.
 */
#include "numerics/FitFunctions.h"
#include "numerics/LevenbergMarquardt.h"

#include "platform/testing/QtTestApp.h"

#include <QImage>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

class FitTest : public platform::testing::GuiTest {
protected:
    // count points at x = 0, 1, ... of the function with the parameters given.
    static void Sample(CFNBaseFunction& model, const std::vector<double>& parameters, int32_t count,
                       CLDoubleArray& x, CLDoubleArray& y) {
        model.SetParameters(parameters.data(), int32_t(parameters.size()));
        x.Resize(count);
        y.Resize(count);
        for (int32_t i = 0; i < count; ++i)
            x.ElementAt(i) = i;
        // EvaluateMany writes through a bare pointer, so y must have its full size before this
        // call.
        model.EvaluateMany(x.GetData(), y.GetData(), count);
    }

    // Exact data of the parameters, fitted from the start values.
    static void FitExactData(CFNBaseFunction& model, const std::vector<double>& exact,
                             const std::vector<double>& start, CFITAlgorithmLevenbergMarquardt& fitter) {
        CLDoubleArray x, y;
        Sample(model, exact, 50, x, y);
        // Sample has left the exact parameters in the model. Without this line the fit would start
        // at its solution and prove nothing.
        model.SetParameters(start.data(), int32_t(start.size()));
        model.SetFitter(&fitter);
        model.SetData(x, y, 50);
        // Init is not called here: SetFitter followed by SetData has to make the fitter ready.
        ASSERT_TRUE(fitter.IsInitialized());
    }
};

TEST_F(FitTest, ExactDataIsRecovered) {
    CFNExponentialRelaxation1stOrder single;
    CFNDoubleExponential twice;
    const struct {
        CFNBaseFunction* model;
        std::vector<double> exact, start;
    } cases[] = {
        {&single, {100, 5, 10}, {80, 3, 0}},
        {&twice, {100, 2, 10, 50, 20}, {90, 2.5, 5, 40, 15}},
    };
    for (const auto& c : cases) {
        CFITAlgorithmLevenbergMarquardt fitter;
        FitExactData(*c.model, c.exact, c.start, fitter);
        fitter.Fit();
        EXPECT_FALSE(fitter.HasError());
        for (int32_t j = 0; j < c.model->GetParameterCount(); ++j)
            EXPECT_NEAR(c.model->GetParameter(j), c.exact[size_t(j)], 1e-3) << j;
    }
}

TEST_F(FitTest, ParameterSequenceEnds) {
    CFNExponentialRelaxation1stOrder model;
    CFITAlgorithmLevenbergMarquardt fitter;
    FitExactData(model, {100, 5, 10}, {80, 3, 0}, fitter);
    // Single-parameter fits of 1 and 0 alternate while parameter 2 keeps its start value of 0,
    // although the data were made with 10. The loops must end without driving a parameter to NaN.
    for (int i = 0; i < 100; ++i) {
        fitter.FitParameter(1, 0.2);
        fitter.FitParameter(0, 0.2);
    }
    fitter.FitSteps(100);
    for (int32_t j = 0; j < 3; ++j)
        EXPECT_FALSE(std::isnan(model.GetParameter(j))) << j;
}

TEST_F(FitTest, FixedParameters) {
    CFNExponentialRelaxation1stOrder model;
    CFITAlgorithmLevenbergMarquardt fitter;
    FitExactData(model, {100, 5, 10}, {80, 3, 0}, fitter);
    // A fixed parameter keeps its value.
    model.SetParameterFixed(2, true);
    // Parameter 2 is held at its start value 0 while the data need 10. The fit cannot match the
    // points exactly, yet that is no error; having no free parameter, as below, is one.
    fitter.Fit();
    EXPECT_EQ(model.GetParameter(2), 0);
    EXPECT_FALSE(fitter.HasError());

    for (int32_t j = 0; j < 3; ++j)
        model.SetParameterFixed(j, true);
    ASSERT_TRUE(model.AreAllParametersFixed());
    fitter.Fit();
    EXPECT_TRUE(fitter.HasError());
    // New data clear the flags.
    model.SetData(model.GetXValues(), model.GetYValues(), 50);
    EXPECT_FALSE(model.AreAllParametersFixed());
}

TEST_F(FitTest, NonFiniteOrUnsetDataIsNotReady) {
    const double unset = CFITAlgorithmLevenbergMarquardt::kUnsetValue;
    const double cases[] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                            unset};
    for (const double bad : cases) {
        CFNExponentialRelaxation1stOrder model;
        CLDoubleArray x(3), y(3);
        for (int32_t i = 0; i < 3; ++i) {
            // For infinity and NaN only the middle y is bad and x stays 0, 1, 2. For the unset
            // value the whole x array is unset as well. NaN compares unequal to everything, so it
            // takes the first path.
            x.ElementAt(i) = bad == unset ? unset : i;
            y.ElementAt(i) = i == 1 ? bad : 1;
        }
        CFITAlgorithmLevenbergMarquardt fitter;
        EXPECT_FALSE(fitter.Init(&model, x, y, 3)) << bad;
        // Fit after a refused Init has to report an error instead of working on the rejected data.
        fitter.Fit();
        EXPECT_TRUE(fitter.HasError()) << bad;
    }
}

TEST_F(FitTest, EvaluationEdges) {
    CFNExponentialRelaxation1stOrder single;
    // The value at index 1 is 0 here and in zeroTaus. The two models answer differently: the
    // single one gives a value that is not finite and refuses derivatives, the double one gives 0,
    // so a caller cannot rely on one convention.
    const double zeroTau[] = {1, 0, 0};
    single.SetParameters(zeroTau, 3);
    EXPECT_FALSE(std::isfinite(single.Evaluate(0)));
    double g[5] = {};
    EXPECT_FALSE(single.GetDerivatives(1, g));
    CFNDoubleExponential twice;
    const double zeroTaus[] = {1, 0, 3, 1, 2};
    twice.SetParameters(zeroTaus, 5);
    EXPECT_EQ(twice.Evaluate(1), 0);

    CLDoubleArray x(4), y(1);
    single.SetData(x, x, 4);
    CLDoubleArray other(3);
    // The arrays differ in length, 3 against 1. The output must keep its count rather than be
    // resized or written past its end.
    single.EvaluateAt(other, y);
    EXPECT_EQ(y.GetCount(), 1);
}

TEST_F(FitTest, PaintedCurveLiesOnTheModel) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    CLScaleTransform transform;
    transform.SetRect(RECT{0, 0, 400, 300}, false);
    transform.SetRanges(0, 50, 0, 120);
    transform.Recompute();
    CFNExponentialRelaxation1stOrder model;
    const double parameters[] = {100, 5, 10};
    model.SetParameters(parameters, 3);
    // The contents do not matter, only the count: after Paint the model holds 200 samples of the
    // curve in place of these data.
    CLDoubleArray x(200);
    model.SetData(x, x, 200);
    model.SetTransform(&transform);
    {
        CDC dc(image);
        model.Paint(dc);
    }
    std::filesystem::create_directories(NUMERICS_ARTIFACT_DIR);
    image.save(QString::fromStdString(std::string(NUMERICS_ARTIFACT_DIR) + "/fit-curve.png"));

    // The stored samples are the painted ones; every sample's pixel has the line's colour nearby.
    const CLDoubleArray xs = model.GetXValues();
    const CLDoubleArray ys = model.GetYValues();
    ASSERT_EQ(xs.GetCount(), 200);
    int32_t painted = 0;
    for (int32_t i = 0; i < xs.GetCount(); ++i) {
        EXPECT_DOUBLE_EQ(ys.ElementAt(i), model.Evaluate(xs.ElementAt(i)));
        const int px = int(transform.XToPixel(xs.ElementAt(i)));
        const int py = int(transform.YToPixel(ys.ElementAt(i)));
        bool near = false;
        // The 3 x 3 search allows for the truncation to whole pixels and for the line's
        // rasterisation. valid() is asked first because pixel() must not be called outside the
        // image.
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx)
                near = image.valid(px + dx, py + dy) && image.pixel(px + dx, py + dy) != qRgb(255, 255, 255);
        painted += near ? 1 : 0;
    }
    EXPECT_EQ(painted, xs.GetCount());
    // The curve falls from x 0 on, so its greatest value in the visible range is the one at the
    // left end.
    EXPECT_DOUBLE_EQ(model.GetMaxY(&transform), model.Evaluate(0));
}

} // namespace
