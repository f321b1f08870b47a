/*
 * Holds one cubic spline per speed code and answers a rounded phase for a zoom factor.
 * CreatePhaseTable builds flat curves, SetPhaseCorrectionPoint replaces single knot values, and
 * Evaluate finds a curve by its id and interpolates. CSpline keeps its knots from index 1 in
 * parallel arrays, with no knot in element 0. The second derivatives in m_y2 have to be set up
 * again after knots change, before the curve between them can follow. Both classes archive
 * themselves, and the table also reads two older record forms.
 */
#include "devices/logical/PhaseArray.h"

#include "devices/framework/Device.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

IMPLEMENT_SERIAL(CSpline, CObject, 0)
IMPLEMENT_SERIAL(CPhaseArray, CObject, 0)

namespace {

constexpr const wchar_t* kUnit = L"PhaseArray";
constexpr DWORD kSplineVersion = 1;
constexpr DWORD kTableVersion = 2;
// The natural-end threshold as single precision holds it.
constexpr double kNaturalEnd = double(0.99e30f);
// An end slope above kNaturalEnd counts as not given; 1e30 lies above 0.99e30 and so asks for a
// natural end.
constexpr double kNatural = 1e30;

[[noreturn]] void ThrowBadCount(const wchar_t* what) {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, kUnit, __LINE__)
                         ->AppendText(what));
}

LONG ReadCount(CArchive& archive, const wchar_t* what) {
    LONG count = 0;
    archive >> count;
    if (count < 0)
        ThrowBadCount(what);
    return count;
}

// Element by element, so that a count larger than the data ends at the end of the data rather than in
// one huge allocation.
std::vector<double> ReadDoubles(CArchive& archive, LONG count) {
    std::vector<double> values;
    for (LONG i = 0; i < count; ++i) {
        double value = 0.0;
        archive >> value;
        values.push_back(value);
    }
    return values;
}

LONG RoundHalfUp(double value) {
    // Converting a NaN, an infinity or a value outside LONG is undefined, hence the test and the
    // clamp. 2046.5 gives 2047.
    if (!std::isfinite(value))
        return 0;
    return LONG(std::clamp(value + 0.5, double(LONG_MIN), double(LONG_MAX)));
}

} // namespace

// ---- CSpline ---------------------------------------------------------------------------------------

CSpline::CSpline(LONG knotCount, LONG id)
    : m_x(size_t(knotCount) + 1), m_y(size_t(knotCount) + 1), m_y2(size_t(knotCount) + 1), m_n(knotCount),
      m_id(id) {}

void CSpline::Init(const std::vector<double>& knots, LONG id, double value) {
    // One element more than there are knots, because they start at index 1. m_y2 is not computed
    // here, so SetupNaturalSpline has to follow.
    const size_t size = knots.size() + 1;
    m_x.resize(size);
    m_y.resize(size);
    m_y2.resize(size);
    for (size_t i = 0; i < knots.size(); ++i) {
        m_x[i + 1] = knots[i];
        m_y[i + 1] = value;
    }
    m_id = id;
    m_n = LONG(knots.size());
}

bool CSpline::HasUsableKnots() const {
    if (m_n < 1 || m_x.size() <= size_t(m_n) || m_y.size() <= size_t(m_n) || m_y2.size() <= size_t(m_n))
        return false;
    for (LONG i = 1; i <= m_n; ++i) {
        if (!std::isfinite(m_x[i]) || !std::isfinite(m_y[i]))
            return false;
        // Knots must rise strictly: two equal neighbours would make the interval width 0, by which
        // the formulas divide.
        if (i > 1 && !(m_x[i] > m_x[i - 1]))
            return false;
    }
    return true;
}

void CSpline::SetupNaturalSpline() {
    if (!m_x.empty())
        m_x[0] = 0.0;
    if (!m_y.empty())
        m_y[0] = 0.0;
    SetupSpline(kNatural, kNatural);
}

