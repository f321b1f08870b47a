#pragma once
// The driver of one motorised changer on a Korvath controller: a slot motor without the angle travel,
// whose controller reports every motor ready.

#include "drivers/scanhead/DrvScanHeadSlotMotor.h"

class CDrvKorvathMotorV1 : public CKorvathSlotMotorBase {
    DECLARE_SERIAL(CDrvKorvathMotorV1)
public:
    CDrvKorvathMotorV1();
};
