/*
 * Supplies two pieces that analyser windows have in common: the neutral status values for the
 * application manager, and the button bar for continuous scanning. The status goes into a subject
 * the caller passes in, under ids that the manager defines, so without a manager nothing is
 * written.
 */
#include "Applications/analysers/App_AnalyserStatus.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/framework/App_ButtonContainers.h"
#include "foundation/LChangeManager.h"
#include "workspace/core/ButtonPool.h"
#include "workspace/core/DescriptorControl.h"

namespace {

constexpr UINT kContinuousScan = 35003;
constexpr SIZE kButtonSize{48, 48};

} // namespace

void PublishAnalyserStatus(const CApp_ApplicationManager* manager, CLSubject& target) {
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    target.SetValue(ids.needResetButton, true);
    target.SetValue(ids.doProcessing, 0);
    // Zero stands for "none" in these four; the cast keeps the values unsigned, unlike the plain 0
    // above.
    for (uint32_t id : {ids.activeViewer, ids.viewerMode, ids.hardwareControl, ids.hardwareStatus})
        target.SetValue(id, uint32_t(0));
}

CApp_Button_Container_List* CreateContinuousScanBar(QWidget& window, CApp_HelpTipMap* helpTips,
                                                    uint32_t statusId, CLChangeManager& manager,
                                                    const RECT& rect) {
    auto* bar = new CApp_Button_Container_List(&window, helpTips);
    bar->SetStatusId(statusId);
    // The bar gets its status id before it is registered, so it knows which parameter to follow
    // from the first notification on.
    manager.AddObserver(bar);
    bar->Create(&window, rect);
    CDescriptorControl probe;
    probe.SetCommandId(kContinuousScan);
    // A command the button pool knows is added by its id alone; otherwise the button is built here
    // with its own size, caption and picture. Both ways use the same item name and row.
    if (probe.IsKnownToButtonPool())
        bar->AddCommandButton(kContinuousScan, L"_BUTTON_Conti", CApp_Button_Container_List::eSameRow);
    else
        bar->AddItem(CApp_Button_Container::MakeStandardButton(kContinuousScan, kButtonSize, L"Conti",
                                                               CButtonPool::PictureOf(kContinuousScan),
                                                               false),
                     L"_BUTTON_Conti", CApp_Button_Container_List::eSameRow);
    bar->show();
    return bar;
}
