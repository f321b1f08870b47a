#pragma once
// Least-squares fitting of a fit function's parameters to measured points: a Levenberg-Marquardt
// iteration whose damping grows tenfold on failure and shrinks tenfold on success, and a gradient
// procedure for one parameter at a time or all together. The function always carries the latest trial
// parameters; a failure sets the error flag and keeps the parameters reached.

#include "foundation/LMatrix.h"
#include "numerics/core/DoubleArray.h"

#include <cstdint>

class CFNBaseFunction;

class CFITAlgorithmLevenbergMarquardt {
public:
    // Marks a point value as unset.
    static constexpr double kUnsetValue = 999.88;
    // FitParameter gives up after this many steps.
    static constexpr int32_t kMaxParameterSteps = 100000;

    CFITAlgorithmLevenbergMarquardt() = default;
    virtual ~CFITAlgorithmLevenbergMarquardt() = default;

    // Copies the points and takes the function's parameters; answers whether the fitter is ready.
    bool Init(CFNBaseFunction* function, const CLDoubleArray& x, const CLDoubleArray& y, int32_t count);
    bool SetPoints(const CLDoubleArray& x, const CLDoubleArray& y, int32_t count);
    // Storage, points and parameters present, at least one point set, and every value finite.
    bool IsReady() const;
    bool AreValuesFinite(const double* a, const double* b) const;
    bool HasError() const { return m_error; }
    bool IsInitialized() const { return m_ready; }
    double GetIterationChange() const { return m_iterationChange; }

    double ChiSquare();
    bool ComputeGradient();
    bool ComputeGradientComponent(int32_t j, double& component);
    // The inverse of the curvature with its diagonal damped by (1 + lambda); false when the derivatives
    // or the pseudo-inverse fail.
    bool ComputeInverseCurvature(double lambda, CLMatrix<double>& inverse);
    bool Step(double lambda, bool accept);

    void Fit();
    void FitIterations(int32_t maximum);
    bool StepParameters(double damping, bool all, int32_t j);
    bool DescentStep();
    bool GradientDescentStep();
    bool FitSteps(int32_t count);
    bool FitUntilChiSquare(double target);
    bool FitParameter(int32_t j, double tolerance);

private:
    bool Derivatives(int32_t i, double* g) const;
    // beta_j from the model values in place; false when the derivatives fail.
    bool ComputeComponent(int32_t j);
    bool IsGradientWithinLimit() const;
    // Sets the error flag; false.
    bool GradientFails();
    // beta := -beta/2 and delta := C beta with C the inverse curvature damped by damping.
    bool ComputeDampedStep(double damping);
    void SetTrialIntoFunction();
    void Iterate(double tolerance, int32_t maximum, bool recordChange);
    // False, with the error flag set, when the fitter is not ready.
    bool CheckReady();

    bool m_ready = false;
    bool m_error = false;
    double m_iterationChange = 0;
    double m_descentDamping = 10;
    bool m_firstDescent = true;
    CLDoubleArray m_x;
    CLDoubleArray m_y;
    CLDoubleArray m_model;
    int32_t m_pointCount = 0;
    bool m_noChange = false;
    CFNBaseFunction* m_function = nullptr;
    double m_relativeChange = 1;
    int32_t m_parameterCount = 0;
    CLDoubleArray m_current;
    CLDoubleArray m_trial;
    CLDoubleArray m_gradient;
    CLDoubleArray m_step;
};
