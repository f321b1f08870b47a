#include "Applications/core/ROIManager.h"

#include "roi/core/ROI.h"

TCApp_ResourceManager<CROI>& GetROIManager() {
    static TCApp_ResourceManager<CROI> manager;
    return manager;
}
