#pragma once
// The service's event messages: their ids and texts with insertion marks %1..%3.

#include "platform/wintypes.h"

#include <string_view>

namespace KetraVessamoServer {

constexpr DWORD kMsgServiceInstalled = 100;
constexpr DWORD kMsgServiceRemoved = 101;
constexpr DWORD kMsgServiceNotRemoved = 102;
constexpr DWORD kMsgNoControlHandler = 103;
constexpr DWORD kMsgInitializationFailed = 104;
constexpr DWORD kMsgServiceStarted = 105;
constexpr DWORD kMsgCannotStartServerThread = 106;
// %1 error number, %2 its text.
constexpr DWORD kMsgCannotCreateSocket = 107;
// %1 port, %2 error number, %3 its text.
constexpr DWORD kMsgCannotBind = 108;
// %1 error number, %2 its text (listen and accept).
constexpr DWORD kMsgListenFailed = 109;
constexpr DWORD kMsgAcceptFailed = 110;
constexpr DWORD kMsgDebug = 111;
constexpr DWORD kMsgServiceStopped = 112;

// The text of the message, empty for an unknown id.
std::wstring_view ServiceMessageText(DWORD messageId);

} // namespace KetraVessamoServer
