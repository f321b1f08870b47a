#include "Applications/analysers/App_AnalyserStatus.h"

#include "Applications/core/App_ApplicationManager.h"

void PublishAnalyserStatus(const CApp_ApplicationManager* manager, CLSubject& target) {
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    target.SetValue(ids.needResetButton, true);
    target.SetValue(ids.doProcessing, 0);
    for (uint32_t id : {ids.activeViewer, ids.viewerMode, ids.hardwareControl, ids.hardwareStatus})
        target.SetValue(id, uint32_t(0));
}
