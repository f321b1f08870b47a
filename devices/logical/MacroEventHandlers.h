#pragma once
// The two knob handlers that drive no device: the macro knob, whose whole increments reach automation
// clients as an event, and the empty handler of a knob that does nothing.

#include "devices/logical/EventHandlerBase.h"

class CEvtH_Macro : public CEventHandlerBase {
public:
    CEvtH_Macro();

    // Active; a table of at least two entries selects entry 1.
    bool Attach() override;
    CPanelBoxSelectivityArray* GetStepTable() override { return &m_singleStepTable; }
    bool SelectStep(LONG index, LONG steps) override {
        return SelectTableEntry(&m_singleStepTable, index, steps);
    }
    void GetValueRecord(KnobValueRecord& record) override { record.Shown = false; }
    // One TM_APPLOGIC_PanelBox per whole tenth of Step x count, the rest carried.
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;

    static inline double s_carry = 0.0;

private:
    CPanelBoxSelectivityArray m_singleStepTable;
};

class CEvtH_Empty : public CEventHandlerBase {
public:
    CEvtH_Empty();

    bool Attach() override;
    // Accepts any choice and changes nothing.
    bool SelectStep(LONG, LONG) override { return true; }
    CPanelBoxSelectivityArray* GetStepTable() override { return &m_singleStepTable; }
    void GetValueRecord(KnobValueRecord& record) override { record.Shown = false; }
    // Tells that the knob has no handler.
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;

private:
    CPanelBoxSelectivityArray m_singleStepTable;
};
