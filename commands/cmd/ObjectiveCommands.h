#pragma once
// The commands on the motorised stand: the objective slot of the turret and the parfocality of an
// objective. Slots count from 0 here and from 1 in the macro lines.

#include "commands/core/Command.h"

class CCmdSetActiveObjectiveSlot : public CCommand {
public:
    // Turn: the motorised turret moves to the slot; else only the stored slot changes.
    CCmdSetActiveObjectiveSlot(LONG slot, bool turn);
    CCommand* Clone() override { return new CCmdSetActiveObjectiveSlot(m_nSlot, m_bTurn); }
    // Fails without a stand or a turret.
    void Execute(bool mode) override;

private:
    LONG m_nSlot;
    bool m_bTurn;
};

// Recorded as a comment: the automation interface has no parfocality member.
class CCmdSetParfocality : public CCommand {
public:
    // On the current position: the first value is the slot whose objective takes the present focus
    // position; else the first is the slot and the second its parfocal focus position.
    CCmdSetParfocality(LONG first, LONG second, bool onCurrentPosition);
    CCommand* Clone() override { return new CCmdSetParfocality(m_nFirst, m_nSecond, m_bOnCurrentPosition); }
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;

private:
    LONG m_nFirst;
    LONG m_nSecond;
    bool m_bOnCurrentPosition;
};
