#pragma once
// Model curves y = f(x; p) that evaluate themselves and their parameter derivatives, hold the data they
// are fitted to, hand themselves to an attached fitter and draw themselves as a chart's line graph.

#include "foundation/gui/LineGraph.h"
#include "numerics/core/DoubleArray.h"

#include <cstdint>
#include <vector>

class CFITAlgorithmLevenbergMarquardt;

class CFNBaseFunction : public CLGrAbstractLineGraph {
public:
    // parameterCount fixes the parameters' count and the number of fixed flags; drawMeasured paints the
    // stored points instead of sampling the model.
    CFNBaseFunction(int32_t parameterCount, int32_t fixableCount, bool drawMeasured);

    virtual double Evaluate(double x) const = 0;
    // Writes df/dp_j to g[j] for every parameter, 0 for a fixed one; false when it cannot.
    virtual bool GetDerivatives(double x, double* g) const = 0;
    CFITAlgorithmLevenbergMarquardt* SetFitter(CFITAlgorithmLevenbergMarquardt* fitter);

    void SetParameters(const CLDoubleArray& parameters) { m_parameters = parameters; }
    void SetParameters(const double* values, int32_t count);
    CLDoubleArray GetParameters() const { return m_parameters; }
    CLDoubleArray GetXValues() const { return m_xValues; }
    CLDoubleArray GetYValues() const { return m_yValues; }
    int32_t GetParameterCount() const { return m_parameters.GetCount(); }
    double GetParameter(int32_t index) const { return m_parameters.ElementAt(index); }
    bool EvaluateMany(const double* x, double* out, int32_t count) const;

    // The fitted points; clears every fixed flag and initialises an attached fitter with copies.
    void SetData(const CLDoubleArray& x, const CLDoubleArray& y, int32_t count);
    // y[i] := f(x[i]) when x has as many elements as the stored x values (which it then replaces).
    void EvaluateAt(const CLDoubleArray& x, CLDoubleArray& y);
    // Indices outside the fixable parameters are ignored.
    void SetParameterFixed(int32_t index, bool fixed);
    bool AreAllParametersFixed() const;

    void Paint(CDC& dc) override;
    bool IsScaledBy(const CLScaleTransform* transform) const override;
    double GetMaxX(const CLScaleTransform* transform) const override;
    double GetMinX(const CLScaleTransform* transform) const override;
    double GetMaxY(const CLScaleTransform* transform) const override;
    double GetMinY(const CLScaleTransform* transform) const override;

protected:
    bool IsFixed(int32_t index) const { return m_fixed[size_t(index)]; }
    double Parameter(int32_t index) const { return m_parameters.ElementAt(index); }

private:
    // Largest (sign 1) or smallest (sign -1) of the model over the visible range or of the stored values.
    double ExtremeY(const CLScaleTransform* transform, double sign) const;

    int32_t m_pointCount = 0;
    std::vector<POINT> m_devicePoints;
    CLDoubleArray m_parameters;
    CLDoubleArray m_yValues;
    CLDoubleArray m_xValues;
    CFITAlgorithmLevenbergMarquardt* m_fitter = nullptr;
    bool m_drawMeasured;
    std::vector<bool> m_fixed;
};

// A e^(-x/tau) + C, parameters (A, tau, C).
class CFNExponentialRelaxation1stOrder : public CFNBaseFunction {
public:
    CFNExponentialRelaxation1stOrder();
    double Evaluate(double x) const override;
    bool GetDerivatives(double x, double* g) const override;
};

// A1 e^(-x/tau1) + C + A2 e^(-x/tau2), parameters (A1, tau1, C, A2, tau2); 0 while a time constant is 0.
class CFNDoubleExponential : public CFNBaseFunction {
public:
    CFNDoubleExponential();
    double Evaluate(double x) const override;
    bool GetDerivatives(double x, double* g) const override;
};

// A sum of peaks A e^(-((x - mu)/sigma)^2), parameters (A, mu, sigma) per peak; two peaks.
class CGaussFunction : public CFNBaseFunction {
public:
    CGaussFunction();
    double Evaluate(double x) const override;
    bool GetDerivatives(double x, double* g) const override;
    // 101 points over -10..10 of the peaks (1, 3, 4) and (2, 3, 2).
    void FillExample();

private:
    int32_t m_peakCount = 2;
};
