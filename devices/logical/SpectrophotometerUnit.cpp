/*
 * Turns a band in nanometres into motor steps for the two mirrors of one detector channel, and
 * keeps the calibration, laser-line and setting data that go with it. SetRange runs the path: a
 * prism model gives each edge an ideal position, the calibration corrects it, and the mirror
 * driver converts it to steps and moves. The correction uses m_leftPoints, m_rightPoints and
 * m_dMirrorSum, which UpdateCalculatedCalibrationPoints derives from the driver's records, so it
 * must run again after those records change. Initialize does this once the driver is up.
 */
#include "devices/logical/SpectrophotometerUnit.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/SettingRecords.h"
#include "foundation/LMessageManager.h"
#include "foundation/QuantityRange.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

#include <cmath>
#include <numbers>
#include <set>

IMPLEMENT_SERIAL(CSpectrophotometerUnit, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"SpectrophotometerUnit";
// Filed twice per unit under the same attribute; the record's data tells the edges apart, 0 for
// left and 1 for right.
constexpr const wchar_t* kWavelength = L"Wavelength";
constexpr const wchar_t* kStain = L"Stain";
constexpr DWORD kArchiveVersion = 4;

// The angles at which the light meets the prism (53.93 and 54.27 degrees).
constexpr double kSecondLayoutIncidence = 0.9412560656005419;
constexpr double kFirstLayoutIncidence = 0.9471901850573228;
// The prism's apex angle, 60 degrees in radians. GetPrismDeviation also uses its cosine as the
// literal 0.5, so the two must change together.
constexpr double kPrismAngle = std::numbers::pi / 3;

// Writes the count, then the elements at the width of T; LoadArray must be called with the same
// element type or the rest of the archive shifts.
template <class T> void StoreArray(CArchive& archive, const std::vector<T>& values) {
    archive.WriteCount(DWORD(values.size()));
    for (T value : values)
        archive << value;
}

// Reads element by element, so that a damaged count ends in the archive's end-of-data error.
template <class T> std::vector<T> LoadArray(CArchive& archive) {
    std::vector<T> values;
    for (DWORD count = archive.ReadCount(); count > 0; --count) {
        T value{};
        archive >> value;
        values.push_back(value);
    }
    return values;
}

} // namespace

// ---- band ------------------------------------------------------------------------------------------

bool CSpectrophotometerUnit::UsesSecondLayout() const {
    IDrvMirrorDevice* mirror = Mirror();
    return mirror && mirror->UsesSecondOpticalLayout();
}

double CSpectrophotometerUnit::GetPrismDeviation(double wavelength) const {
    // The Sellmeier terms take the square of the wavelength in micrometres, so 500 nm becomes
    // 0.25.
    const double x = (wavelength * 0.001) * (wavelength * 0.001);
    // Three-term Sellmeier formula of the prism's flint glass.
    const double n2 = 1.0 + x * (1.34533359 / (x - 0.00997743871) + 0.209073176 / (x - 0.0470450767) +
                                 0.937357162 / (x - 111.886764));
    // Refraction at both prism faces in one expression. The arcsine yields the exit angle with a
    // negative sign, so the result is the deviation negated: at 550 nm in the first layout n2 is
    // about 2.636 and the result about -48.55 degrees, in radians. Where the root or the arcsine
    // has no value the result is NaN, which WavelengthToSteps refuses.
    const double alpha = UsesSecondLayout() ? kSecondLayoutIncidence : kFirstLayoutIncidence;
    const double sinAlpha = std::sin(alpha);
    return std::asin(0.5 * sinAlpha - std::sin(kPrismAngle) * std::sqrt(n2 - sinAlpha * sinAlpha)) +
           kPrismAngle - alpha;
}

