#pragma once
// The phase-correction table of the scan control unit: for each of a few scan speeds a cubic spline
// of the X phase over the zoom factor. The unit owns one, saves it in the hardware-tree file, lends it
// to its driver and, once it is marked calibrated, takes corrected phases from it.

#include "platform/classlib/CObject.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

// One curve: knots 1 to n (element 0 of the arrays is no knot and stays 0.0), the second derivatives
// of the spline at them, and the speed code it belongs to. Knots that repeat or fall out of order, or
// values that are no finite number, make a curve without a usable spline: it evaluates as 0.
class CSpline : public CObject {
    DECLARE_SERIAL(CSpline)
public:
    CSpline() = default;
    CSpline(LONG knotCount, LONG id);

    // Knots at the given abscissas, all with the value; the curve takes as many knots as given. The
    // second derivatives stay as they were.
    void Init(const std::vector<double>& knots, LONG id, double value);
    void SetupNaturalSpline();
    // An end derivative above 0.99e30 (single precision) selects the natural end.
    void SetupSpline(double yp1, double ypn);
    // The spline's value, extrapolated beyond the knots; the knot's value for a single knot; 0.0 for a
    // curve without usable knots.
    double Evaluate(double x) const;
    // The value of the first knot at exactly x, rounded half up; -1 when no knot lies there.
    LONG GetPointValue(double x) const;
    // Changes the first knot at exactly x; the second derivatives stay as they were.
    void SetPointValue(double x, LONG value);
    // -1.0 beyond the last knot.
    double GetKnotX(LONG index) const;
    LONG GetId() const { return m_id; }
    LONG GetKnotCount() const { return m_n; }
    double GetKnotValue(LONG index) const;

    // Version 1 written; any version word read alike, and the natural spline set up from the knots.
    void Serialize(CArchive& archive) override;

private:
    bool HasUsableKnots() const;

    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_y2;
    LONG m_n = 0;
    LONG m_id = 0;
    BYTE m_flag = 0;
};

class CPhaseArray : public CObject {
    DECLARE_SERIAL(CPhaseArray)
public:
    // The speed codes of the curves that CreatePhaseTable makes, and its zoom knots.
    static constexpr LONG kSpeeds[] = {220, 400, 950};
    static constexpr double kZoomKnots[] = {1, 2, 4, 8, 16, 32};

    // The number of curves and the first curve's knot count; both -1 for an empty table.
    void GetSize(LONG& curveCount, LONG& knotCount) const;
    // Null at or beyond the number of curves; a negative index raises std::invalid_argument.
    CSpline* GetCurve(LONG index) const;
    CSpline* FindCurve(LONG speedCode) const;
    // 0 unless calibrated and holding a curve of the speed code; otherwise its value rounded half up
    // (0 for a value that is no finite number).
    LONG Evaluate(LONG speedCode, double zoom) const;
    // Curves with the knot count, all zero, id 0.
    void Reset(LONG curveCount, LONG knotCount);
    bool IsCalibrated() const { return m_calibrated; }
    void SetCalibrated(bool calibrated) { m_calibrated = calibrated; }

    // A calibrated table of speedCount curves (1 to 3, else 0x20009001 and the table is kept), each at
    // the six zoom knots with the value 2047. The zoom count is that of the caller's dialog; the
    // curves always hold the six knots.
    void CreatePhaseTable(LONG speedCount, LONG zoomCount);
    // Sets the knot at the zoom on the curve of speed 220, 400 or 950; any other speed, a missing
    // curve or a zoom that is no knot changes nothing.
    void SetPhaseCorrectionPoint(LONG speed, double zoom, LONG phase);

    // Version 2 written; 0 to 2 read, a later one raises 0x2000200A.
    void Serialize(CArchive& archive) override;

private:
    std::vector<std::unique_ptr<CSpline>> m_curves;
    bool m_calibrated = false;
};
