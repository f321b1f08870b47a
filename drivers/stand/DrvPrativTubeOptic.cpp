/*
 * Supplies the tube optic with its constants, its position text and the scan position choices,
 * while CDrvPrativModuleDriver does the initialisation, moves and archiving from kTraits.
 */
#include "drivers/stand/DrvPrativTubeOptic.h"

#include "devices/framework/PropertyChoices.h"

IMPLEMENT_SERIAL(CDrvPrativTubeOptic, CDrvPrativDevice, 1)

namespace {

// Unlike the DIC turret and the fluorescence module, this one names a magnification property as
// well as a name property.
constexpr PrativModuleTraits kTraits = {solvik::kMagnificationChangerUnit,
                                        0x1183,
                                        0x1003,
                                        L"DrvPrativ_TubeOptic",
                                        L"TubeOptic",
                                        L" TubeOptic",
                                        135,
                                        1,
                                        true,
                                        {}};

} // namespace

CDrvPrativTubeOptic::CDrvPrativTubeOptic() : CDrvPrativModuleDriver(kTraits) {}

CString CDrvPrativTubeOptic::GetPositionName(LONG position) {
    return PositionText(position, GetPositionCount(), GetMagnification(position), GetPositionType(position));
}

HRESULT CDrvPrativTubeOptic::get_ScanPosition_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        // Before initialisation the list stays empty and the call still succeeds.
        if (IsInitialized()) {
            LONG index = 0;
            for (const LENSSTRUCT& record : GetPositionTable()) {
                CString text;
                text.Format(L"Pos %d", record.position);
                // The stored value is the record's index in the table, not its position number:
                // records at positions 1 and 3 give "Pos 1" with 0 and "Pos 3" with 1.
                list.AddChoice(text, index++);
            }
        }
        list.GetAsVariant(choices);
        return S_OK;
    });
}
