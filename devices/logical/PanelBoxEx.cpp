/*
 * Splits the inputs of a panel box into knobs, which go on to the base class, and buttons, which
 * get their own message, and passes text to the driver's display.
 */
#include "devices/logical/PanelBoxEx.h"

#include "devices/logical/PanelBoxMessages.h"

IMPLEMENT_SERIAL(CPanelBoxEx, CPanelBox, 1)

namespace {

constexpr const wchar_t* kUnit = L"PanelBoxEx";
constexpr LONG kFirstButtonInput = CPanelBoxEx::kKnobs;

} // namespace

void CPanelBoxEx::Serialize(CArchive& archive) {
    // This class's version stands in front of the base record, which begins with a version of its
    // own.
    if (archive.IsStoring())
        archive << DWORD(0);
    else
        ReadArchiveVersion(archive, 0, kUnit, GetName());
    CPanelBox::Serialize(archive);
}

void CPanelBoxEx::OnPanelEvent(LONG index, LONG count) {
    if (index < kFirstButtonInput) {
        CPanelBox::OnPanelEvent(index, count);
        return;
    }
    auto* message = new TM_HW_PanelBoxButton;
    // Input 6 gives 6 - 6 + 1 = 1; input 8 gives 3, which is sent as 0.
    const LONG button = index - kFirstButtonInput + 1;
    message->m_nButton = button <= 2 ? button : 0;
    PublishNew(message);
}

IDrvPanelBoxDisplayDevice* CPanelBoxEx::GetDisplayDriver() const {
    return GetDriverCapability<IDrvPanelBoxDisplayDevice>();
}

LONG CPanelBoxEx::WriteText(LONG field, LONG line, const CString& text) {
    IDrvPanelBoxDisplayDevice* display = GetDisplayDriver();
    return display ? display->WriteText(field, line, text) : 0;
}
