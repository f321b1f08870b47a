/*
 * Each answer rejects a null out pointer with E_POINTER before doing anything else; the two choice
 * lists are collected in a CPropertyChoices and converted to a VARIANT last.
 */
#include "drivers/stand/StandModuleLink.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"

namespace standlink {

HRESULT AnswerController(CBase* linked, IDispatch** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Without a link this is S_OK with a null interface, so a caller has to test the pointer too.
    return linked ? linked->QueryDispatch(out) : S_OK;
}

HRESULT AnswerControllerChoices(CDeviceContainer* container, const wchar_t* className, VARIANT* out) {
    if (!out)
        return E_POINTER;
    CPropertyChoices list;
    if (container) {
        const CString name = className;
        CDeviceList controllers;
        container->CollectByClassNames(std::span(&name, 1), controllers);
        for (CDevice* device : controllers)
            list.AddDeviceChoice(*device);
    }
    list.GetAsVariant(out);
    return S_OK;
}

HRESULT AnswerScanCubeChoices(LONG count, const std::function<CString(LONG)>& positionName, VARIANT* out) {
    if (!out)
        return E_POINTER;
    CPropertyChoices list;
    // 0 is free for this entry because positions count from 1: a count of 2 gives the values 0, 1
    // and 2.
    list.AddChoice(L" automatic", 0);
    for (LONG position = 1; position <= count; ++position) {
        CString text;
        text.Format(L"Pos %d: ", position);
        list.AddChoice(text + positionName(position), position);
    }
    list.GetAsVariant(out);
    return S_OK;
}

} // namespace standlink