void CSpline::SetupSpline(double yp1, double ypn) {
    // A single knot has no slope to set up; unusable knots would divide by zero.
    if (!HasUsableKnots() || m_n < 2)
        return;
    const std::vector<double>& x = m_x;
    const std::vector<double>& y = m_y;
    std::vector<double>& y2 = m_y2;
    const LONG n = m_n;
    std::vector<double> u(size_t(n) + 1, 0.0);
    // The forward pass leaves the factors for the back substitution in y2 and u. A natural end
    // fixes the second derivative at 0.
    if (yp1 > kNaturalEnd) {
        y2[1] = u[1] = 0.0;
    } else {
        y2[1] = -0.5;
        u[1] = (3.0 / (x[2] - x[1])) * ((y[2] - y[1]) / (x[2] - x[1]) - yp1);
    }
    // Knots (0, 0), (1, 1), (2, 0) with natural ends give sig = 0.5, p = 2, y2[2] = -0.25 and u[2]
    // = -3.
    for (LONG i = 2; i <= n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0.0;
    double un = 0.0;
    if (!(ypn > kNaturalEnd)) {
        qn = 0.5;
        un = (3.0 / (x[n] - x[n - 1])) * (ypn - (y[n] - y[n - 1]) / (x[n] - x[n - 1]));
    }
    y2[n] = (un - qn * u[n - 1]) / (qn * y2[n - 1] + 1.0);
    // Runs backwards because y2[k] needs the final y2[k + 1]. In the example y2[3] = 0, so y2[2] =
    // -3 and y2[1] = 0.
    for (LONG k = n - 1; k >= 1; --k)
        y2[k] = y2[k] * y2[k + 1] + u[k];
}

double CSpline::Evaluate(double x) const {
    if (!HasUsableKnots())
        return 0.0;
    if (m_n == 1)
        return m_y[1];
    // Bisection narrows to two neighbouring knots around x. An x outside the knots ends in the
    // first or last interval, whose cubic is then extended beyond its end.
    LONG klo = 1;
    LONG khi = m_n;
    while (khi - klo > 1) {
        const LONG k = (khi + klo) / 2;
        if (m_x[k] > x)
            khi = k;
        else
            klo = k;
    }
    // For the example knots in SetupSpline, x = 0.5 gives h = 1 and a = b = 0.5: 0.5 from the
    // linear part plus 0.1875 from the second derivatives, together 0.6875.
    const double h = m_x[khi] - m_x[klo];
    const double a = (m_x[khi] - x) / h;
    const double b = (x - m_x[klo]) / h;
    return a * m_y[klo] + b * m_y[khi] +
           ((a * a * a - a) * m_y2[klo] + (b * b * b - b) * m_y2[khi]) * h * h / 6.0;
}

// Knots are matched by exact comparison, so x must equal the stored double; a value between knots
// gives -1, as does a knot whose value is not finite.
LONG CSpline::GetPointValue(double x) const {
    for (LONG i = 1; i <= m_n && size_t(i) < m_x.size(); ++i)
        if (m_x[i] == x)
            return std::isfinite(m_y[i]) ? RoundHalfUp(m_y[i]) : -1;
    return -1;
}

void CSpline::SetPointValue(double x, LONG value) {
    for (LONG i = 1; i <= m_n && size_t(i) < m_x.size(); ++i)
        if (m_x[i] == x) {
            // The knot alone moves; m_y2 keeps the old curvature until SetupNaturalSpline runs
            // again.
            m_y[i] = double(value);
            return;
        }
}

double CSpline::GetKnotX(LONG index) const {
    // Callers count knots from 0, the arrays from 1: index 0 reads m_x[1].
    return index >= 0 && index + 1 <= m_n ? m_x[size_t(index) + 1] : -1.0;
}

double CSpline::GetKnotValue(LONG index) const {
    return index >= 0 && index + 1 <= m_n ? m_y[size_t(index) + 1] : 0.0;
}

void CSpline::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kSplineVersion << m_n << m_id << m_flag;
        // Element 0 is written too, so the reader takes n + 1 values per array. m_y2 is left out
        // and computed again on loading.
        for (LONG i = 0; i <= m_n; ++i)
            archive << m_x[size_t(i)];
        for (LONG i = 0; i <= m_n; ++i)
            archive << m_y[size_t(i)];
        return;
    }
    DWORD version = 0;
    archive >> version;
    const LONG n = ReadCount(archive, L"CSpline");
    LONG id = 0;
    BYTE flag = 0;
    archive >> id >> flag;
    std::vector<double> x = ReadDoubles(archive, n + 1);
    std::vector<double> y = ReadDoubles(archive, n + 1);
    // The members change after both arrays have been read, so a read that throws leaves the curve
    // as it was.
    m_n = n;
    m_id = id;
    m_flag = flag;
    m_x = std::move(x);
    m_y = std::move(y);
    m_y2.assign(size_t(n) + 1, 0.0);
    SetupNaturalSpline();
}

// ---- CPhaseArray -----------------------------------------------------------------------------------

void CPhaseArray::GetSize(LONG& curveCount, LONG& knotCount) const {
    if (m_curves.empty()) {
        curveCount = knotCount = -1;
        return;
    }
    curveCount = LONG(m_curves.size());
    knotCount = m_curves.front()->GetKnotCount();
}