double CSpectrophotometerUnit::GetModelPosition(double wavelength) const {
    const bool second = UsesSecondLayout();
    // Positions count from a reference wavelength, 494 nm or 550 nm by layout, where the result is
    // 0. In the first layout 800 nm gives about 0.0045 and 380 nm about -0.011, so longer
    // wavelengths lie on the positive side.
    const double deviation = GetPrismDeviation(wavelength) - GetPrismDeviation(second ? 494.0 : 550.0);
    double lever = 0.175;
    if (second) {
        // In the second layout the distance from prism to mirror depends on the mirror pair; pairs
        // not named here keep 0.175.
        const LONG pair = GetMirrorPairNumber();
        if (pair == 1 || pair == 5)
            lever = 0.1775;
        else if (pair == 3)
            lever = 0.1725;
    }
    return std::tan(deviation) * lever;
}

CSpectrophotometerUnit::CNewtonPolynomParameterArray
CSpectrophotometerUnit::ComputeNewtonCoefficients(const CSPCalculatedCalibrationPointArray& points) {
    // Newton's divided differences, built in place: each coefficient is what the earlier terms
    // leave over at its point, divided by the distances to the earlier points. Offsets 2 at 500 nm
    // and 4 at 600 nm give the coefficients 2 and 0.02. The wavelengths must differ, or product
    // becomes 0; UpdateCalculatedCalibrationPoints refuses duplicates.
    const size_t n = points.size();
    CNewtonPolynomParameterArray c(n);
    for (size_t k = 0; k < n; ++k) {
        const double xk = points[k].m_dWavelength;
        c[k] = points[k].m_dOffset;
        double product = 1.0;
        for (size_t j = 0; j < k; ++j) {
            c[k] -= c[j] * product;
            product *= xk - points[j].m_dWavelength;
        }
        c[k] /= product;
    }
    return c;
}

double CSpectrophotometerUnit::EvaluateNewtonPolynomial(const CSPCalculatedCalibrationPointArray& points,
                                                        const CNewtonPolynomParameterArray& coefficients,
                                                        double x) {
    // The points must be in the order used to compute the coefficients, since term k holds the
    // distances to the points before it. With the coefficients 2 and 0.02 from 500 and 600 nm, 550
    // nm gives 2 + 0.02 * 50 = 3. Without points the sum is 0.
    double sum = 0.0;
    double product = 1.0;
    for (size_t k = 0; k < points.size() && k < coefficients.size(); ++k) {
        sum += coefficients[k] * product;
        product *= x - points[k].m_dWavelength;
    }
    return sum;
}

double CSpectrophotometerUnit::GetCalibratedPosition(double wavelength, double modelPosition,
                                                     EMirror side) const {
    // This layout needs at least one calibration record, as at(0) throws std::out_of_range on an
    // empty list. With a model position of 0.002, an offset of 0.001 and a mirror sum of 0.05, the
    // left mirror goes to 0.003 and the right one to 0.047.
    if (UsesSecondLayout()) {
        // One constant offset, that of the first record's left mirror; the right mirror counts from the
        // opposite side.
        const double position = modelPosition + m_leftPoints.at(0).m_dOffset;
        return side == kLeftMirror ? position : m_dMirrorSum - position;
    }
    if (side != kLeftMirror && side != kRightMirror)
        return 0.0;
    const CSPCalculatedCalibrationPointArray& points = side == kLeftMirror ? m_leftPoints : m_rightPoints;
    // The polynomial interpolates the error of the model, not the position itself, so a calibrated
    // wavelength lands on its measured position. Without calibration points the correction is 0
    // and the model position is used as it is.
    return EvaluateNewtonPolynomial(points, ComputeNewtonCoefficients(points), wavelength) + modelPosition;
}

LONG CSpectrophotometerUnit::WavelengthToSteps(double wavelength, EMirror side) const {
    const double position = GetCalibratedPosition(wavelength, GetModelPosition(wavelength), side);
    // A position that is no number would become an arbitrary motor step.
    if (!std::isfinite(position)) {
        CString text;
        text.Format(L"%s cannot move its mirrors to %f nm", GetName().GetString(), wavelength);
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kUnit, __LINE__));
    }
    return LinkedCapability<IDrvMirrorDevice>(kUnit)->PositionToSteps(position);
}

