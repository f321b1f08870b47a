#pragma once
// The step table of a knob-controlled quantity: named step sizes ("Fine", "Medium", "Coarse" or what a
// device proposes), the bounds of a user-defined size, a default, and the unit and physical value of
// one step. Drivers and logical devices fill tables, the knob handlers read them. Every entry's steps
// lie within [MinSteps, MaxSteps]; nothing compares MinSteps with MaxSteps.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

struct SScanActuatorRanges;

struct StructSelectivity {
    CString text;
    LONG steps = 1;
};

class CPanelBoxSelectivityArray {
public:
    // One entry ("default", 1); all bounds 1, no unit, value per step 0.
    CPanelBoxSelectivityArray();

    // A knob handler's own table: 1 to 100, default 10, "Fine" 1, "Medium" 10, "Coarse" 100.
    void FillStandard();
    // The table of handlers without step choices: ("default", 1) within 1 to 1.
    void FillSingleStep();

    // Refused (false, unchanged) when an entry's steps exceed the value.
    bool SetMaxSteps(LONG steps);
    // Refused when an entry's steps lie below the value.
    bool SetMinSteps(LONG steps);
    // Taken only within [MinSteps, MaxSteps]; later bound changes leave it as it is.
    bool SetDefaultSteps(LONG steps);
    bool SetUnit(const CString& unit);
    // Only values greater than 0 (so never NaN).
    bool SetValuePerStep(double value);
    // The entry's index, or -1 (nothing added) when its steps lie outside the bounds.
    LONG AddSelectivity(const StructSelectivity& entry);

    LONG GetMaxSteps() const { return m_nMaxSteps; }
    LONG GetMinSteps() const { return m_nMinSteps; }
    LONG GetDefaultSteps() const { return m_nDefaultSteps; }
    const CString& GetUnit() const { return m_unit; }
    double GetValuePerStep() const { return m_dValuePerStep; }

    LONG GetSize() const { return LONG(m_entries.size()); }
    // Outside [0, size): std::invalid_argument.
    const StructSelectivity& GetAt(LONG index) const;
    void SetAt(LONG index, const StructSelectivity& entry);
    // Bounds, default and unit stay.
    void RemoveAll() { m_entries.clear(); }

    // The step size a selection of the entry gives: the caller's size for an "others" entry when it
    // lies within the bounds, else the entry's own steps. False for an index outside the table.
    bool SelectSteps(LONG index, LONG callerSteps, LONG& steps) const;
    // The index of the first entry with these steps. Without one, the last "others" entry, unless it is
    // the first entry, takes the steps (and, when asked, the text that shows them) and is the answer;
    // -1 otherwise.
    LONG LookUpSteps(LONG steps, bool withText);
    // The steps of a galvanometer's position knob at the total magnification, in µm. Ranges or a
    // magnification that give no finite positive step size leave the table as it is: false then.
    bool FillForScanRanges(const SScanActuatorRanges& ranges, double magnification);
    // The steps of a detector's high-voltage or offset knob: a step is 10 device values of the given
    // resolution, the default 20 % of the physical span, entries by decades of "V per turn". A
    // resolution that is not finite and above 0 leaves the table as it is.
    void FillForDetector(double resolution, double min, double max);
    // "others (" + steps x value per step as "%.1f" + unit + " per turn)".
    CString OthersText(LONG steps) const;
    // "others (" + the value per turn as "%.1f" + unit + " per turn)".
    static CString OthersText(double valuePerTurn, const CString& unit);

    // Case-insensitive on the beginning of the text: a user-defined size, a size the device adjusts.
    static bool IsOthers(const CString& text);
    static bool IsAutomatic(const CString& text);

private:
    std::vector<StructSelectivity> m_entries;
    LONG m_nMaxSteps = 1;
    LONG m_nMinSteps = 1;
    LONG m_nDefaultSteps = 1;
    CString m_unit;
    double m_dValuePerStep = 0.0;
};
