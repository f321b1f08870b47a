/*
 * Checks how CommandInterpreter splits a script into lines and arguments, matches commands and
 * reports lines it cannot run. The handlers registered in SetUp copy what they are given into the
 * list behind Received, and the tests compare that list, the result of Run and the device's status
 * and message.
 */
#include "platform/plugins/mvpci32/CommandInterpreter.h"
#include "platform/testing/HermeticTest.h"

#include <string>
#include <vector>

namespace {

// What the last command received, one "text/number" or "text" entry per argument.
std::vector<std::string>& Received() {
    // Shared by all tests because the handlers are plain functions without access to the fixture;
    // SetUp empties it.
    static std::vector<std::string> received;
    return received;
}

int32_t RecordArguments(MvDevice*, int32_t count, const MvArgument* arguments) {
    Received().clear();
    for (int32_t i = 0; i < count; ++i)
        Received().push_back(std::string(arguments[i].text) +
                             (arguments[i].isNumber ? "/" + std::to_string(arguments[i].number) : ""));
    return 0;
}

int32_t RecordNothing(MvDevice*, int32_t, const MvArgument*) {
    Received() = {"replaced"};
    return 0;
}

class CommandInterpreterTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        Received().clear();
        // The interpreter's error texts are read back through this pointer, so it is set before
        // any Run.
        m_device.message = m_message;
        // Without a signature the command takes any of the arguments used here. After "@" stands
        // one letter per argument; the "d" is the one that refuses text which is not a number.
        m_interpreter.Add("DefCamType", RecordArguments);
        m_interpreter.Add("DefManufacturer@ss", RecordArguments);
        m_interpreter.Add("DefCamHorizontalTota@sd", RecordArguments);
    }

    CommandInterpreter m_interpreter;
    MvDevice m_device{};
    char m_message[kMvMessageBytes] = {};
};

TEST_F(CommandInterpreterTest, ArgumentsArriveAsWrittenWithTheirNumbers) {
    // The comment and blank lines are passed over, the name matches in lower case, and the quotes
    // keep "a, b" as one argument.
    EXPECT_TRUE(
        m_interpreter.Run(m_device, "; a comment\r\n\r\n  defcamtype cam1, vm_ccir,  50 , -3, \"a, b\"\r\n"));
    EXPECT_EQ(Received(), (std::vector<std::string>{"cam1", "vm_ccir", "50/50", "-3/-3", "a, b"}));
    EXPECT_TRUE(m_interpreter.Run(m_device, "DefManufacturer cam1, 12"));
    EXPECT_EQ(Received(), (std::vector<std::string>{"cam1", "12/12"}));
    EXPECT_EQ(m_device.status, 0);
}

TEST_F(CommandInterpreterTest, LinesThatDoNotFitAreSkippedWithStatus20) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"NoSuchCommand cam1", "mvInterpretString(), unknown command 'NoSuchCommand'"},
        {"DefCamHorizontalTota cam1, many", "mvInterpretString(), 'many' is not a number"},
        {"DefCamHorizontalTota cam1",
         "mvInterpretString(), wrong number of arguments for 'DefCamHorizontalTota'"},
        {"DefManufacturer cam1, a, b",
         "mvInterpretString(), wrong number of arguments for 'DefManufacturer'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Clears the leftovers of the previous case, which could otherwise satisfy the checks.
        MvClearStatus(m_device);
        Received().clear();
        // Run is false if a line fails, even though the good line after it is carried out.
        EXPECT_FALSE(m_interpreter.Run(m_device, std::string(c.line) + "\nDefCamType after"));
        EXPECT_EQ(m_device.status, 20);
        EXPECT_STREQ(m_device.message, c.message);
        // The following line still runs.
        EXPECT_EQ(Received(), std::vector<std::string>{"after"});
    }
}

TEST_F(CommandInterpreterTest, ALaterCommandOfTheSameNameReplacesTheEarlier) {
    // The name differs from the one added in SetUp only in case, yet takes its place.
    m_interpreter.Add("DEFCAMTYPE", RecordNothing);
    EXPECT_TRUE(m_interpreter.Run(m_device, "DefCamType cam1"));
    EXPECT_EQ(Received(), std::vector<std::string>{"replaced"});
}

} // namespace
