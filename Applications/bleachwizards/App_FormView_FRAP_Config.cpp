/*
 * Offers two push buttons and turns a press into a command through the base class's Fire, with the
 * control id alone deciding which command is sent.
 */
#include "Applications/bleachwizards/App_FormView_FRAP_Config.h"

#include "Applications/framework/App_FormTemplates.h"

#include <QGroupBox>
#include <QPushButton>

namespace T = AppFormTemplates;

CApp_FormView_FRAP_Config::CApp_FormView_FRAP_Config(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_FRAP_Command(kTemplateId, helpTipMap) {
    QWidget& items = *ItemWindow();
    T::Add<QGroupBox>(items, 0, 3, 0, 180, 34);
    T::Add<QPushButton>(items, kLoadButton, 101, 9, 68, 20, L"Load Configuration");
    T::Add<QPushButton>(items, kOfflineButton, 22, 9, 64, 20, L"Offline Quant.");
    const RECT size = T::FromDialogUnits(0, 0, 187, 37);
    resize(size.right - size.left, size.bottom - size.top);
    // The form adds no parameters beyond the command created by the base constructor, so it can
    // lock the subject straight away.
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_FRAP_Config::UpdateControls() {
    CApp_FormView::UpdateControls();
    // Both buttons share one group, so switching its state affects them together.
    const int group = Exchanger().CreateElementGroup(-1);
    Exchanger().AddButton(kLoadButton, group);
    Exchanger().AddButton(kOfflineButton, group);
    SetControlValue(kLoadButton, L"__FRAP_Load");
    SetControlValue(kOfflineButton, L"__FRAP_Evaluate");
}

// An id other than the two buttons' falls through without firing anything.
void CApp_FormView_FRAP_Config::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(kLoadButton))
        Fire(eFRAP_LoadConfiguration);
    else if (id == int32_t(kOfflineButton))
        Fire(eFRAP_OfflineEvaluation);
}
