#include "platform/classlib/CommandLineInfo.h"

void CCommandLineInfo::ParseParam(const wchar_t* parameter, BOOL isFlag, BOOL) {
    if (!isFlag && m_strFileName.IsEmpty())
        m_strFileName = parameter;
}

void ParseCommandLine(std::span<char* const> arguments, CCommandLineInfo& info) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const CString argument = CString::FromUtf8(arguments[i]);
        const bool isFlag = !argument.IsEmpty() && (argument[0] == L'-' || argument[0] == L'/');
        const CString parameter = isFlag ? argument.Mid(1) : argument;
        info.ParseParam(parameter, isFlag, i + 1 == arguments.size());
    }
}
