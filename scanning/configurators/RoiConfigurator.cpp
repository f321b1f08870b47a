#include "scanning/configurators/RoiConfigurator.h"

#include "roi/core/ROI.h"

void CRoiConfigurator::LockRoiContexts(bool lock) {
    if (!m_container.HasROIs())
        return;
    for (CROI* roi : *m_container.GetROIs())
        roi->LockContext(lock);
    m_contextsLocked = lock;
}
