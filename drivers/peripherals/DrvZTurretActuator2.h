#pragma once
// The focus-drive box with the text protocol: seven-letter commands, positions in micrometres with
// three decimals (device units of 1 nm), replies of a seven-character code, a blank and the value,
// error codes with texts, an inverted direction, and a raw pass-through for service tools.

#include "automation/core/TovaroDriverInterfaces.h"
#include "drivers/peripherals/DrvZTurretActuatorBase.h"
#include "drivers/peripherals/core/ZTurretRawCommand.h"

class CDrvZTurretActuator2 : public CZTurretActuatorDispatch<CDrvZTurretActuatorBase, IDrvZTurretActuator2>,
                             public IZTurretRawCommand {
    DECLARE_SERIAL(CDrvZTurretActuator2)
public:
    // Longest raw command passed on.
    static constexpr int kMaxRawCommandLength = 1000;

    CDrvZTurretActuator2();

    // The port, the presence check, "setzero " and one position read; a failure leaves the driver
    // down with its error flag set.
    void Initialize() override;
    // Version 4: the serial device, the travel, the step size, the holes and the direction. Version 2
    // holds only the serial device, 0 no holes, 1 and 3 no direction.
    void Serialize(CArchive& archive) override;

    // Range-checked; "setapos" and the position in µm. An end switch reached reads the position once
    // and raises a plain error with the switch's text. Wait and check are not used.
    LONG SetPosition(LONG target, bool wait, bool check) override;
    void SetPosition(LONG hole) override { CDrvZTurretActuatorBase::SetPosition(hole); }
    // A change negates the physical travel; positions on the wire keep their sign.
    void SetDirection(bool inverted) override;

    // "not initialized" without sending while the driver is down.
    CString GetFirmwareVersion();
    // The command with a blank; the reply's value, not compared. Refused, with nothing sent, when it
    // holds a control character (which would send further commands and desynchronise the replies) or
    // exceeds kMaxRawCommandLength.
    CString SendRawCommand(const CString& command) override;

    // IDrvZTurretActuator2: the values are stored without checks.
    HRESULT get_Version(BSTR* version) override;
    HRESULT get_PosDevMax(LONG* value) override { return GetAutomationValue(value, m_nPosDevMax); }
    HRESULT put_PosDevMax(LONG value) override { return PutAutomationValue(m_nPosDevMax, value); }
    HRESULT get_PosDevMin(LONG* value) override { return GetAutomationValue(value, m_nPosDevMin); }
    HRESULT put_PosDevMin(LONG value) override { return PutAutomationValue(m_nPosDevMin, value); }
    HRESULT get_PosMin(double* value) override { return GetAutomationValue(value, m_dPosMin); }
    HRESULT put_PosMin(double value) override { return PutAutomationValue(m_dPosMin, value); }
    HRESULT get_PosMax(double* value) override { return GetAutomationValue(value, m_dPosMax); }
    HRESULT put_PosMax(double value) override { return PutAutomationValue(m_dPosMax, value); }
    HRESULT get_StepSize(double* value) override { return GetAutomationValue(value, m_dStepSize); }
    HRESULT put_StepSize(double value) override { return PutAutomationValue(m_dStepSize, value); }

    // The box's text of an error code; "Unknown error code!" for codes it does not list.
    static CString GetErrorText(const CString& code);
    // 0x20002272 with command, echo and the echo's error text unless the echo repeats the command.
    static void CheckReplyCode(const CString& command, const CString& echo);

protected:
    // A reply without the blank after the code shows a box, then goes on as it is.
    SReply SplitReply(const CString& reply) override;
    // "getposz "; the answer must be a number (0x20002012) within the travel (0x20009001).
    LONG ReadPosition() override;

private:
    SReply Command(const CString& command);
    // The box must answer a lone blank with the code of an unknown command (0x20002270 otherwise).
    void CheckAlive();
};
