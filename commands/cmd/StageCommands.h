#pragma once
// The commands of the XY stage panel: a move, the speed of all axes and the move time-out, each handed
// to the stage model of the current microscope. A missing stage raises to the caller, which shows it.

#include "commands/core/Command.h"

class CCmdSetStagePos : public CCommand {
public:
    // Metres.
    CCmdSetStagePos(double x, double y, double z);
    CCommand* Clone() override { return new CCmdSetStagePos(m_dX, m_dY, m_dZ); }
    void Execute(bool mode) override;

private:
    double m_dX;
    double m_dY;
    double m_dZ;
};

class CCmdSetAxisSpeed : public CCommand {
public:
    // Metres per second.
    explicit CCmdSetAxisSpeed(double speed);
    CCommand* Clone() override { return new CCmdSetAxisSpeed(m_dSpeed); }
    void Execute(bool mode) override;

private:
    double m_dSpeed;
};

class CCmdSetPosTimeout : public CCommand {
public:
    explicit CCmdSetPosTimeout(LONG milliseconds);
    CCommand* Clone() override { return new CCmdSetPosTimeout(m_nMilliseconds); }
    void Execute(bool mode) override;

private:
    LONG m_nMilliseconds;
};