// A negative index throws, one past the end gives null. The table owns the curve, so the pointer
// does not outlive a Reset.
CSpline* CPhaseArray::GetCurve(LONG index) const {
    if (index < 0)
        throw std::invalid_argument("CPhaseArray::GetCurve: negative index");
    return size_t(index) < m_curves.size() ? m_curves[size_t(index)].get() : nullptr;
}

CSpline* CPhaseArray::FindCurve(LONG speedCode) const {
    for (const auto& curve : m_curves)
        if (curve->GetId() == speedCode)
            return curve.get();
    return nullptr;
}

LONG CPhaseArray::Evaluate(LONG speedCode, double zoom) const {
    // A table not marked calibrated answers 0, as does an unknown speed code.
    const CSpline* curve = m_calibrated ? FindCurve(speedCode) : nullptr;
    return curve ? RoundHalfUp(curve->Evaluate(zoom)) : 0;
}

void CPhaseArray::Reset(LONG curveCount, LONG knotCount) {
    m_curves.clear();
    for (LONG i = 0; i < curveCount; ++i)
        m_curves.push_back(std::make_unique<CSpline>(knotCount, 0));
}

void CPhaseArray::CreatePhaseTable(LONG speedCount, LONG /*zoomCount*/) {
    constexpr LONG kMaxSpeeds = LONG(std::size(kSpeeds));
    // Checked before Reset, so a refused count leaves the present table whole.
    if (speedCount < 1 || speedCount > kMaxSpeeds)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, __LINE__)
                             ->AddParam(L"CPhaseArray")
                             ->AddParam(L"SpeedSize")
                             ->AddParamInt(speedCount)
                             ->AddParamInt(1)
                             ->AddParamInt(kMaxSpeeds));
    const std::vector<double> knots(std::begin(kZoomKnots), std::end(kZoomKnots));
    Reset(speedCount, LONG(knots.size()));
    m_calibrated = true;
    for (LONG i = 0; i < speedCount; ++i) {
        // Curve i belongs to kSpeeds[i], the order SetPhaseCorrectionPoint relies on. With equal
        // knot values the second derivatives are 0 and the curve is flat at 2047.
        m_curves[size_t(i)]->Init(knots, kSpeeds[i], 2047.0);
        m_curves[size_t(i)]->SetupNaturalSpline();
    }
}

void CPhaseArray::SetPhaseCorrectionPoint(LONG speed, double zoom, LONG phase) {
    const auto* speedAt = std::find(std::begin(kSpeeds), std::end(kSpeeds), speed);
    if (speedAt == std::end(kSpeeds))
        return;
    // The curve is chosen by position in kSpeeds, not by id; a speed beyond the created curves
    // gives null and is ignored.
    if (CSpline* curve = GetCurve(LONG(speedAt - std::begin(kSpeeds))))
        curve->SetPointValue(zoom, phase);
}

void CPhaseArray::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kTableVersion << LONG(m_curves.size());
        for (const auto& curve : m_curves)
            curve->Serialize(archive);
        archive << BYTE(m_calibrated ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kTableVersion, kUnit, L"CPhaseArray");
    if (version == 0) {
        const LONG curves = ReadCount(archive, L"CPhaseArray");
        const LONG knots = ReadCount(archive, L"CPhaseArray");
        if (curves == 0 || knots == 0)
            return;
        // For 2 curves and 3 knots the loop skips 6 + 3 = 9 values; it counts in long long because
        // the product can exceed LONG.
        LONG value = 0;
        // The measured block and the zoom factors of this old form are not kept.
        for (long long i = 0; i < (long long)curves * knots + knots; ++i)
            archive >> value;
        std::vector<std::unique_ptr<CSpline>> read;
        for (LONG i = 0; i < curves; ++i) {
            // One id per curve follows. The knots stay 0, and m_calibrated goes false below, so
            // Evaluate answers 0.
            archive >> value;
            read.push_back(std::make_unique<CSpline>(knots, value));
        }
        m_curves.insert(m_curves.begin(), std::make_move_iterator(read.begin()),
                        std::make_move_iterator(read.end()));
        m_calibrated = false;
        return;
    }
    const LONG count = ReadCount(archive, L"CPhaseArray");
    std::vector<std::unique_ptr<CSpline>> read;
    for (LONG i = 0; i < count; ++i) {
        auto curve = std::make_unique<CSpline>();
        curve->Serialize(archive);
        read.push_back(std::move(curve));
    }
    // Version 1 has no such byte, so its tables load as uncalibrated.
    BYTE calibrated = 0;
    if (version == 2)
        archive >> calibrated;
    m_curves = std::move(read);
    m_calibrated = calibrated != 0;
}
