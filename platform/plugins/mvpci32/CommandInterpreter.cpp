#include "platform/plugins/mvpci32/CommandInterpreter.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

constexpr uint16_t kStatusBadCommand = 20;

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The arguments after the command, split at commas outside double quotes; quotes are dropped.
std::vector<std::string> SplitArguments(std::string_view text) {
    std::vector<std::string> arguments;
    if (Trimmed(text).empty())
        return arguments;
    std::string current;
    bool quoted = false;
    const auto finish = [&] {
        arguments.emplace_back(Trimmed(current));
        current.clear();
    };
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            finish();
        else
            current += c;
    }
    finish();
    return arguments;
}

bool ParseNumber(std::string_view text, int32_t& number) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data() + (text.starts_with('+') ? 1 : 0), end, number);
    return !text.empty() && error == std::errc() && at == end;
}

} // namespace

void CommandInterpreter::Add(std::string_view nameWithSignature, MvUserFunction function) {
    const size_t at = nameWithSignature.find('@');
    Command command{std::string(nameWithSignature.substr(0, at)),
                    at == std::string_view::npos ? std::string()
                                                 : std::string(nameWithSignature.substr(at + 1)),
                    at != std::string_view::npos, function};
    const auto same = [&](const Command& other) { return SameNoCase(other.name, command.name); };
    if (auto existing = std::find_if(m_commands.begin(), m_commands.end(), same);
        existing != m_commands.end())
        *existing = std::move(command);
    else
        m_commands.push_back(std::move(command));
}

bool CommandInterpreter::Run(MvDevice& device, std::string_view text) const {
    bool allRan = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.front() != ';')
            allRan = RunLine(device, line) && allRan;
    }
    return allRan;
}

bool CommandInterpreter::RunLine(MvDevice& device, std::string_view line) const {
    const size_t nameEnd = std::min(line.find_first_of(" \t"), line.size());
    const std::string name(line.substr(0, nameEnd));
    const Command* command = Find(name);
    if (!command) {
        MvReportStatus(device, kStatusBadCommand,
                       ("mvInterpretString(), unknown command '" + name + "'").c_str());
        return false;
    }
    const std::vector<std::string> texts = SplitArguments(line.substr(nameEnd));
    if (command->typed && texts.size() != command->signature.size()) {
        MvReportStatus(device, kStatusBadCommand,
                       ("mvInterpretString(), wrong number of arguments for '" + name + "'").c_str());
        return false;
    }
    std::vector<MvArgument> arguments;
    for (size_t i = 0; i < texts.size(); ++i) {
        int32_t number = 0;
        const bool isNumber = ParseNumber(texts[i], number);
        if (command->typed && command->signature[i] == 'd' && !isNumber) {
            MvReportStatus(device, kStatusBadCommand,
                           ("mvInterpretString(), '" + texts[i] + "' is not a number").c_str());
            return false;
        }
        arguments.push_back({texts[i].c_str(), isNumber, number});
    }
    command->function(&device, int32_t(arguments.size()), arguments.data());
    return true;
}

const CommandInterpreter::Command* CommandInterpreter::Find(std::string_view name) const {
    const auto same = [&](const Command& command) { return SameNoCase(command.name, name); };
    const auto command = std::find_if(m_commands.begin(), m_commands.end(), same);
    return command == m_commands.end() ? nullptr : &*command;
}
