/*
 * Drives a position changer through the model's positioning interface and keeps a table of the
 * names and magnifications of its positions. Connect must succeed first: it fetches the
 * interfaces, counts the slots and reads the table. The model counts positions from 1 and callers
 * count from 0, so each call shifts by one. Moves and position reads run under the family lock
 * through CallHardwareModel.
 */
#include "drivers/stand/PrativPositionModule.h"

#include "drivers/stand/DrvPrativDevice.h"
#include "drivers/stand/PrativFamilyLock.h"

#include <thread>

namespace {

// Null when the property, its value or its text is missing; Connect then leaves that position out
// of the table.
const char* PropertyText(solvik::PropertyList* list, int32_t id, int32_t position) {
    solvik::Property* property = CDrvPrativDevice::GetPositionProperty(list, id, position);
    solvik::PropertyValue* value = property ? property->value() : nullptr;
    return value ? value->text() : nullptr;
}

const wchar_t* PositionKindText(LONG kind) {
    switch (kind) {
    case 1:
        return L"";
    case 2:
        return L"(Bertrand lens)";
    case 3:
        return L"(UV)";
    default:
        return L"unknown";
    }
}

} // namespace

// A unit that is neither coded nor motorized leaves manual as the caller set it.
void PrativPositionModule::Connect(solvik::Unit& unit, bool& manual,
                                   const std::function<CLErrorPtr(int)>& failure) {
    solvik::UnitTypeReader* type = unit.type();
    if (type->isA(solvik::kCodedUnit))
        manual = true;
    else if (type->isA(solvik::kMotorizedUnit))
        manual = false;
    if (unit.interfaces()) {
        m_positioner = UnitInterface<solvik::Positioning>(unit, solvik::kPositioningInterface);
        m_propertyList = UnitInterface<solvik::PropertyList>(unit, solvik::kPositionPropertiesInterface);
        if (!m_positioner || !m_propertyList)
            throw failure(__LINE__);
    }
    if (!m_positioner)
        throw failure(__LINE__);
    const int32_t first = m_positioner->lowest();
    const int32_t last = m_positioner->highest();
    m_slotCount = last - first + 1;
    // Cleared before the early return, so a reconnect without a name property keeps no old names.
    m_positions.clear();
    if (!m_nameProperty)
        return;
    for (int32_t position = first; position <= last; ++position) {
        const char* name = PropertyText(m_propertyList, m_nameProperty, position);
        // Without a magnification property the empty text stands in, so the position still counts;
        // null would drop it.
        const char* magnification =
            m_magnificationProperty ? PropertyText(m_propertyList, m_magnificationProperty, position) : "";
        if (name && magnification)
            m_positions.push_back({position - 1, CString::FromUtf8(name), CString::FromUtf8(magnification)});
    }
    // Every slot must have given its texts. With lowest 1 and highest 6, six records are needed,
    // numbered 0 to 5.
    if (LONG(m_positions.size()) < m_slotCount)
        throw failure(__LINE__);
}

// Drops the pointers without deleting the objects. The name table stays, so names can still be
// looked up while GetPosition and SetPosition answer -2.
void PrativPositionModule::Forget() {
    m_positioner = nullptr;
    m_propertyList = nullptr;
}

LONG PrativPositionModule::GetPosition(const CString& device, const wchar_t* unit) const {
    if (!m_positioner)
        return -2;
    return CallHardwareModel(device, unit, __LINE__, [&] { return LONG(m_positioner->current() - 1); });
}

// Answers the position read back after the move, which can differ from the one asked for. Without
// a positioner, or outside 0 to m_slotCount - 1, it answers -2 and nothing moves.
LONG PrativPositionModule::SetPosition(LONG position, const CString& device, const wchar_t* unit,
                                       std::chrono::milliseconds settle) const {
    if (!m_positioner)
        return -2;
    return CallHardwareModel(device, unit, __LINE__, [&] {
        if (position < 0 || position >= m_slotCount)
            return LONG(-2);
        m_positioner->moveTo(position + 1);
        // The wait runs with the family lock held, so other model calls made through
        // CallHardwareModel wait as well.
        if (settle.count() > 0)
            std::this_thread::sleep_for(settle);
        return LONG(m_positioner->current() - 1);
    });
}

// Needs a connected positioner, since its limits are read directly. For limits 1 and 6 it goes to
// 0, then 5, then back to the start.
void PrativPositionModule::TravelBothEnds(const CString& device, const wchar_t* unit) const {
    const LONG start = GetPosition(device, unit);
    SetPosition(m_positioner->lowest() - 1, device, unit);
    SetPosition(m_positioner->highest() - 1, device, unit);
    SetPosition(start, device, unit);
}

CString PrativPositionModule::GetPositionName(LONG position) const {
    for (const LENSSTRUCT& record : m_positions)
        if (record.position == position)
            return record.name;
    return CString();
}

// The first record wins when two positions share a name; -1 means no such name.
LONG PrativPositionModule::GetPositionByName(const CString& name) const {
    for (const LENSSTRUCT& record : m_positions)
        if (record.name == name)
            return record.position;
    return -1;
}

// Counts positions from 1, unlike the methods above. With six slots, position 3, magnification 63
// and type 2 give "Pos 3: 63.0x (Bertrand lens)", while 0 and 7 give the "don´t exist" text.
CString PositionText(LONG position, LONG slotCount, double magnification, LONG type) {
    CString text;
    if (position < 1 || position > slotCount) {
        text.Format(L"pos %d don\u00B4t exist", position);
        return text;
    }
    text.Format(L"Pos %d: %.1fx ", position, magnification);
    return text + PositionKindText(type);
}
