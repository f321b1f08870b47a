/*
 * Passes a position, an axis speed or a time-out to the stage model, which is fetched anew on each
 * execution, so a command holds only its numbers.
 */
#include "commands/cmd/StageCommands.h"

#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelStage.h"
#include "commands/cmd/ModelAccess.h"

using command_models::StageModel;

CCmdSetStagePos::CCmdSetStagePos(double x, double y, double z) : m_dX(x), m_dY(y), m_dZ(z) {
    // Nine decimals keep whole nanometres in the texts: 0.00000123456 m is recorded as
    // 0.000001235, while the move uses the full value.
    m_sDescription.Format(L"CCmdSetStagePos:%.9f,%.9f,%.9f", x, y, z);
    m_sMacro.Format(L"Hardware.Microscope.Stage.SetPosXYZ %.9f, %.9f, %.9f", x, y, z);
}

void CCmdSetStagePos::Execute(bool) {
    StageModel().MoveTo(m_dX, m_dY, m_dZ);
}

CCmdSetAxisSpeed::CCmdSetAxisSpeed(double speed) : m_dSpeed(speed) {
    m_sDescription.Format(L"CCmdSetAxisSpeed:%.9f", speed);
    m_sMacro.Format(L"Hardware.Microscope.Stage.SetSpeedAllAxes %.9f", speed);
}

void CCmdSetAxisSpeed::Execute(bool) {
    StageModel().SetSpeedOfAllAxes(m_dSpeed);
}

CCmdSetPosTimeout::CCmdSetPosTimeout(LONG milliseconds) : m_nMilliseconds(milliseconds) {
    m_sDescription.Format(L"CCmdSetPosTimeout:%i", milliseconds);
    // Recorded as a property assignment, unlike the two method calls above.
    m_sMacro.Format(L"Hardware.Microscope.Stage.Timeout = %i", milliseconds);
}

void CCmdSetPosTimeout::Execute(bool) {
    StageModel().SetMoveTimeout(m_nMilliseconds);
}
