/*
 * Checks how LoadStartupSetting treats the setting name held in a CSurfaceData when its load
 * callback succeeds, throws or must not be called, and how StartExperimentCount turns the stored
 * options into a number. The tests hand in a callback of their own, so no setting is really
 * loaded, and a MessageBoxRecorder collects the message boxes for the checks.
 */
#include "shell/app/StartupSetting.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "workspace/core/SurfaceData.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class StartupSettingTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        CLMessageManager::DestroyInstance();
        HermeticTest::TearDown();
    }
    // The message is registered with the manager first, and the exception carries what
    // AddErrorGeneral returns.
    static void Fail(DWORD code) {
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, L"Test", 1));
    }
};

TEST_F(StartupSettingTest, TheNamedSettingIsLoadedOnlyWithAnInitialisedInstrument) {
    platform::testing::MessageBoxRecorder boxes;
    CSurfaceData data;
    std::vector<CString> loaded;
    const auto load = [&loaded](const CString& name) { loaded.push_back(name); };
    // No name is set yet, so the callback must stay uncalled although the flag is true. The second
    // call has the name but not the flag; only the third has both, hence a single entry in loaded.
    LoadStartupSetting(data, true, load);
    data.SetStartupIPSName(L"Morning");
    LoadStartupSetting(data, false, load);
    LoadStartupSetting(data, true, load);
    EXPECT_EQ(loaded, std::vector<CString>{L"Morning"});
    EXPECT_EQ(data.GetStartupIPSName(), L"Morning");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(StartupSettingTest, AFileThatCannotBeLoadedCostsTheChoiceAndOtherErrorsStopTheStep) {
    const struct {
        const char* what;
        std::function<void()> fail;
        bool cleared;
        bool passedOn;
        size_t boxes;
    } cases[] = {
        {"wrong kind", [] { Fail(E_HW_FS_TYPE); }, true, false, 2},
        {"missing file", [] { Fail(E_CANNOTLOADFILE); }, true, false, 2},
        {"instrument error", [] { Fail(E_HW_TIMEOUT); }, false, true, 1},
        {"other exception", [] { throw std::runtime_error("broken"); }, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::MessageBoxRecorder boxes;
        CSurfaceData data;
        data.SetStartupIPSName(L"Morning");
        bool passedOn = false;
        try {
            LoadStartupSetting(data, true, [&c](const CString&) { c.fail(); });
        } catch (const CLErrorPtr&) {
            passedOn = true;
        }
        EXPECT_EQ(passedOn, c.passedOn);
        EXPECT_EQ(data.GetStartupIPSName().IsEmpty(), c.cleared);
        const auto shown = boxes.Shown();
        ASSERT_EQ(shown.size(), c.boxes);
        if (c.boxes == 2) {
            EXPECT_EQ(shown[1].text, L"Cannot load Startup Instrument Parameter Setting (IPS)!");
        }
    }
}

TEST_F(StartupSettingTest, TheStartOpensOneExperimentFromTheCompanyProfileElseAsManyAsTheOptionsSay) {
    CSurfaceData data;
    // With company true the answer is 1 whatever the options say, so 1, 5 gives 1. Otherwise count
    // applies only when open is set: 1, 3 gives 3 and 0, 3 gives 0.
    const struct {
        int32_t open, count;
        bool company;
        int experiments;
    } cases[] = {{1, 1, false, 1}, {1, 3, false, 3}, {0, 3, false, 0},
                 {1, 0, false, 0}, {0, 0, true, 1},  {1, 5, true, 1}};
    for (const auto& c : cases) {
        data.SetOpenViewersAtStart(c.open);
        data.SetViewerCountAtStart(c.count);
        EXPECT_EQ(StartExperimentCount(data, c.company), c.experiments) << c.open << " " << c.count;
    }
}

} // namespace
