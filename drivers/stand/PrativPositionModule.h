#pragma once
// What the stand's turrets and position modules (objective turret, DIC turret, fluorescence module,
// condenser turret, tube optic) share: the positioner and property list of their unit, the position range
// and the table of the positions the stand names. Positions are 0-based towards the program and 1-based
// towards the model.

#include "foundation/LErrorPtr.h"
#include "libs/hwmodelcore/Solvik.h"
#include "libs/hwmodelcore/SolvikStand.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <chrono>
#include <functional>
#include <vector>

// A position the model names; the tube optic's record also holds its magnification.
struct LENSSTRUCT {
    LONG position;
    CString name;
    CString magnification;
};

class PrativPositionModule {
public:
    // The property that names a position (0: the stand names none); a second one (the magnification) is
    // required too when given.
    explicit PrativPositionModule(int32_t nameProperty, int32_t magnificationProperty = 0)
        : m_nameProperty(nameProperty), m_magnificationProperty(magnificationProperty) {}

    // Under the hardware-model lock: the manual flag from the unit's type list, the positioner and
    // property list, the range and the names. failure() gives the error of a missing interface or name.
    void Connect(solvik::Unit& unit, bool& manual, const std::function<CLErrorPtr(int)>& failure);
    void Forget();
    bool HasPositioner() const { return m_positioner != nullptr; }
    solvik::Positioning* Positioner() const { return m_positioner; }
    solvik::PropertyList* PropertyList() const { return m_propertyList; }

    // -2 without a positioner. Model calls run under the lock; a model exception becomes the error.
    LONG GetPosition(const CString& device, const wchar_t* unit) const;
    // The position reached; -2 without a positioner or for a position outside 0 to the slot count - 1.
    // settle: the wait between the move and the read-back.
    LONG SetPosition(LONG position, const CString& device, const wchar_t* unit,
                     std::chrono::milliseconds settle = {}) const;
    // Visits the first and the last position and returns to where the module was.
    void TravelBothEnds(const CString& device, const wchar_t* unit) const;

    // Empty when the position has no name.
    CString GetPositionName(LONG position) const;
    // -1 when no position has exactly that name.
    LONG GetPositionByName(const CString& name) const;
    const std::vector<LENSSTRUCT>& Positions() const { return m_positions; }

    LONG GetSlotCount() const { return m_slotCount; }
    // Taken as it is; the next connection replaces it.
    void SetSlotCount(LONG count) { m_slotCount = count; }

private:
    int32_t m_nameProperty;
    int32_t m_magnificationProperty;
    solvik::Positioning* m_positioner = nullptr;
    solvik::PropertyList* m_propertyList = nullptr;
    LONG m_slotCount = 0;
    std::vector<LENSSTRUCT> m_positions;
};

// "Pos 2: 0.0x unknown" for the 1-based position, or "pos 9 don´t exist" outside 1 to the slot count.
CString PositionText(LONG position, LONG slotCount, double magnification, LONG type);
