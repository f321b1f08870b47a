#include "drivers/peripherals/LStep4.h"

#include "platform/PluginLibrary.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MappedLibraries.h"

#include <gmock/gmock.h>

#include <sstream>

namespace peripherals::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LogFunction = const char* (*)();
using ResetFunction = void (*)();
using SetResultFunction = void (*)(const char*, int32_t);

// Calls the member with value-initialised arguments: 0, 0.0 and null pointers.
template <typename... Arguments>
int32_t CallWithDefaults(CLStep4& binding, int32_t (CLStep4::*member)(Arguments...)) {
    // The argument types are deduced from the member pointer, so one template serves each
    // signature that returns int32_t.
    return (binding.*member)(Arguments{}...);
}

using platform::testing::IsMapped;

// The stand-in's test face, through a load of its own of that build.
class LStep4Test : public platform::testing::HermeticTest {
protected:
    // The assertion leaves Watch alone and not the test that called it. The reset gives the test
    // an empty log and no results left by an earlier one.
    void Watch(const char* fileName) {
        platform::PluginLoadError error;
        m_library = platform::PluginLibrary::LoadByName(fileName, error);
        ASSERT_NE(m_library, nullptr) << error.text;
        m_library->Find<ResetFunction>("lsSimReset")();
    }
    std::vector<std::string> Calls() const {
        std::istringstream text(m_library->Find<LogFunction>("lsSimLog")());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    void SetResult(const char* name, int32_t result) {
        m_library->Find<SetResultFunction>("lsSimSetResult")(name, result);
    }

    // Keeps the library mapped until the fixture is destroyed.
    std::unique_ptr<platform::PluginLibrary> m_library;
};

TEST_F(LStep4Test, WithoutTheLibraryEveryMemberAnswersMinusOne) {
    // Watches the real build although the binding names a missing one, so the empty log at the end
    // shows that no call strayed there.
    Watch("LSTEP4.so");
    CLStep4 binding("missing.so");
    EXPECT_FALSE(binding.IsLoaded());
// Uses just the name; parameters and arguments are there because the list supplies them. It is
// undefined after the list so that the next test can give it another body.
#define LSTEP4_ENTRY(name, parameters, arguments)                                                            \
    EXPECT_EQ(CallWithDefaults(binding, &CLStep4::name), -1) << #name;
    LSTEP4_ENTRY_POINTS(LSTEP4_EXPAND)
#undef LSTEP4_ENTRY
    EXPECT_EQ(binding.LS_MoveAbs(1.5, 2, 3, 4, 1), -1);
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(LStep4Test, EveryMemberReachesItsEntryPoint) {
    Watch("LSTEP4.so");
    CLStep4 binding;
    ASSERT_TRUE(binding.IsLoaded());
    size_t members = 0;
// Also counts the members, so that 94 expansions can be compared with 94 logged calls: a member
// that returned 0 without reaching the library would leave the log short.
#define LSTEP4_ENTRY(name, parameters, arguments)                                                            \
    EXPECT_EQ(CallWithDefaults(binding, &CLStep4::name), 0) << #name;                                        \
    ++members;
    LSTEP4_ENTRY_POINTS(LSTEP4_EXPAND)
#undef LSTEP4_ENTRY
    EXPECT_EQ(members, 94u);
    const std::vector<std::string> calls = Calls();
    // Must stop the test on a mismatch, since front() and back() of an empty vector are undefined.
    ASSERT_EQ(calls.size(), 94u);
    EXPECT_EQ(calls.front(), "LS_Connect");
    EXPECT_EQ(calls.back(), "LS_SetAxisDirection 0 0 0 0");
}

TEST_F(LStep4Test, ArgumentsAndResultsPassUnchanged) {
    Watch("LSTEP4.so");
    CLStep4 binding;
    SetResult("LS_MoveAbs", 4012);
    SetResult("LS_SetLimit", -7);
    // A -1 from the library looks the same as the binding's own answer for a missing entry point;
    // the log below proves that this call did arrive.
    SetResult("LS_ConnectSimple", -1);
    EXPECT_EQ(binding.LS_MoveAbs(1.5, -2, 0.25, 4, 1), 4012);
    EXPECT_EQ(binding.LS_SetLimit(2, -10.5, 10.5), -7);
    EXPECT_EQ(binding.LS_ConnectSimple(1, "COM3", 57600, 0), -1);
    // No result was set for this name, so it answers the default 0.
    EXPECT_EQ(binding.LS_MoveAbsSingleAxis(3, 0.125, 1), 0);
    EXPECT_THAT(Calls(),
                ElementsAre("LS_MoveAbs 1.5 -2 0.25 4 1", "LS_SetLimit 2 -10.5 10.5",
                            "LS_ConnectSimple 1 \"COM3\" 57600 0", "LS_MoveAbsSingleAxis 3 0.125 1"));
}

TEST_F(LStep4Test, AnOlderLibraryLacksOnlyItsMissingEntryPoint) {
    Watch("LSTEP4short.so");
    CLStep4 binding("LSTEP4short.so");
    ASSERT_TRUE(binding.IsLoaded());
    // This build has no such entry point, so the member gives -1 and leaves no log line, while its
    // neighbours still work.
    EXPECT_EQ(binding.LS_SetAxisDirection(1, 0, 1, 0), -1);
    EXPECT_EQ(binding.LS_GetSwitches(nullptr), 0);
    EXPECT_EQ(binding.LS_SetVel(1, 2, 3, 4), 0);
    EXPECT_THAT(Calls(), ElementsAre("LS_GetSwitches null", "LS_SetVel 1 2 3 4"));
}

// Does not call Watch: the fixture's own handle would keep the library mapped and the last check
// could not succeed.
TEST_F(LStep4Test, TheLibraryStaysLoadedForTheObjectsLife) {
    {
        CLStep4 binding;
        EXPECT_TRUE(IsMapped("LSTEP4.so"));
        // Destroying a binding that loaded nothing must not release the library the other one
        // holds.
        auto unloaded = std::make_unique<CLStep4>("missing.so");
        unloaded.reset();
        EXPECT_TRUE(IsMapped("LSTEP4.so"));
    }
    EXPECT_FALSE(IsMapped("LSTEP4.so"));
}

TEST_F(LStep4Test, TheBindingIsCreatedByItsRunTimeClass) {
    // CreateObject hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CLStep4)->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CLStep4)));
}

TEST_F(LStep4Test, OnlyPlainNamesOfThePluginFolderAreLoaded) {
    // A climbing path, an absolute path and a name without its extension each leave the binding
    // unloaded.
    for (const char* name : {"../plugins/LSTEP4.so", "/tmp/LSTEP4.so", "LSTEP4"})
        EXPECT_FALSE(CLStep4(name).IsLoaded()) << name;
}

} // namespace
} // namespace peripherals::testing
