#pragma once
// The strategy holder of one image window. The viewer model above the rendering layer makes the
// strategies and the data they share, so this layer needs no strategy of its own; without strategies a
// window draws nothing.

#include "render3d/core/MIVStrategy.h"

#include <functional>
#include <memory>

class CMIVContext;
class CMIVState;

class CMIVStrategySelector {
public:
    struct SStrategies {
        // Lives until both strategies are gone.
        std::shared_ptr<CMIVStrategyData> data;
        std::unique_ptr<CMIVStrategy> general;
        // The strategy of orthogonal sections; null while there is none.
        std::unique_ptr<CMIVStrategy> ortho;
    };
    using Creator = std::function<SStrategies()>;

    explicit CMIVStrategySelector(const Creator& creator);
    CMIVStrategySelector(const CMIVStrategySelector&) = delete;
    CMIVStrategySelector& operator=(const CMIVStrategySelector&) = delete;
    // The strategies release their panes and go before the data they share.
    ~CMIVStrategySelector();

    // The strategy selected last (the general one at first); null without a strategy.
    CMIVStrategy* GetCurrent() const { return m_current; }
    // Selects for the state, then answers the current strategy: the ortho-section strategy for
    // calculation method 8, the general one for every other. A switch resets the context, and both
    // strategies release their panes, so that neither paints what the other computed.
    CMIVStrategy* GetStrategy(const CMIVState& state, CMIVContext& context);

private:
    void ReleaseBothPanes();

    SStrategies m_strategies;
    CMIVStrategy* m_current = nullptr;
};
