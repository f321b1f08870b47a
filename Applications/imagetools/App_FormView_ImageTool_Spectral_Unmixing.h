#pragma once
// The spectral-unmixing stain form: eight stain slots, each a stain of the stain catalogue (or "---"
// for a free slot) and whether it takes part, per-channel rescaling and "Edit Matrix". The stain lists
// follow the catalogue at every update, so that a stain added meanwhile is offered at once.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"

namespace SpectralUnmixingFormTemplates {

constexpr UINT kForm = 1142;
constexpr int32_t kSlots = 8;
constexpr UINT kGroup = 2042, kRescale = 2044, kEditMatrix = 2331;
constexpr UINT kCombos[kSlots] = {2043, 2032, 2034, 2036, 2038, 2040, 2045, 2047};
constexpr UINT kChecks[kSlots] = {2031, 2033, 2035, 2037, 2039, 2041, 2046, 2048};
// The stain list's entry of a free slot.
inline constexpr const wchar_t* kFreeSlot = L"---";

} // namespace SpectralUnmixingFormTemplates

// Observes, in this order: channel number, then per slot its stain name and selection, the enabled
// flag, per-channel rescaling, the pending command.
class CApp_FormView_ImageTool_Spectral_Unmixing : public CApp_FormView_ImageTool {
public:
    // The "Command" value of "Edit Matrix".
    static constexpr int32_t kEditMatrixCommand = 2;

    explicit CApp_FormView_ImageTool_Spectral_Unmixing(CApp_HelpTipMap* helpTipMap);

    // "---", then the names of the catalogue's stains in its order.
    static CStringQue StainList();

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override;

private:
    uint32_t m_commandId;
};
