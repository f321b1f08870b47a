/*
 * Drives CMIVStrategySelector with calculation methods and watches which strategy it returns and
 * what a switch resets. The strategies come from a creator callback and write their names into one
 * list in the fixture whenever their panes are released, so the list shows both which were
 * released and in what order. The pane count of the context shows whether the context was reset as
 * well.
 */
#include "render3d/core/MIVStrategySelector.h"

#include "imagemodel/NDGenericCoordinate.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its name for each release of its panes.
class CNamedStrategy : public CMIVStrategy {
public:
    CNamedStrategy(std::string name, std::vector<std::string>& releases)
        : m_name(std::move(name)), m_releases(releases) {}
    void UpdateLayout(const RECT*) override {}
    bool Paint(HWND, CDC&, const RECT&, const CNDGenericRange*) override { return true; }
    void UpdateRange(const CNDGenericRange&, HWND) override {}
    std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange&) override { return nullptr; }
    void ReleasePanes() override { m_releases.push_back(m_name); }
    void ClearCache() override {}

private:
    std::string m_name;
    std::vector<std::string>& m_releases;
};

class MIVStrategySelectorTest : public platform::testing::HermeticTest {
protected:
    // The callback captures the fixture, and the strategies keep a reference to its releases list,
    // so a selector has to be gone before the fixture is; the tests keep theirs in local
    // variables.
    CMIVStrategySelector::Creator Both(bool withOrtho) {
        return [this, withOrtho] {
            CMIVStrategySelector::SStrategies strategies;
            strategies.general = std::make_unique<CNamedStrategy>("general", releases);
            if (withOrtho)
                strategies.ortho = std::make_unique<CNamedStrategy>("ortho", releases);
            return strategies;
        };
    }
    // Any strategy other than general counts as ortho, so a test must set general before it calls
    // this.
    std::string NameOf(CMIVStrategy* strategy) const {
        return strategy ? (strategy == general ? "general" : "ortho") : "none";
    }

    std::vector<std::string> releases;
    CMIVStrategy* general = nullptr;
    CMIVState state;
    CMIVContext context;
};

TEST_F(MIVStrategySelectorTest, OrthoSectionsSelectTheirStrategyAndASwitchResetsTheContextAndBothPanes) {
    CMIVStrategySelector selector(Both(true));
    // Before any GetStrategy call the current strategy is the general one, which is why the first
    // step, raw data, is no switch.
    general = selector.GetCurrent();
    ASSERT_TRUE(general);
    struct SCase {
        int32_t method;
        std::string current;
        bool switches;
    };
    for (const SCase& step :
         {SCase{eCalcRawData, "general", false}, SCase{eCalcOrthoSection, "ortho", true},
          SCase{eCalcOrthoSection, "ortho", false}, SCase{eCalcProjection, "general", true}}) {
        SCOPED_TRACE(step.method);
        // Both traces are set up afresh for each step: an empty list, and a pane count of 2 that
        // falls to 0 only if the context is reset.
        releases.clear();
        context.SetPaneCount(2);
        state.SetCalculationMethod(step.method);
        EXPECT_EQ(NameOf(selector.GetStrategy(state, context)), step.current);
        EXPECT_EQ(context.GetPaneCount(), step.switches ? 0 : 2);
        // A switch releases the panes of both strategies, general first, whichever of them was
        // current.
        const std::vector<std::string> both{"general", "ortho"};
        EXPECT_EQ(releases, step.switches ? both : std::vector<std::string>{});
    }
}

TEST_F(MIVStrategySelectorTest, WithoutAnOrthoStrategyOrthoSectionsDrawNothingAndOtherMethodsComeBack) {
    CMIVStrategySelector selector(Both(false));
    general = selector.GetCurrent();
    state.SetCalculationMethod(eCalcOrthoSection);
    EXPECT_EQ(selector.GetStrategy(state, context), nullptr);
    state.SetCalculationMethod(eCalcRawData);
    EXPECT_EQ(selector.GetStrategy(state, context), general);
    // With no creator there is no strategy at all, so even raw data, the method still set here,
    // yields null.
    EXPECT_EQ(CMIVStrategySelector(nullptr).GetStrategy(state, context), nullptr);
}

TEST_F(MIVStrategySelectorTest, GoingReleasesThePanesOfBothStrategies) {
    { CMIVStrategySelector selector(Both(true)); }
    // The list belongs to the fixture, so it can be read after the selector's destructor has
    // filled it.
    EXPECT_EQ(releases, (std::vector<std::string>{"general", "ortho"}));
}

} // namespace
