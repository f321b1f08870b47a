#pragma once
// The commands of a z series: moving the z positioner and setting or toggling the begin and end
// marks. Positions are the positioner's device units; the physical value is what the macro line shows.

#include "commands/core/Command.h"

class CCmdSetZPosition : public CCommand {
public:
    CCmdSetZPosition(LONG position, double value);
    CCommand* Clone() override { return new CCmdSetZPosition(m_nPosition, m_dValue); }
    void Execute(bool mode) override;

private:
    LONG m_nPosition;
    double m_dValue;
};

// Sets the begin (or the end) mark at a device position.
class CCmdSetMarkDev : public CCommand {
public:
    void Execute(bool mode) override;

protected:
    CCmdSetMarkDev(bool end, LONG position, double value);

    bool m_bEnd;
    LONG m_nValue;
    double m_dValue;
};

class CCmdSetBeginDev : public CCmdSetMarkDev {
public:
    CCmdSetBeginDev(LONG position, double value) : CCmdSetMarkDev(false, position, value) {}
    CCommand* Clone() override { return new CCmdSetBeginDev(m_nValue, m_dValue); }
};

class CCmdSetEndDev : public CCmdSetMarkDev {
public:
    CCmdSetEndDev(LONG position, double value) : CCmdSetMarkDev(true, position, value) {}
    CCommand* Clone() override { return new CCmdSetEndDev(m_nValue, m_dValue); }
};

// Toggles the begin (or the end) mark: a set mark is cleared, else the present position marked. The
// macro line tells which, by the mark's state before the toggle.
class CCmdToggleMark : public CCommand {
public:
    void Execute(bool mode) override;

protected:
    explicit CCmdToggleMark(bool end);

    bool m_bEnd;
};

class CCmdSetBegin : public CCmdToggleMark {
public:
    CCmdSetBegin() : CCmdToggleMark(false) {}
    CCommand* Clone() override { return new CCmdSetBegin(); }
};

class CCmdSetEnd : public CCmdToggleMark {
public:
    CCmdSetEnd() : CCmdToggleMark(true) {}
    CCommand* Clone() override { return new CCmdSetEnd(); }
};
