/*
 * Checks how insertions are put into an event text, what a reported event looks like in the log
 * file, and that a null source reports nothing. The file test registers, reports and deregisters
 * in that order while VARNOK_EVENT_LOG names its file, then reads the whole file back.
 */
#include "platform/service/EventLog.h"
#include "platform/testing/HermeticTest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class EventLogTest : public platform::testing::HermeticTest {};

TEST_F(EventLogTest, InsertionsReplaceTheirMarks) {
    struct Case {
        const wchar_t* message;
        std::vector<std::wstring> insertions;
        const wchar_t* expected;
    };
    // Marks count from 1. A mark past the end of the list gives empty text, a doubled percent sign
    // gives one, and a lone one at the end stays.
    const Case cases[] = {
        {L"Port: %1 (TCP). Error: (%2) %3.",
         {L"9000", L"98", L"in use"},
         L"Port: 9000 (TCP). Error: (98) in use."},
        {L"%2 before %1", {L"a", L"b"}, L"b before a"},
        {L"missing %3 stays empty", {L"a"}, L"missing  stays empty"},
        {L"100%% and a trailing %", {}, L"100% and a trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FormatEventMessage(c.message, c.insertions), c.expected) << c.message;
}

TEST_F(EventLogTest, EntriesGoToTheNamedFileOneLineEach) {
    const std::string file = (Root() / "events.log").string();
    setenv("VARNOK_EVENT_LOG", file.c_str(), 1);
    platform::EventSourceHandle source = platform::RegisterEventSource(L"Some Service");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(platform::ReportEvent(source, EVENTLOG_ERROR_TYPE, 108, L"Cannot bind.\r\nShut down.\r\n"));
    EXPECT_TRUE(platform::ReportEvent(source, EVENTLOG_INFORMATION_TYPE, 106, L"No thread.\r\n"));
    EXPECT_TRUE(platform::DeregisterEventSource(source));
    unsetenv("VARNOK_EVENT_LOG");

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Tabs separate source, type, event number and text. The \r\n inside the text turns into two
    // spaces, while the one at its end is dropped.
    EXPECT_EQ(text.str(),
              "Some Service\t1\t108\tCannot bind.  Shut down.\nSome Service\t4\t106\tNo thread.\n");
}

TEST_F(EventLogTest, NoSourceReportsNothing) {
    EXPECT_EQ(platform::RegisterEventSource(L""), nullptr);
    EXPECT_FALSE(platform::ReportEvent(nullptr, EVENTLOG_ERROR_TYPE, 1, L"x"));
}

} // namespace
