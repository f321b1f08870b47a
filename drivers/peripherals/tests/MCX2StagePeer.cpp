/*
 * Plays the controller's end of the line for stage driver tests. The terminal peer hands its
 * unread bytes to Respond, which takes off at most one token per call, gathers numbers as
 * arguments and, on a command word, records the command and lets Answer build the reply. Tests
 * script replies and read the record through methods that take the same mutex, so they may run
 * while the peer is responding.
 */
#include "drivers/peripherals/tests/MCX2StagePeer.h"

#include <cstdio>
#include <cstdlib>

namespace peripherals::testing {

namespace {

// The whole token has to parse: "-2.5" is a number, "2.5x" is a command word.
bool IsNumber(const std::string& token) {
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return end != token.c_str() && *end == '\0';
}

} // namespace

MCX2StagePeer::MCX2StagePeer(platform::testing::ScriptedPtyPeer& peer)
    : m_replies{{"st", "0"},
                {"ge", "0"},
                {"identify", "MCX2 simulator"},
                {"getaxis", "1 1 0"},
                {"getlimit", "0.000000 100000.000000\r\n0.000000 50000.000000\r\n0.000000 0.000000"},
                {"getjoysticktype", "1"},
                {"getjoyspeed", "500"},
                {"getvel", "15000"},
                {"getaccel", "50000.0"},
                {"getsw", "0 0 0 0 0 0"}} {
    // The peer keeps a callback into this object, so the object must outlive the peer's use of it.
    peer.SetResponder([this](std::string& unmatched) { return Respond(unmatched); });
}

std::vector<std::string> MCX2StagePeer::Commands() const {
    std::lock_guard lock(m_lock);
    return m_commands;
}

void MCX2StagePeer::ClearCommands() {
    std::lock_guard lock(m_lock);
    m_commands.clear();
}

std::vector<std::string> MCX2StagePeer::CommandsFrom(const std::string& command) const {
    std::lock_guard lock(m_lock);
    for (size_t i = 0; i < m_commands.size(); ++i)
        if (m_commands[i] == command)
            return std::vector<std::string>(m_commands.begin() + long(i), m_commands.end());
    return {};
}

void MCX2StagePeer::SetReply(const std::string& word, std::string reply) {
    std::lock_guard lock(m_lock);
    m_replies[word] = std::move(reply);
}

void MCX2StagePeer::QueueReplies(const std::string& word, std::vector<std::string> replies) {
    std::lock_guard lock(m_lock);
    m_queued[word].insert(m_queued[word].end(), replies.begin(), replies.end());
}

void MCX2StagePeer::SetPosition(double x, double y, double z) {
    std::lock_guard lock(m_lock);
    m_position = {x, y, z};
}

std::string MCX2StagePeer::Respond(std::string& unmatched) {
    std::lock_guard lock(m_lock);
    // Without a blank or CR the token may be cut short, so it stays in unmatched until the rest
    // has come.
    const size_t end = unmatched.find_first_of(" \r");
    if (end == std::string::npos)
        return {};
    const std::string token = unmatched.substr(0, end);
    unmatched.erase(0, end + 1);
    if (token.empty())
        return {};
    if (IsNumber(token)) {
        m_arguments.push_back(token);
        return {};
    }
    std::string command;
    for (const std::string& argument : m_arguments)
        command += argument + " ";
    command += token;
    m_commands.push_back(command);
    const std::vector<std::string> arguments = std::move(m_arguments);
    m_arguments.clear();
    return Answer(token, arguments);
}

std::string MCX2StagePeer::Answer(const std::string& word, const std::vector<std::string>& arguments) {
    // A move arrives at once: the next "pos" already gives its target.
    if ((word == "move" || word == "setpos") && arguments.size() == 3)
        for (size_t axis = 0; axis < 3; ++axis)
            m_position[axis] = std::strtod(arguments[axis].c_str(), nullptr);
    std::string reply;
    // A queued reply wins even over "pos"; once the queue is empty the word falls back to its
    // usual answer.
    if (std::deque<std::string>& queued = m_queued[word]; !queued.empty()) {
        reply = queued.front();
        queued.pop_front();
    } else if (word == "pos") {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f %.2f %.2f", m_position[0], m_position[1], m_position[2]);
        reply = text;
    } else if (const auto fixed = m_replies.find(word); fixed != m_replies.end()) {
        reply = fixed->second;
    } else {
        return {};
    }
    // kSilent still uses up its place in the queue, so the following query gets the next reply.
    return reply == kSilent ? std::string() : reply + "\r\n";
}

} // namespace peripherals::testing
