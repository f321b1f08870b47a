#pragma once
// A knob event handler turns the counts of one panel-box knob into steps of one instrument value, with
// a step table, limits and beeps, and describes that value to the tool bar's pop-up controls. The knob
// dispatcher calls it on the GUI thread, so the carries of the stepping rules (statics shared by the
// objects of a class) are touched by one thread only.
//
// A handler is registered and assigned under its identity: "class " followed by its class name.

#include "automation/core/EventManagerFace.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

// Which pop-up control the tool bar opens for a handler; other values open the value slider.
constexpr LONG kValueSliderControl = 34000;
constexpr LONG kZoomControl = 34001;
constexpr LONG kZWideControl = 34002;
constexpr LONG kHorizontalPanningControl = 34003;
constexpr LONG kVerticalPanningControl = 34004;

// The handler's value for display and direct entry, in device units unless named physical.
struct KnobValueRecord {
    LONG LowLimit = 0;
    LONG HighLimit = 0;
    LONG Span = 0;
    LONG Current = 0;
    double Physical = 0.0;
    // Physical formatted for display; every format ends with a blank.
    CString ValueText;
    CString Unit;
    CString HandlerName;
    // False for the handlers that have no value to show.
    bool Shown = false;
    LONG ControlKind = 0;
    bool Flag = false;
};

class CEventHandlerBase : public CObject, public CKnobHandlerFace {
public:
    // The identity is "class " and the class name; the name is what the display shows.
    CEventHandlerBase(const wchar_t* className, const wchar_t* name);

    const CString& GetIdentity() const { return m_identity; }
    bool IsActive() const { return m_bActive; }

    // count: signed knob steps since the last read; range: the panel box's steps per knob turn (-1
    // without a panel box); panel: the knob 1 to 7, 0 beyond the seventh.
    virtual void OnKnobTurned(LONG count, LONG range, LONG panel);
    // Finds the handler's device or model; the dispatcher registers only handlers that answer true.
    virtual bool Attach();
    virtual bool SelectStep(LONG index, LONG steps);
    // The chosen step size; index receives the chosen entry, -1 when none.
    virtual LONG GetStep(LONG& index) const;
    virtual CPanelBoxSelectivityArray* GetStepTable();
    // The step settings the assignment file keeps, numbered from 1.
    virtual LONG GetStepSettingCount() const;
    virtual bool GetStepSetting(LONG setting, LONG& index, LONG& steps) const;
    virtual bool SetStepSetting(LONG setting, LONG index, LONG steps);
    virtual void GetValueRecord(KnobValueRecord& record);
    // Writes the record's Current to the device.
    virtual void SetValueFromRecord(const KnobValueRecord& record);
    virtual double DeviceToPhysical(LONG value) const;
    virtual LONG PhysicalToDevice(double value) const;
    virtual void SetScale(double scale);
    virtual double GetScale() const;
    virtual void MoveBy(LONG value);

    // CKnobHandlerFace: the value record as the panel box's display reads it.
    CString GetName() const override { return m_name; }
    void GetKnobInfo(SKnobInfo& info) override;

    // Fractional stepping: (Step x count) / (range / 10, at least 1) plus the carry; the whole part is
    // applied, the rest carried.
    static LONG FractionalSteps(LONG step, LONG count, LONG range, double& carry);
    // Span-scaled stepping for a device of span units: coarse devices (fewer than threshold units per
    // knob turn) collect counts until they make a whole unit, fine ones move one unit per ten counts.
    // Nothing (no write at all) while the counts stay within the coarse limit, and for a range or span
    // of 0 or below, where the rule has no meaning; otherwise the units to add, which may be 0.
    static std::optional<LONG> SpanScaledSteps(LONG stepCount, LONG range, LONG span, LONG threshold,
                                               LONG& carry);
    // The value with that many decimals and the blank every display format ends with.
    static CString ValueText(double value, int decimals);
    // The value clamped: at or above high it is high, then at or below low it is low.
    static LONG ClampToLimits(LONG value, LONG low, LONG high);
    // Sounds the limit beep when the value equals high, and again when it equals low.
    static void SignalLimits(LONG value, LONG low, LONG high);

protected:
    // Selecting an entry of the table: StepIndex takes the index; an "others" entry takes the caller's
    // steps within the table's bounds, any other entry its own steps. False for an index outside.
    bool SelectTableEntry(const CPanelBoxSelectivityArray* table, LONG index, LONG steps);
    // Attaching to a table: Step = its default; the matching entry gives StepIndex; with none, an
    // "others" entry after the first takes Step as its steps (its text stays) and StepIndex stays.
    void AttachToTable(CPanelBoxSelectivityArray& table);
    // The common record fields of a handler with a value to show.
    void FillShownRecord(KnobValueRecord& record, LONG controlKind) const;

    CString m_name;
    bool m_bActive = false;
    LONG m_nThreshold = 5;
    LONG m_nStep = 1;
    LONG m_nStepIndex = -1;
    CPanelBoxSelectivityArray m_ownTable;

private:
    CString m_identity;
};

// A handler that steps one device value with limits read at Attach by the span-scaled rule, on its
// own step table, with a carry shared by the objects of its class.
class CSpanScaledHandler : public CEventHandlerBase {
public:
    bool SelectStep(LONG index, LONG steps) override { return SelectTableEntry(&m_ownTable, index, steps); }

protected:
    CSpanScaledHandler(const wchar_t* className, const wchar_t* name, LONG threshold, LONG& carry);
    // Takes the limits, becomes active and attaches to the own table; true.
    bool AttachLimits(LONG low, LONG high, LONG span);
    // Inactive; false.
    bool Detach();
    // One knob event: the units of the rule added to the value read, clamped to the limits, written,
    // the limit beep. stepCount is Step x count, turned for inverted values.
    template <class Read, class Write> void StepBy(LONG stepCount, LONG range, Read&& read, Write&& write) {
        const std::optional<LONG> n = SpanScaledSteps(stepCount, range, m_nSpan, m_nThreshold, m_carry);
        if (!n)
            return;
        const LONG value = ClampToLimits(read() + *n, m_nLow, m_nHigh);
        write(value);
        SignalLimits(value, m_nLow, m_nHigh);
    }

    LONG m_nLow = 0;
    LONG m_nHigh = 0;
    LONG m_nSpan = 0;

private:
    LONG& m_carry;
};

// The registered handlers by identity, which own them.
class CEventHandlerMap {
public:
    // Attaches the handler and keeps it when Attach answers true; false (and the handler gone) else.
    bool AddAttached(std::unique_ptr<CEventHandlerBase> handler);
    CEventHandlerBase* Lookup(const CString& identity) const;
    // Drops the handler of the identity; false when none is registered.
    bool Remove(const CString& identity);
    size_t GetCount() const { return m_handlers.size(); }
    std::vector<CEventHandlerBase*> GetHandlers() const;

private:
    std::map<CString, std::unique_ptr<CEventHandlerBase>> m_handlers;
};
