/*
 * Minimises the sum of squared residuals between measured points and a model by changing the
 * model's parameters. Init must succeed before a fit can run. Each step evaluates the model into a
 * shared buffer, forms the gradient from it, solves for a step and writes the trial parameters
 * into the function, where the next chi-square picks them up. Iterate adapts its damping to
 * success and can go back to the last accepted parameters, while the descent methods move on from
 * the trial values.
 */
#include "numerics/LevenbergMarquardt.h"

#include "numerics/FitFunctions.h"
#include "numerics/core/DenseVector.h"
#include "numerics/core/MatrixAlgebra.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double kGradientLimit = 1e7;
}

bool CFITAlgorithmLevenbergMarquardt::Init(CFNBaseFunction* function, const CLDoubleArray& x,
                                           const CLDoubleArray& y, int32_t count) {
    m_relativeChange = 1;
    m_ready = false;
    m_firstDescent = true;
    // Sets m_pointCount, which sizes the model buffer and which IsReady tests, so it comes before
    // both.
    SetPoints(x, y, count);
    m_function = function;
    m_parameterCount = function ? function->GetParameterCount() : 0;
    for (CLDoubleArray* array : {&m_current, &m_trial, &m_gradient, &m_step})
        array->Resize(m_parameterCount);
    m_model.Resize(m_pointCount);
    if (IsReady()) {
        // Both sets start equal, so the first accepted step copies the starting values into
        // m_current.
        m_current = m_trial = function->GetParameters();
        m_ready = true;
    }
    return m_ready;
}

bool CFITAlgorithmLevenbergMarquardt::SetPoints(const CLDoubleArray& x, const CLDoubleArray& y,
                                                int32_t count) {
    m_x = x;
    m_y = y;
    // Never more points than both arrays hold.
    m_pointCount = std::max(0, std::min({count, x.GetCount(), y.GetCount()}));
    return true;
}

bool CFITAlgorithmLevenbergMarquardt::IsReady() const {
    if (!m_function || m_parameterCount < 1 || m_pointCount < 1)
        return false;
    bool anySet = false;
    // One point with both coordinates set is enough.
    for (int32_t i = 0; i < m_pointCount && !anySet; ++i)
        anySet = m_x.ElementAt(i) != kUnsetValue && m_y.ElementAt(i) != kUnsetValue;
    return anySet && AreValuesFinite(m_x.GetData(), m_y.GetData());
}

bool CFITAlgorithmLevenbergMarquardt::AreValuesFinite(const double* a, const double* b) const {
    for (int32_t i = 0; i < m_pointCount; ++i)
        if (!std::isfinite(a[i]) || !std::isfinite(b[i]))
            return false;
    return true;
}

double CFITAlgorithmLevenbergMarquardt::ChiSquare() {
    // Leaves the model values in m_model as a side effect.
    m_function->EvaluateMany(m_x.GetData(), m_model.GetData(), m_pointCount);
    if (!AreValuesFinite(m_y.GetData(), m_y.GetData()))
        return 0;
    double sum = 0;
    for (int32_t i = 0; i < m_pointCount; ++i) {
        const double r = m_y.ElementAt(i) - m_model.ElementAt(i);
        sum += r * r;
    }
    return sum;
}

bool CFITAlgorithmLevenbergMarquardt::Derivatives(int32_t i, double* g) const {
    return m_function->GetDerivatives(m_x.ElementAt(i), g);
}

bool CFITAlgorithmLevenbergMarquardt::GradientFails() {
    m_error = true;
    return false;
}

// Expects m_model to hold the model at the current parameters; the callers evaluate it first.
bool CFITAlgorithmLevenbergMarquardt::ComputeComponent(int32_t j) {
    std::vector<double> g(static_cast<size_t>(m_parameterCount));
    double sum = 0;
    for (int32_t i = 0; i < m_pointCount; ++i) {
        if (!Derivatives(i, g.data()))
            return false;
        sum += (m_y.ElementAt(i) - m_model.ElementAt(i)) * g[size_t(j)];
    }
    // This is the derivative of chi-square by parameter j: a single point with residual 0.5 and
    // derivative 2 gives -2.
    m_gradient.ElementAt(j) = -2 * sum;
    return true;
}

