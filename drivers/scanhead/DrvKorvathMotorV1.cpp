/*
 * Registers the motor class and builds, on first use, the one settings record that all its
 * instances share.
 */
#include "drivers/scanhead/DrvKorvathMotorV1.h"

IMPLEMENT_SERIAL(CDrvKorvathMotorV1, CDrvKorvathControllerV1Device, 0)

namespace {

constexpr SMotorType kUnknownType{-1, L"unknown motor number", 0, 0, 0, 0, 0, nullptr};

const SSlotMotorClass& KorvathMotor() {
    // Must stay ahead of motorClass, which is initialised from it.
    static const std::vector<SMotorType> types = SelectMotorTypes(kLineHeadChangerTypes);
    // Version 0 already holds every field.
    static const SSlotMotorClass motorClass = {L"DrvKorvathMotorV1", types, kUnknownType, 0, 0, 0, 0};
    return motorClass;
}

} // namespace

CDrvKorvathMotorV1::CDrvKorvathMotorV1() : TScanHeadSlotMotor(KorvathMotor()) {}
