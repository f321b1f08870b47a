/*
 * Keeps one of a window's two strategies current and changes over when the state's calculation
 * method asks for the other.
 */
#include "render3d/core/MIVStrategySelector.h"

#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"

#include <mutex>

CMIVStrategySelector::CMIVStrategySelector(const Creator& creator) {
    if (creator)
        m_strategies = creator();
    m_current = m_strategies.general.get();
}

CMIVStrategySelector::~CMIVStrategySelector() {
    m_current = nullptr;
    ReleaseBothPanes();
    m_strategies.general.reset();
    m_strategies.ortho.reset();
    m_strategies.data.reset();
}

CMIVStrategy* CMIVStrategySelector::GetStrategy(const CMIVState& state, CMIVContext& context) {
    // Null when the wanted strategy was never made; null then becomes current and is answered,
    // with no fallback to the other strategy.
    CMIVStrategy* wanted = state.GetCalculationMethod() == eCalcOrthoSection ? m_strategies.ortho.get()
                                                                             : m_strategies.general.get();
    if (wanted != m_current) {
        // Held until the new strategy is current, so holders of the context's lock see the switch
        // as one step.
        const std::lock_guard lock(context);
        context.Reset();
        ReleaseBothPanes();
        m_current = wanted;
    }
    return m_current;
}

void CMIVStrategySelector::ReleaseBothPanes() {
    for (CMIVStrategy* strategy : {m_strategies.general.get(), m_strategies.ortho.get()})
        if (strategy)
            strategy->ReleasePanes();
}
