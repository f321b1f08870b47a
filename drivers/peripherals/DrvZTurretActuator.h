#pragma once
// The focus-drive box with the numeric protocol: five-digit command codes, each echoed at the start
// of the reply, positions in device units of 0.1 µm.

#include "automation/core/TovaroDriverInterfaces.h"
#include "drivers/peripherals/DrvZTurretActuatorBase.h"

class CDrvZTurretActuator : public CZTurretActuatorDispatch<CDrvZTurretActuatorBase, IDrvZTurretActuator> {
    DECLARE_SERIAL(CDrvZTurretActuator)
public:
    CDrvZTurretActuator();

    // The port, then "50019" and one position read; a failure leaves the driver down with its error
    // flag set.
    void Initialize() override;
    // Version 1: the serial device, the travel, the step size and the holes; version 0 has no holes.
    void Serialize(CArchive& archive) override;

    // Range-checked; "50001" and the position. Wait and check are not used.
    LONG SetPosition(LONG target, bool wait, bool check) override;
    void SetPosition(LONG hole) override { CDrvZTurretActuatorBase::SetPosition(hole); }

    // 0x20002271 with command and echo unless the echo repeats the command's code.
    static void CheckReplyCode(const CString& command, const CString& echo);

protected:
    SReply SplitReply(const CString& reply) override;
    // "50008"; the answer must lie within the travel (0x20009001) and be a number (0x20002012).
    LONG ReadPosition() override;

private:
    SReply Command(const CString& command);
};
