#include "store/service/ServiceMessages.h"

#include <array>
#include <utility>

namespace KetraVessamoServer {

std::wstring_view ServiceMessageText(DWORD messageId) {
    static constexpr std::array<std::pair<DWORD, std::wstring_view>, 13> kMessages{{
        {kMsgServiceInstalled, L"The %1 service was installed.\r\n"},
        {kMsgServiceRemoved, L"The %1 service was removed.\r\n"},
        {kMsgServiceNotRemoved, L"The %1 service could not be removed.\r\n"},
        {kMsgNoControlHandler, L"The control handler could not be installed.\r\n"},
        {kMsgInitializationFailed, L"The initialization process failed.\r\n"},
        {kMsgServiceStarted, L"The service was started.\r\n"},
        {kMsgCannotStartServerThread, L"The Vessamo service can not start the server thread.\r\n"},
        {kMsgCannotCreateSocket,
         L"The Vessamo service can not create a socket. Shutdown the service. WSAGetLastError: (%1) %2.\r\n"},
        {kMsgCannotBind, L"Server can not bind to the socket port: %1 (TCP/localhost). Shutdown the service. "
                         L"WSAGetLastError: (%2) %3.\r\n"},
        {kMsgListenFailed, L"Error on listen(). Shutdown the service. WSAGetLastError: (%1) %2.\r\n"},
        {kMsgAcceptFailed, L"Error on accpet(). Shutdown the service. WSAGetLastError: (%1) %2.\r\n"},
        {kMsgDebug, L"Debug: %1\r\n"},
        {kMsgServiceStopped, L"The service was stopped.\r\n"},
    }};
    for (const auto& [id, text] : kMessages)
        if (id == messageId)
            return text;
    return {};
}

} // namespace KetraVessamoServer
