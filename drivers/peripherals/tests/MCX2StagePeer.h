#pragma once
// An MCX2 controller on the far side of a pseudo-terminal: it reads the postfix commands (numbers,
// then the command word, each followed by a blank or CR), records them and answers its queries with a
// line each: from a queue of scripted replies first, then from its fixed reply, and the positions from
// what the moves set.

#include "platform/testing/ScriptedPtyPeer.h"

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace peripherals::testing {

class MCX2StagePeer {
public:
    // A queued reply that is not sent: the driver's read times out.
    static constexpr const char* kSilent = "<silent>";

    explicit MCX2StagePeer(platform::testing::ScriptedPtyPeer& peer);

    std::vector<std::string> Commands() const;
    void ClearCommands();
    // The commands from the first one equal to command on.
    std::vector<std::string> CommandsFrom(const std::string& command) const;

    void SetReply(const std::string& word, std::string reply);
    void QueueReplies(const std::string& word, std::vector<std::string> replies);
    // Micrometres of controller axes 1 to 3.
    void SetPosition(double x, double y, double z);

private:
    std::string Respond(std::string& unmatched);
    std::string Answer(const std::string& word, const std::vector<std::string>& arguments);

    mutable std::mutex m_lock;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_arguments;
    std::map<std::string, std::string> m_replies;
    std::map<std::string, std::deque<std::string>> m_queued;
    std::array<double, 3> m_position{};
};

} // namespace peripherals::testing
