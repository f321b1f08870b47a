#pragma once
// The board library's command interpreter: runs "Command arg, arg" lines through the commands that
// callers added. A command added as "Name@sd" takes exactly the arguments of its signature ('s' any
// text, 'd' a decimal integer); one added without a signature takes any arguments as they stand.

#include "platform/plugins/BoardLibraryInterface.h"

#include <string>
#include <string_view>
#include <vector>

class CommandInterpreter {
public:
    void Add(std::string_view nameWithSignature, MvUserFunction function);
    void Clear() { m_commands.clear(); }

    // Runs every line; blank lines and lines starting with ';' are skipped. An unknown command or
    // arguments that do not fit the signature skip the line and set status 20 with a message. True
    // when every line ran.
    bool Run(MvDevice& device, std::string_view text) const;

private:
    struct Command {
        std::string name;
        std::string signature;
        bool typed;
        MvUserFunction function;
    };

    bool RunLine(MvDevice& device, std::string_view line) const;
    const Command* Find(std::string_view name) const;

    std::vector<Command> m_commands;
};
