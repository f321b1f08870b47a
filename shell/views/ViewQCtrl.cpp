#include "shell/views/ViewQCtrl.h"

#include "automation/core/ModelMessages.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "shell/views/GuardedHandler.h"

CViewQCtrl::CViewQCtrl(QWidget* parent) : CGXGridTable(parent) {
    // The grid covers the whole pane.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CViewQCtrl::~CViewQCtrl() {
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
}

void CViewQCtrl::OnInitialUpdate() {
    Guarded([this] {
        if (const auto* model = dynamic_cast<CModelQuantificationViewer*>(GetModel()))
            model->FillTable(this);
    });
}

void CViewQCtrl::OnMessage(CLSubscriptive* message) {
    const auto* update = dynamic_cast<const TM_APPLOGIC_UpdateGUI*>(message);
    if (update && update->ContainsModel(GetModel()))
        OnInitialUpdate();
}
