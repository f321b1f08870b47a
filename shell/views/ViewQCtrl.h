#pragma once
// The table pane of a quantification window: the statistics grid that the window's model fills when
// the pane is made and at every GUI update of the model.

#include "automation/core/ModelDependend.h"
#include "controls/lists/GXGridTable.h"
#include "foundation/LSubscriber.h"

class CViewQCtrl : public CGXGridTable, public CModelDependend, public CLSubscriber {
public:
    explicit CViewQCtrl(QWidget* parent = nullptr);
    ~CViewQCtrl() override;

    // The model fills the grid.
    void OnInitialUpdate();
    void OnMessage(CLSubscriptive* message) override;
};