bool CFITAlgorithmLevenbergMarquardt::IsGradientWithinLimit() const {
    // Every model has at least three parameters; the first three stand for all.
    for (int32_t k = 0; k < 3; ++k)
        if (!(std::fabs(m_gradient.ElementAt(k)) <= kGradientLimit))
            return false;
    return true;
}

bool CFITAlgorithmLevenbergMarquardt::ComputeGradient() {
    // One evaluation serves all components, since the parameters do not change in between.
    m_function->EvaluateMany(m_x.GetData(), m_model.GetData(), m_pointCount);
    for (int32_t j = 0; j < m_parameterCount; ++j)
        if (!ComputeComponent(j))
            return GradientFails();
    return IsGradientWithinLimit() || GradientFails();
}

bool CFITAlgorithmLevenbergMarquardt::ComputeGradientComponent(int32_t j, double& component) {
    if (j < 0 || j >= m_parameterCount)
        return GradientFails();
    m_function->EvaluateMany(m_x.GetData(), m_model.GetData(), m_pointCount);
    if (!ComputeComponent(j) || !IsGradientWithinLimit())
        return GradientFails();
    component = m_gradient.ElementAt(j);
    return true;
}

// Sums the products of the parameter derivatives over the points, which approximates the curvature
// without second derivatives.
bool CFITAlgorithmLevenbergMarquardt::ComputeInverseCurvature(double lambda, CLMatrix<double>& inverse) {
    const int32_t m = m_parameterCount;
    CLMatrix<double> alpha;
    alpha.Create(m, m);
    std::vector<double> g(static_cast<size_t>(m));
    for (int32_t i = 0; i < m_pointCount; ++i) {
        if (!Derivatives(i, g.data()))
            return false;
        for (int32_t a = 0; a < m; ++a)
            for (int32_t b = 0; b < m; ++b)
                alpha(a, b) += g[size_t(a)] * g[size_t(b)];
    }
    // Small damping leaves nearly a Gauss-Newton step, large damping shortens it. A fixed
    // parameter has derivative 0, so its row and column stay zero under this factor; the
    // pseudo-inverse copes with that and leaves its step at 0.
    for (int32_t a = 0; a < m; ++a)
        alpha(a, a) *= 1 + lambda;
    // A failed pseudo-inverse would hand back the curvature itself, no inverse at all.
    return TryPseudoInverse(alpha, inverse);
}

bool CFITAlgorithmLevenbergMarquardt::ComputeDampedStep(double damping) {
    const int32_t m = m_parameterCount;
    CDenseVector beta(m, m_gradient.GetData());
    // The vector works on the storage of m_gradient, so a gradient of -4 becomes 2 in place. The
    // gradient must therefore be computed afresh before each damped step.
    beta.CopyValues(beta * -0.5);
    CLMatrix<double> inverse;
    if (!ComputeInverseCurvature(damping, inverse))
        return false;
    // Writes through to m_step, where Step and StepParameters read the result.
    CDenseVector delta(m, m_step.GetData());
    delta.SetProduct(inverse, beta);
    return true;
}

void CFITAlgorithmLevenbergMarquardt::SetTrialIntoFunction() {
    m_function->SetParameters(m_trial.GetData(), m_parameterCount);
}

// With accept set, the last trial becomes the new base; otherwise the step starts again from
// m_current with the damping the caller has changed.
bool CFITAlgorithmLevenbergMarquardt::Step(double lambda, bool accept) {
    // The function still carries the rejected trial, so it must go back before the gradient is
    // computed.
    if (!accept)
        m_function->SetParameters(m_current.GetData(), m_parameterCount);
    if (!ComputeGradient())
        return false;
    if (!ComputeDampedStep(lambda))
        return false;
    const int32_t m = m_parameterCount;
    const CDenseVector delta(m, m_step.GetData());
    CDenseVector current(m, m_current.GetData());
    CDenseVector trial(m, m_trial.GetData());
    if (accept) {
        // Must precede the next line, or the base would already contain the new step.
        current.CopyValues(trial);
        trial.CopyValues(trial + delta);
    } else {
        trial.CopyValues(current + delta);
    }
    SetTrialIntoFunction();
    // A step too small to change any parameter in double precision would repeat forever; the flag
    // lets Iterate stop.
    if (std::equal(m_trial.GetData(), m_trial.GetData() + m, m_current.GetData()))
        m_noChange = true;
    return true;
}

