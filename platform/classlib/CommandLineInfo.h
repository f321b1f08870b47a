#pragma once
// The class library's parsed command line: the parser hands every argument to ParseParam, a flag
// (beginning with "-" or "/") without that first character; the first plain argument is the file name.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <span>

class CCommandLineInfo {
public:
    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    virtual void ParseParam(const wchar_t* parameter, BOOL isFlag, BOOL isLast);

    CString m_strFileName;
};

// Feeds the arguments after the program's name to the info, in order.
void ParseCommandLine(std::span<char* const> arguments, CCommandLineInfo& info);