void CSpectrophotometerUnit::SetRange(double left, double right) {
    CheckInitialized(false);
    // Both step values are worked out before anything moves, so a wavelength refused for either
    // edge leaves the mirrors where they are.
    const LONG leftSteps = WavelengthToSteps(left, kLeftMirror);
    LONG rightSteps = WavelengthToSteps(right, kRightMirror);
    // In the first layout both mirrors count in the same direction, and the left one must not pass
    // the right one: 1200 and 1150 steps become 1200 and 1200. In the second layout the right
    // mirror counts from the opposite side, so the two numbers cannot be compared.
    if (!UsesSecondLayout() && leftSteps > rightSteps)
        rightSteps = leftSteps;
    // Starts the move without waiting; a caller that needs the mirrors in place calls
    // WaitForMirrors.
    LinkedCapability<IDrvMirrorDevice>(kUnit)->MoveMirrorPair(leftSteps, rightSteps, false);
    // The motors are driven even for an unchanged band, but the members and the event follow a
    // real change. The wavelengths kept are the requested ones, also when the right mirror was
    // held at the left one's step.
    if (left != m_dLeftWavelength || right != m_dRightWavelength) {
        m_dLeftWavelength = left;
        m_dRightWavelength = right;
        PublishNew(new TM_HW_SpectrophotometerChanged);
    }
}

// ---- calibration -----------------------------------------------------------------------------------

bool CSpectrophotometerUnit::UpdateCalculatedCalibrationPoints() {
    IDrvMirrorDevice* mirror = Mirror();
    if (!mirror)
        return false;
    const CSPCalibrationDataRecordArray& records = mirror->GetCalibrationData();
    // Two points of one wavelength divide the interpolation by zero.
    std::set<double> wavelengths;
    // All records are checked before the old points are cleared, so refused data leaves the
    // previous correction in force.
    for (const CSPCalibrationDataRecord& record : records)
        if (!std::isfinite(record.m_dWavelength) || !std::isfinite(record.m_dLeftPosition) ||
            !std::isfinite(record.m_dRightPosition) || !wavelengths.insert(record.m_dWavelength).second) {
            CString text;
            text.Format(L"The mirror calibration of %s holds the wavelength %f twice or invalid positions",
                        GetName().GetString(), record.m_dWavelength);
            CLMessageManager::GetInstance()->AddGenericError(text, kUnit, __LINE__);
            return false;
        }
    const bool second = UsesSecondLayout();
    m_leftPoints.clear();
    m_rightPoints.clear();
    for (const CSPCalibrationDataRecord& record : records) {
        const double model = GetModelPosition(record.m_dWavelength);
        // Stores measured minus model, and GetCalibratedPosition adds the model back: measured
        // 0.0052 against a model of 0.0045 gives an offset of 0.0007. The model depends on layout
        // and mirror pair, so the points fit just the driver they were computed with.
        m_leftPoints.emplace_back(record.m_dWavelength, record.m_dLeftPosition - model);
        if (second) {
            m_rightPoints.emplace_back(record.m_dWavelength, 0.0);
            // The left and right positions of a record add up to this sum, from which
            // GetCalibratedPosition gets the right mirror. The right point's own offset is not
            // used in this layout.
            m_dMirrorSum = record.m_dLeftPosition + record.m_dRightPosition;
        } else {
            m_rightPoints.emplace_back(record.m_dWavelength, record.m_dRightPosition - model);
        }
    }
    return true;
}

bool CSpectrophotometerUnit::UpdateCalibration() {
    if (!UpdateCalculatedCalibrationPoints())
        return false;
    // Reached only when the records were accepted, so refused data is not written, and Mirror()
    // has already been found non-null.
    Mirror()->WriteCalibrationData();
    return true;
}