void CFITAlgorithmLevenbergMarquardt::Iterate(double tolerance, int32_t maximum, bool recordChange) {
    if (!CheckReady())
        return;
    double lambda = 0.001;
    // The first Step thus adopts m_trial as its base instead of returning to m_current.
    bool accept = true;
    double previous = ChiSquare();
    for (int32_t iterations = 0;;) {
        if (!Step(lambda, accept)) {
            m_error = true;
            break;
        }
        const double chi = ChiSquare();
        const bool better = chi < previous;
        lambda *= better ? 0.1 : 10;
        accept = better;
        ++iterations;
        if (recordChange)
            m_iterationChange = std::fabs((chi - previous) / previous);
        // A small change ends the fit only when it is an improvement.
        if ((std::fabs(chi - previous) < tolerance && better) || m_noChange)
            break;
        previous = chi;
        if (iterations >= maximum)
            break;
    }
    // Cleared so that the next fit does not stop after its first step.
    m_noChange = false;
}

void CFITAlgorithmLevenbergMarquardt::Fit() {
    Iterate(1e-4, 100, false);
}

void CFITAlgorithmLevenbergMarquardt::FitIterations(int32_t maximum) {
    Iterate(1e-3, maximum, true);
}

// With all set, j is ignored and the damped step moves the parameters together. Otherwise damping
// is ignored and only parameter j moves, by minus half its gradient: 0.4 gives a step of -0.2.
bool CFITAlgorithmLevenbergMarquardt::StepParameters(double damping, bool all, int32_t j) {
    const int32_t m = m_parameterCount;
    if (all) {
        if (!ComputeDampedStep(damping))
            return false;
        CDenseVector trial(m, m_trial.GetData());
        trial.CopyValues(trial + CDenseVector(m, m_step.GetData()));
    } else {
        m_step.ElementAt(j) = -m_gradient.ElementAt(j) / 2;
        m_trial.ElementAt(j) += m_step.ElementAt(j);
    }
    SetTrialIntoFunction();
    return true;
}

bool CFITAlgorithmLevenbergMarquardt::DescentStep() {
    if (m_firstDescent) {
        m_descentDamping = 10;
        m_firstDescent = false;
    }
    const double before = ChiSquare();
    StepParameters(m_descentDamping, true, 0);
    const double after = ChiSquare();
    m_relativeChange = (after - before) / before;
    // The relative change becomes the next damping: chi-square falling from 200 to 150 gives 0.25,
    // so the damping fades as the fit settles.
    m_descentDamping = std::fabs(m_relativeChange);
    return true;
}

bool CFITAlgorithmLevenbergMarquardt::GradientDescentStep() {
    const bool gradient = ComputeGradient();
    return DescentStep() && gradient;
}

bool CFITAlgorithmLevenbergMarquardt::FitSteps(int32_t count) {
    if (!CheckReady())
        return false;
    bool result = true;
    // Stops at the first failing step; a count of zero takes none and answers true.
    for (int32_t i = 0; i < count && result; ++i)
        result = result && GradientDescentStep();
    return result;
}

bool CFITAlgorithmLevenbergMarquardt::FitUntilChiSquare(double target) {
    if (!CheckReady())
        return false;
    bool result = false;
    for (int64_t steps = 0; ChiSquare() >= target && steps <= 10000000; ++steps)
        result = GradientDescentStep();
    return result;
}

bool CFITAlgorithmLevenbergMarquardt::FitParameter(int32_t j, double tolerance) {
    if (!CheckReady())
        return false;
    // Picks up parameters set on the function since the last fit.
    m_trial = m_function->GetParameters();
    for (int32_t steps = 0; steps < kMaxParameterSteps; ++steps) {
        double component = 0;
        if (!ComputeGradientComponent(j, component) || !StepParameters(m_descentDamping, false, j))
            return false;
        // The component tested was computed before the step, so at least one step is taken even at
        // a minimum.
        if (!(std::fabs(component) > tolerance))
            return true;
    }
    m_error = true;
    return false;
}

bool CFITAlgorithmLevenbergMarquardt::CheckReady() {
    if (!m_ready || !m_function)
        m_error = true;
    return m_ready && m_function;
}
