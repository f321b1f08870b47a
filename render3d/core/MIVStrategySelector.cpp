#include "render3d/core/MIVStrategySelector.h"

CMIVStrategySelector::CMIVStrategySelector(const Creator& creator) {
    if (creator)
        m_strategies = creator();
}

CMIVStrategySelector::~CMIVStrategySelector() {
    if (m_strategies.general)
        m_strategies.general->ReleasePanes();
    m_strategies.general.reset();
    m_strategies.data.reset();
}
