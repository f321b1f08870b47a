#pragma once
// The LUT selection dialog, run through the dialog hook by its id: preset to a LUT, it hands back the
// full name of the LUT the operator chose.

#include "imagemodel/NDLUTDescription.h"
#include "platform/DialogHook.h"

class CDlgLutSelect {
public:
    static constexpr UINT kId = 398;
    // Record item: the LUT's full name.
    static constexpr UINT kItemLUT = 1;

    explicit CDlgLutSelect(const CNDLUTDescription& preset) : m_chosen(preset) {}
    // IDOK when a LUT was chosen.
    int DoModal(HWND parent = {});
    // The chosen LUT from the catalogue; the preset until a LUT was chosen.
    const CNDLUTDescription& GetLUTDescription() const { return m_chosen; }

private:
    CNDLUTDescription m_chosen;
};
