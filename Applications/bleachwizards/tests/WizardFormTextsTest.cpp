// The wizards' step forms show each of their texts whole in the font the program gets.

#include "Applications/bleachwizards/App_FormView_FRAP_Config.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Result.h"
#include "Applications/bleachwizards/App_FormViews_FRET.h"
#include "platform/texts/CutTexts.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Holds a function that makes the form, not the form itself: the parameter values are built before
// any SetUp has run, and a widget can't be constructed until the QApplication exists.
struct SFormCase {
    const char* name;
    std::function<CApp_FormView*()> make;
};

class WizardFormTextsTest : public ::testing::TestWithParam<SFormCase> {
protected:
    void SetUp() override { platform::testing::EnsureWidgetsApplication(); }
};

TEST_P(WizardFormTextsTest, EveryTextFitsItsItem) {
    QWidget page;
    page.resize(600, 600);
    CApp_FormView* form = GetParam().make();
    form->Create(RECT{0, 0, form->width(), form->height()}, &page, 100);
    page.show();
    // Lets the pending show and layout events run first, so that the texts are measured in the
    // geometry they end up with.
    QApplication::processEvents();
    const QStringList cut = platform::CutTexts(page);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// The lambda gives each case a readable suffix such as "FrapResult". GoogleTest accepts just
// letters, digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Steps, WizardFormTextsTest,
    ::testing::Values(SFormCase{"FrapConfiguration", [] { return new CApp_FormView_FRAP_Config(nullptr); }},
                      SFormCase{"FrapResult", [] { return new CApp_FormView_FRAP_Result(nullptr); }},
                      SFormCase{"FretConfiguration", [] { return new CApp_FormView_FRET_Config(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