bool CSpectrophotometerUnit::WaitForMirrors(LONG timeout) {
    CheckInitialized(false);
    return LinkedCapability<IDrvMirrorDevice>(kUnit)->WaitUntilReady(timeout);
}

bool CSpectrophotometerUnit::IsMotorReady(int timeout) {
    WaitForMirrors(timeout);
    return true;
}

bool CSpectrophotometerUnit::MeasureMirrorPairSync(std::vector<CString>& log) {
    // This method and those down to AddCalibrationRecord reach the driver through Mirror():
    // without a mirror driver they do nothing or answer false or null. They add no initialisation
    // check of their own, unlike SetRange and WaitForMirrors.
    IDrvMirrorDevice* mirror = Mirror();
    return mirror && mirror->MeasureMirrorPairSync(log);
}

bool CSpectrophotometerUnit::MoveMirrorPair(LONG leftSteps, LONG rightSteps, bool wait) {
    IDrvMirrorDevice* mirror = Mirror();
    return mirror && mirror->MoveMirrorPair(leftSteps, rightSteps, wait);
}

void CSpectrophotometerUnit::GetStepRange(LONG& min, LONG& max) {
    // Without a mirror min and max keep what the caller put there, so they should be set
    // beforehand.
    if (IDrvMirrorDevice* mirror = Mirror())
        mirror->GetStepRange(min, max);
}

CSPCalibrationDataRecordArray* CSpectrophotometerUnit::GetCalibrationData() {
    IDrvMirrorDevice* mirror = Mirror();
    // Points at the driver's own records, not a copy. Edits reach the band positions after
    // UpdateCalculatedCalibrationPoints has derived the points again.
    return mirror ? &mirror->GetCalibrationData() : nullptr;
}

bool CSpectrophotometerUnit::HomeMirrors() {
    IDrvMirrorDevice* mirror = Mirror();
    return mirror && mirror->HomeMirrors();
}

void CSpectrophotometerUnit::ClearCalibrationData() {
    if (IDrvMirrorDevice* mirror = Mirror())
        mirror->ClearCalibrationData();
}

void CSpectrophotometerUnit::AddCalibrationRecord(LONG index, double wavelength, LONG leftSteps,
                                                  LONG rightSteps) {
    if (IDrvMirrorDevice* mirror = Mirror())
        mirror->AddCalibrationRecord(index, wavelength, leftSteps, rightSteps);
}

void CSpectrophotometerUnit::LoadCalibrationFromController() {
    LinkedCapability<IDrvMirrorDevice>(kUnit)->ReadCalibrationData();
}

void CSpectrophotometerUnit::SaveCalibrationPoints() {
    // The result is dropped on purpose: the call makes a missing mirror fail here with its own
    // error instead of the message below about unusable points.
    LinkedCapability<IDrvMirrorDevice>(kUnit);
    if (!UpdateCalibration())
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            L"The calibration points of " + GetName() + L" could not be used", kUnit, __LINE__));
}

void CSpectrophotometerUnit::BurnCalibrationToFlash() {
    // A separate step after SaveCalibrationPoints, which writes the records through the driver but
    // does not commit them.
    LinkedCapability<IDrvMirrorDevice>(kUnit)->CommitToController();
}

// ---- channel and lines -----------------------------------------------------------------------------

LONG CSpectrophotometerUnit::GetChannel() const {
    IDrvMirrorDevice* mirror = Mirror();
    return mirror ? mirror->GetChannelNumber() : 0;
}

LONG CSpectrophotometerUnit::GetMirrorPairNumber() const {
    IDrvMirrorDevice* mirror = Mirror();
    return mirror ? mirror->GetMirrorPairNumber() : -1;
}

CString CSpectrophotometerUnit::ChannelText(LONG channel) {
    // Channel 3 reads "Channel 3"; the 0 that GetChannel gives without a mirror falls outside the
    // range and reads "unknown".
    if (channel < 1 || channel > 8)
        return L"unknown";
    CString text;
    text.Format(L"Channel %d", int(channel));
    return text;
}

