#include "numerics/FitFunctions.h"

#include "numerics/LevenbergMarquardt.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kNoExtreme = 1e36;
}

CFNBaseFunction::CFNBaseFunction(int32_t parameterCount, int32_t fixableCount, bool drawMeasured)
    : m_devicePoints(1), m_parameters(parameterCount), m_drawMeasured(drawMeasured),
      m_fixed(size_t(fixableCount), false) {}

CFITAlgorithmLevenbergMarquardt* CFNBaseFunction::SetFitter(CFITAlgorithmLevenbergMarquardt* fitter) {
    m_fitter = fitter;
    return fitter;
}

void CFNBaseFunction::SetParameters(const double* values, int32_t count) {
    m_parameters.Resize(count);
    std::copy_n(values, count, m_parameters.GetData());
}

bool CFNBaseFunction::EvaluateMany(const double* x, double* out, int32_t count) const {
    for (int32_t i = 0; i < count; ++i)
        out[i] = Evaluate(x[i]);
    return true;
}

void CFNBaseFunction::SetData(const CLDoubleArray& x, const CLDoubleArray& y, int32_t count) {
    m_pointCount = count;
    m_devicePoints.assign(size_t(std::max(count, 0)), POINT{0, 0});
    std::fill(m_fixed.begin(), m_fixed.end(), false);
    m_xValues = x;
    m_yValues = y;
    if (m_fitter)
        m_fitter->Init(this, m_xValues, m_yValues, count);
}

void CFNBaseFunction::EvaluateAt(const CLDoubleArray& x, CLDoubleArray& y) {
    if (x.GetCount() != m_xValues.GetCount())
        return;
    m_xValues = x;
    y.Resize(x.GetCount());
    EvaluateMany(x.GetData(), y.GetData(), x.GetCount());
}

void CFNBaseFunction::SetParameterFixed(int32_t index, bool fixed) {
    if (index >= 0 && size_t(index) < m_fixed.size())
        m_fixed[size_t(index)] = fixed;
}

bool CFNBaseFunction::AreAllParametersFixed() const {
    return !m_fixed.empty() && std::all_of(m_fixed.begin(), m_fixed.end(), [](bool fixed) { return fixed; });
}

void CFNBaseFunction::Paint(CDC& dc) {
    const CLScaleTransform* transform = GetTransform();
    if (!transform || m_pointCount < 1)
        return;
    if (!m_drawMeasured) {
        m_xValues.Resize(m_pointCount);
        m_yValues.Resize(m_pointCount);
        const double step = (transform->m_xMax - transform->m_xMin) / m_pointCount;
        for (int32_t i = 0; i < m_pointCount; ++i) {
            const double x = transform->m_xMin + i * step;
            m_xValues.ElementAt(i) = x;
            m_yValues.ElementAt(i) = Evaluate(x);
        }
    }
    const int32_t count = std::min(m_pointCount, std::min(m_xValues.GetCount(), m_yValues.GetCount()));
    for (int32_t i = 0; i < count; ++i)
        m_devicePoints[size_t(i)] = POINT{int32_t(transform->XToPixel(m_xValues.ElementAt(i))),
                                          int32_t(transform->YToPixel(m_yValues.ElementAt(i)))};
    const LogPen previous = dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    DrawPolyline(dc, m_devicePoints.data(), count, {});
    dc.SelectPen(previous);
}

bool CFNBaseFunction::IsScaledBy(const CLScaleTransform* transform) const {
    return transform && transform == GetTransform();
}

double CFNBaseFunction::GetMaxX(const CLScaleTransform*) const {
    if (!m_drawMeasured)
        return GetTransform() ? GetTransform()->m_xMax : 0;
    double largest = -kNoExtreme;
    for (int32_t i = 0; i < m_xValues.GetCount(); ++i)
        largest = std::max(largest, m_xValues.ElementAt(i));
    return largest;
}

double CFNBaseFunction::GetMinX(const CLScaleTransform*) const {
    if (!m_drawMeasured)
        return GetTransform() ? GetTransform()->m_xMin : 0;
    double smallest = kNoExtreme;
    for (int32_t i = 0; i < m_xValues.GetCount(); ++i)
        smallest = std::min(smallest, m_xValues.ElementAt(i));
    return smallest;
}

