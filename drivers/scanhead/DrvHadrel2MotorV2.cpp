#include "drivers/scanhead/DrvHadrel2MotorV2.h"

#include "platform/classlib/Archive.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CDrvHadrel2MotorV2, CDrvHadrel2ControllerV2Device, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2MotorV2";
constexpr DWORD kSpectrumFrom = 4;

constexpr SMotorType kUnknownType{-1, L"Unknown device number", 0, 0, 0, 0, 0, nullptr};

const SSlotMotorClass kHadrel2Motor = {kUnit, kChangerTypes, kUnknownType, 4, 1, 2, 3};

} // namespace

CDrvHadrel2MotorV2::CDrvHadrel2MotorV2() : TScanHeadSlotMotor(kHadrel2Motor) {}

void CDrvHadrel2MotorV2::LoadTypeDefaults(const SMotorType& type) {
    if (!type.spectrum)
        return;
    m_spectrumPosMin = type.spectrum->min;
    m_spectrumPosMax = type.spectrum->max;
    m_spectrumPhysicalRange = type.spectrum->physicalRange;
}

void CDrvHadrel2MotorV2::SpectrumTravel(LONG& lower, LONG& upper) {
    double value = 0.0;
    lower = 0;
    upper = 0;
    GetCalibrationPoint(m_positionMax - 1, lower, value);
    GetCalibrationPoint(m_positionMax, upper, value);
}

LONG CDrvHadrel2MotorV2::SpectrumMargin(LONG lower, LONG upper) const {
    if (!(m_spectrumPhysicalRange > 0.0))
        return 0;
    const double travel = std::abs(double(upper) - double(lower));
    const double share = (std::abs(m_spectrumPosMax) + std::abs(m_spectrumPosMin)) / m_spectrumPhysicalRange;
    return LONG(travel - std::trunc(travel * share)) / 2;
}

LONG CDrvHadrel2MotorV2::GetAngleDevMin() {
    LONG lower = 0, upper = 0;
    SpectrumTravel(lower, upper);
    return lower + SpectrumMargin(lower, upper);
}

LONG CDrvHadrel2MotorV2::GetAngleDevMax() {
    LONG lower = 0, upper = 0;
    SpectrumTravel(lower, upper);
    return upper - SpectrumMargin(lower, upper);
}

void CDrvHadrel2MotorV2::SetAngle(LONG raw) {
    CheckInitialized(false);
    const LONG min = GetAngleDevMin();
    const LONG max = GetAngleDevMax();
    if (raw < min || raw > max)
        ThrowDeviceRangeError(GetName(), kUnit, __LINE__, L"Position", raw, min, max);
    SendDeviceCommand(L"MSETPOS %d,%d", raw);
}

void CDrvHadrel2MotorV2::Serialize(CArchive& archive) {
    const DWORD version = SerializeMotor(archive);
    if (archive.IsStoring())
        archive << m_spectrumPosMin << m_spectrumPosMax << m_spectrumPhysicalRange;
    else if (version >= kSpectrumFrom)
        archive >> m_spectrumPosMin >> m_spectrumPosMax >> m_spectrumPhysicalRange;
}
