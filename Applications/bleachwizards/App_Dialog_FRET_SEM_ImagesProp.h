#pragma once
// The sensitized-emission wizard's " Image Options": the visualisation factors of the FRET and the
// efficiency image, the three thresholds shown on the 12-bit scale, the smoothing switch and the two
// buttons that compute the images. A top-level window without a parent, made once by the wizard and
// shown while "FRETImageDialogOn" is true; Close and Escape clear that flag, Enter does nothing.

#include "Applications/framework/App_Dialog.h"

class CApp_Dialog_FRET_SEM_ImagesProp : public CApp_Dialog {
public:
    static constexpr UINT kTemplateId = 1228;
    static constexpr UINT kFilter = 2187, kApplyFret = 2229, kApplyEfficiency = 2230, kClose = 2;
    static constexpr UINT kFretFactorEdit = 2180, kEfficiencyFactorEdit = 2184;
    static constexpr UINT kThresholdEdits[3] = {2168, 2171, 2174};
    // The thresholds are fractions of the 12-bit range; the edits show them on that range.
    static constexpr double kThresholdScale = 4095.0;

    CApp_Dialog_FRET_SEM_ImagesProp();

    // The wizard's parameters of the same names, in the order of the own ones.
    void ConnectParameters(uint32_t dialogOnId, const uint32_t (&thresholdIds)[3], uint32_t factorEmissionId,
                           uint32_t factorEfficiencyId, uint32_t filterId, uint32_t doCommandId);
    // Makes the window, hidden, with its controls bound; false when it cannot be made.
    bool Create();

    void UpdateControls() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;
    // Enter keeps the window as it is; Escape closes it as Close does.
    void accept() override {}
    void reject() override { CloseOptions(); }

private:
    void BuildItems();
    void CloseOptions();
    uint32_t Own(const wchar_t* name);
    // Into the own parameter, which the change manager's pass brings to the wizard's.
    template <typename T> void Write(const wchar_t* name, const T& value) {
        GetOwnSubject().SetValueByName(name, value);
        GetOwnChangeManager().Update();
    }
};
