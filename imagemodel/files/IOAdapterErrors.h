#pragma once
// The errors of the file adapters: generic errors of the message manager with the origin
// "IOImageFileAdapter", thrown as CLErrorPtr. Creating one files it in the error list.

#include "platform/classlib/CString.h"

#include <source_location>

[[noreturn]] void RaiseAdapterError(const CString& text,
                                    std::source_location where = std::source_location::current());

// Files the error in the error list without raising it, for failures that end nothing.
void LogAdapterError(const CString& text, std::source_location where = std::source_location::current());

template <typename... Args> CString FormatAdapterText(const wchar_t* format, const Args&... args) {
    CString text;
    text.Format(format, args...);
    return text;
}
