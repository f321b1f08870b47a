#include "render3d/core/MIVStrategySelector.h"

#include <mutex>
#include <utility>

namespace {

std::mutex s_creatorLock;
CMIVStrategySelector::Creator s_creator;

} // namespace

CMIVStrategySelector::Creator CMIVStrategySelector::SetCreator(Creator creator) {
    const std::lock_guard lock(s_creatorLock);
    return std::exchange(s_creator, std::move(creator));
}

CMIVStrategySelector::CMIVStrategySelector() {
    Creator creator;
    {
        const std::lock_guard lock(s_creatorLock);
        creator = s_creator;
    }
    if (creator)
        m_general = creator();
}
