#pragma once
// The strategy holder of one image window: it owns the window's strategy, which the rendering layer
// makes through a creator it installs; without one a window has no strategy and draws nothing.

#include "render3d/core/MIVStrategy.h"

#include <functional>
#include <memory>

class CMIVStrategySelector {
public:
    using Creator = std::function<std::unique_ptr<CMIVStrategy>()>;
    // Returns the previous creator.
    static Creator SetCreator(Creator creator);

    CMIVStrategySelector();
    // Null without a creator.
    CMIVStrategy* GetCurrent() const { return m_general.get(); }

private:
    std::unique_ptr<CMIVStrategy> m_general;
};
