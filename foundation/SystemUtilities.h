#pragma once
// Process-wide helpers: unique identifier texts, thread names, texts in the ANSI code page (UTF-8
// here) and the machine's memory figures.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstddef>

// "Dec20:2026:14:05:09:" (local time), the high-resolution counter as "%X:%X:" (low, then high 32
// bits), then ten random decimal digits. Always true.
bool CreateUniqueID(CString& id);

// Stands for the calling thread in SetThreadName.
constexpr DWORD kCallingThread = 0xFFFFFFFF;
// The id of the calling thread, as the kernel numbers it.
DWORD GetCallingThreadId();
// Names a thread for debuggers and process listings. Only a thread's own name can be set here: the
// id must be kCallingThread or the caller's own id, so a worker names itself when it starts; any
// other id changes nothing and gives false.
bool SetThreadName(DWORD threadId, const CString& name);

CString AnsiToString(const char* text);
// Copies the text and its terminating zero into the buffer, cut at a whole character when it does
// not fit; false when it was cut or there is no room at all.
bool CopyToAnsi(const CString& text, char* buffer, size_t size);

// Bytes of physical memory available for new use and in total; 0 when they cannot be read.
double GetAvailablePhysicalMemory();
double GetTotalPhysicalMemory();
double GetFreePhysicalMemoryPercent();
