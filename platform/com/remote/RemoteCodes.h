#pragma once
// The result codes of calls that cross to another process and of activation.

#include "platform/wintypes.h"

constexpr HRESULT RPC_E_DISCONNECTED = HRESULT(0x80010108);
constexpr HRESULT RPC_E_INVALID_DATA = HRESULT(0x8001010F);
constexpr HRESULT RPC_E_INVALID_OBJECT = HRESULT(0x80010114);
constexpr HRESULT CO_E_OBJNOTCONNECTED = HRESULT(0x800401FD);
constexpr HRESULT CO_E_OBJISREG = HRESULT(0x800401FB);
constexpr HRESULT CO_E_OBJNOTREG = HRESULT(0x800401FC);
constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = HRESULT(0x80080005);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154);
constexpr HRESULT MK_E_UNAVAILABLE = HRESULT(0x800401E3);

// A call refused because the process has no descriptor for it (EMFILE, ENFILE), as the Win32 code.
constexpr LONG ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr HRESULT HRESULT_FROM_WIN32(LONG code) {
    return code <= 0 ? HRESULT(code) : HRESULT((DWORD(code) & 0xFFFF) | 0x80070000);
}
