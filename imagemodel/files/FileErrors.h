#pragma once
// Raises the image files' errors: generic errors of the message manager, with a formatted text, the
// writer's name as their origin and the line that raised them.

#include "foundation/LMessageManager.h"

template <typename... Args>
[[noreturn]] void RaiseFileError(const wchar_t* origin, int32_t line, const wchar_t* format,
                                 const Args&... args) {
    CString text;
    text.Format(format, args...);
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, origin, line));
}