long CSpectrophotometerUnit::FindLine(WORD line) const {
    // Searches from the back, so the last entry wins if a loaded list holds a line twice. The
    // signed index lets the loop end at -1, which an empty list reaches at once.
    for (long index = long(m_lines.size()) - 1; index >= 0; --index)
        if (m_lines[size_t(index)] == line)
            return index;
    return -1;
}

void CSpectrophotometerUnit::SetLaserLineActive(WORD line, bool active) {
    const long index = FindLine(line);
    if (index >= 0) {
        m_lineActive[size_t(index)] = active;
        return;
    }
    // The three lists are parallel, so a new line must be added to all of them. It is added even
    // when set inactive, and starts with the value 0.
    m_lines.push_back(line);
    m_lineActive.push_back(active);
    m_lineValues.push_back(0);
}

bool CSpectrophotometerUnit::IsLaserLineActive(WORD line) const {
    const long index = FindLine(line);
    return index >= 0 && m_lineActive.at(size_t(index));
}

WORD CSpectrophotometerUnit::GetLaserLineVoltage(WORD line) const {
    const long index = FindLine(line);
    return index >= 0 ? m_lineValues.at(size_t(index)) : 0;
}

void CSpectrophotometerUnit::SetLaserLineVoltage(WORD line, WORD volts) {
    const long index = FindLine(line);
    // A line not in the list is ignored, so SetLaserLineActive must have added it first.
    if (index >= 0)
        m_lineValues.at(size_t(index)) = volts;
}

// ---- settings --------------------------------------------------------------------------------------

bool CSpectrophotometerUnit::GetWavelengthRangeFromSetting(const CFilterSetting& setting,
                                                           CQuantityRange& range) const {
    std::optional<double> ends[2];
    // The key is class name plus device name, the same two fields that NewSettingRecord fills, so
    // records saved under another name are not found.
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        if (record.m_csAttribute != kWavelength || record.m_dwData > 1)
            continue;
        std::optional<double>& end = ends[record.m_dwData];
        // A second record for an edge before both are known is an error: left, left raises it.
        // After left, right the search has ended, and a further record is not looked at.
        if (end)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_LHR_FS_SPMIRROR, kUnit, __LINE__)
                                 ->AddParam(GetName()));
        double value = 0.0;
        record.m_Variant.GetAsDouble(value);
        end = value;
        if (ends[0] && ends[1])
            break;
    }
    if (!ends[0] || !ends[1])
        return false;
    // The range is held in metres: 500 nm is stored as 5e-7, and LoadFilterSetting multiplies by
    // 1e9 on the way back.
    range.Set(*ends[0] * 1e-9, *ends[1] * 1e-9, L"m");
    return true;
}

void CSpectrophotometerUnit::SaveFilterSetting(CFilterSetting& setting,
                                               const CInstrumentSettingsMask& /*mask*/) {
    const CString name = GetName();
    setting.AddRecord(
        NewSettingRecord(*this, kWavelength, name + L" (left)", 0, COleVariant(m_dLeftWavelength)));
    setting.AddRecord(
        NewSettingRecord(*this, kWavelength, name + L" (right)", 1, COleVariant(m_dRightWavelength)));
    setting.AddRecord(NewSettingRecord(*this, kStain, name + L" (stain)", 0, CLVariant(m_stain)));
}

bool CSpectrophotometerUnit::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    // SetRange raises an error on an uninitialised unit, so such a unit skips the setting here and
    // reports no change.
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupSpectrophotometer) || !IsInitialized())
        return false;
    bool changed = false;
    CQuantityRange range;
    if (GetWavelengthRangeFromSetting(setting, range)) {
        SetRange(range.GetMinimum().GetValue() * 1e9, range.GetMaximum().GetValue() * 1e9);
        // Counts as a change whenever the setting holds both edges, even if they equal the present
        // band; the stain counts only when its text differs.
        changed = true;
    }
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        if (record.m_csAttribute != kStain)
            continue;
        const CString stain = record.m_Variant.GetAsString();
        if (stain != m_stain) {
            m_stain = stain;
            changed = true;
        }
    }
    return changed;
}

