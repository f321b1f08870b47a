// Each wizard left open when the main frame closes, as at the end of the program: the window gives back
// what it took while the manager holding its records is there, and goes afterwards without touching it.

#include "shell/frames/tests/MainFrameOnInstrumentTest.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

class WizardsOpenAtCloseTest : public MainFrameOnInstrumentTest,
                               public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(WizardsOpenAtCloseTest, TheWizardLeftOpenGoesWithTheMainFrame) {
    const CApp_Application_Tree::SNode* leaf = Find(Manager().GetTree().GetRoot(), GetParam());
    ASSERT_NE(leaf, nullptr);
    ASSERT_NE(leaf->data.description, nullptr);
    Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().applicationTreeSel,
                                               Manager().GetTree().GetNodePath(leaf));
    ASSERT_TRUE(DrainUntil([&] {
        const CApp_Application* current = Manager().GetCurrentApplication();
        return current && current->GetTreeId() == GetParam();
    }));
    // The fixture's end closes the frame with the wizard open.
}

INSTANTIATE_TEST_SUITE_P(Wizards, WizardsOpenAtCloseTest,
                         ::testing::Values(L"__FRAP_XYT_ROI", L"__FRAP_XT_ROI", L"__FLIP", L"__FRET_PbDIM",
                                           L"__FRET_SEM_PbDIM", L"__APP_PHYSIOLOGY"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             std::string name;
                             for (const wchar_t* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += char(*c);
                             return name;
                         });

} // namespace