double CFNBaseFunction::ExtremeY(const CLScaleTransform* transform, double sign) const {
    double extreme = -sign * kNoExtreme;
    const auto take = [&](double y) {
        if (sign * y > sign * extreme)
            extreme = y;
    };
    if (m_drawMeasured) {
        for (int32_t i = 0; i < m_yValues.GetCount(); ++i)
            take(m_yValues.ElementAt(i));
        return extreme;
    }
    const double low = GetMinX(transform);
    const double high = GetMaxX(transform);
    if (m_pointCount < 1 || !(low < high))
        return extreme;
    const double step = (high - low) / m_pointCount;
    for (int32_t i = 0; i < m_pointCount; ++i)
        take(Evaluate(low + i * step));
    return extreme;
}

double CFNBaseFunction::GetMaxY(const CLScaleTransform* transform) const {
    return ExtremeY(transform, 1);
}
double CFNBaseFunction::GetMinY(const CLScaleTransform* transform) const {
    return ExtremeY(transform, -1);
}

CFNExponentialRelaxation1stOrder::CFNExponentialRelaxation1stOrder() : CFNBaseFunction(3, 3, false) {
    m_lineColor = 255;
}

double CFNExponentialRelaxation1stOrder::Evaluate(double x) const {
    return Parameter(0) * std::exp(-x / Parameter(1)) + Parameter(2);
}

bool CFNExponentialRelaxation1stOrder::GetDerivatives(double x, double* g) const {
    const double a = Parameter(0);
    const double tau = Parameter(1);
    if (tau == 0 || AreAllParametersFixed())
        return false;
    const double e = std::exp(-x / tau);
    g[0] = IsFixed(0) ? 0 : e;
    g[1] = IsFixed(1) ? 0 : a * x * e / (tau * tau);
    g[2] = IsFixed(2) ? 0 : 1;
    return true;
}

CFNDoubleExponential::CFNDoubleExponential() : CFNBaseFunction(5, 5, false) {}

double CFNDoubleExponential::Evaluate(double x) const {
    const double tau1 = Parameter(1);
    const double tau2 = Parameter(4);
    if (tau1 == 0 || tau2 == 0)
        return 0;
    return Parameter(0) * std::exp(-x / tau1) + Parameter(2) + Parameter(3) * std::exp(-x / tau2);
}

bool CFNDoubleExponential::GetDerivatives(double x, double* g) const {
    const double tau1 = Parameter(1);
    const double tau2 = Parameter(4);
    if (tau1 == 0 || tau2 == 0 || AreAllParametersFixed())
        return false;
    const double e1 = std::exp(-x / tau1);
    const double e2 = std::exp(-x / tau2);
    const double values[5] = {e1, Parameter(0) * x * e1 / (tau1 * tau1), 1, e2,
                              Parameter(3) * x * e2 / (tau2 * tau2)};
    for (int32_t j = 0; j < 5; ++j)
        g[j] = IsFixed(j) ? 0 : values[j];
    return true;
}

CGaussFunction::CGaussFunction() : CFNBaseFunction(6, 0, false) {}

double CGaussFunction::Evaluate(double x) const {
    double sum = 0;
    for (int32_t k = 0; k < m_peakCount; ++k) {
        const double d = (x - Parameter(3 * k + 1)) / Parameter(3 * k + 2);
        sum += Parameter(3 * k) * std::exp(-d * d);
    }
    return sum;
}

bool CGaussFunction::GetDerivatives(double x, double* g) const {
    for (int32_t k = 0; k < m_peakCount; ++k) {
        const double sigma = Parameter(3 * k + 2);
        const double d = (x - Parameter(3 * k + 1)) / sigma;
        const double e = std::exp(-d * d);
        const double t = 2 * d * e * Parameter(3 * k);
        g[3 * k] = e;
        g[3 * k + 1] = t / sigma;
        g[3 * k + 2] = t * d / sigma;
    }
    return true;
}

void CGaussFunction::FillExample() {
    const double peaks[6] = {1, 3, 4, 2, 3, 2};
    SetParameters(peaks, 3 * m_peakCount);
    CLDoubleArray x(101), y(101);
    for (int32_t i = 0; i <= 100; ++i)
        x.ElementAt(i) = i * 20.0 / 100 - 10;
    EvaluateMany(x.GetData(), y.GetData(), 101);
    SetData(x, y, 101);
}
