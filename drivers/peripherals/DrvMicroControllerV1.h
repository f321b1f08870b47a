#pragma once
// The first generation of the serial micro-controller boards, which carry pinhole, detector high-voltage
// and motor devices: the driver only brings the board up (greeting, its two start-up commands, then
// waiting until it is no longer busy); the devices on it send their own commands through it.

#include "automation/core/LaserDriverInterfaces.h"
#include "drivers/transport/DrvV24MicroControllerBase.h"

class CDrvMicroControllerV1
    : public CMicroControllerDispatch<CDrvV24MicroControllerBase, IDrvMicroControllerV1> {
    DECLARE_SERIAL(CDrvMicroControllerV1)
public:
    CDrvMicroControllerV1();

    void OnLinkChanged() override;
    CString GetDescription() const override { return CString(); }
    // The plain device check, without the port link's.
    void CheckInitialized(bool noCheck) const override;
    // Once until the next de-initialisation; a failure leaves the board down with its error flag set.
    void Initialize() override;
    // This board keeps its motor definitions: only a box says so.
    void DeleteAllMotors() override;
    // Version 0: the board base's part.
    void Serialize(CArchive& archive) override;
};