// ---- life cycle ------------------------------------------------------------------------------------

bool CSpectrophotometerUnit::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CSpectrophotometerUnit::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        // The driver comes first because its layout and calibration records feed the points. They
        // are derived on the first pass only, and not from a driver in error. Refused records do
        // not stop the initialisation.
        driver.Initialize();
        if (!CLogicalDevice::IsInitialized()) {
            CLogicalDevice::Initialize();
            if (!driver.HasError())
                UpdateCalculatedCalibrationPoints();
        }
        // Copies the driver's error to the unit, where CSpectrophotometer::DistributeBands looks
        // before it sets a band.
        if (driver.HasError())
            SetError(true);
    });
    OnLinkChanged();
}

void CSpectrophotometerUnit::DeInitialize() {
    DeInitializeWithDriver();
}

void CSpectrophotometerUnit::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvMirrorDevice>(GetContainer(), choices);
}

void CSpectrophotometerUnit::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CLogicalDevice::Serialize(archive);
        archive << m_dWaveLengthMarginMin;
        StoreArray(archive, m_lineActive);
        StoreArray(archive, m_lines);
        StoreArray(archive, m_lineValues);
        archive << m_nRelinkMarker;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    // Each version adds fields at the end: 1 the margin, 2 the lines and their active flags, 3 the
    // line values, 4 the marker. Fields an older file lacks keep their present value, except that
    // version 2 fills the line values with zeros.
    if (version >= 1)
        archive >> m_dWaveLengthMarginMin;
    if (version >= 2) {
        std::vector<BYTE> active = LoadArray<BYTE>(archive);
        std::vector<WORD> lines = LoadArray<WORD>(archive);
        std::vector<WORD> values =
            version >= 3 ? LoadArray<WORD>(archive) : std::vector<WORD>(lines.size(), 0);
        // The three lists are parallel; a file whose counts differ would index past one of them.
        if (active.size() != lines.size() || values.size() != lines.size())
            throw CArchiveException(CArchiveException::genericException, "line lists of different lengths");
        // The members are replaced after the length check, so a file that fails it leaves the old
        // lists whole.
        m_lineActive = std::move(active);
        m_lines = std::move(lines);
        m_lineValues = std::move(values);
    }
    if (version >= 4)
        archive >> m_nRelinkMarker;
}

// ---- automation ------------------------------------------------------------------------------------

HRESULT CSpectrophotometerUnit::get_WaveLengthMarginMin(double* value) {
    if (!value)
        return E_POINTER;
    *value = m_dWaveLengthMarginMin;
    return S_OK;
}

HRESULT CSpectrophotometerUnit::put_WaveLengthMarginMin(double value) {
    m_dWaveLengthMarginMin = value;
    return S_OK;
}

// Serves the unit properties of CSpectrophotometer as well; as usual in COM, the caller frees the
// string.
HRESULT GetNanometreUnit(BSTR* unit) {
    if (!unit)
        return E_POINTER;
    *unit = platform::AllocBstr(L"nm");
    return *unit ? S_OK : E_OUTOFMEMORY;
}

HRESULT CSpectrophotometerUnit::get_WaveLengthMarginMin_Unit(BSTR* unit) {
    return GetNanometreUnit(unit);
}

HRESULT CSpectrophotometerUnit::get_Channel(BSTR* channel) {
    return AutomationCall([&] {
        if (!channel)
            return E_POINTER;
        *channel = platform::AllocBstr(ChannelText(GetChannel()).Str());
        return *channel ? S_OK : E_OUTOFMEMORY;
    });
}
