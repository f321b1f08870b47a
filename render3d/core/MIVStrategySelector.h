#pragma once
// The strategy holder of one image window. The viewer model above the rendering layer makes the
// strategies and the data they share, so this layer needs no strategy of its own; without strategies a
// window draws nothing.

#include "render3d/core/MIVStrategy.h"

#include <functional>
#include <memory>

class CMIVStrategySelector {
public:
    struct SStrategies {
        // Lives until both strategies are gone.
        std::shared_ptr<CMIVStrategyData> data;
        std::unique_ptr<CMIVStrategy> general;
    };
    using Creator = std::function<SStrategies()>;

    explicit CMIVStrategySelector(const Creator& creator);
    CMIVStrategySelector(const CMIVStrategySelector&) = delete;
    CMIVStrategySelector& operator=(const CMIVStrategySelector&) = delete;
    // The strategies release their panes and go before the data they share.
    ~CMIVStrategySelector();

    // Null without a strategy.
    CMIVStrategy* GetCurrent() const { return m_strategies.general.get(); }

private:
    SStrategies m_strategies;
};
