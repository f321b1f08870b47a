#pragma once
// The stand-in server's test face, as the tests of the components it serves use it.

#include "platform/testing/PluginTestFace.h"

#include <cstdint>
#include <string>

namespace pelmora::testing {

class StandServerFace {
protected:
    // The arguments the key last received and the component id, or "(not called)".
    std::string Received(const char* key) const {
        char buffer[128] = {};
        const bool called = m_server.Call<int32_t (*)(const char*, char*, int32_t)>(
            "StandServerReceived", key, buffer, int32_t(sizeof buffer));
        return called ? buffer : "(not called)";
    }
    void InjectError(const char* key, int32_t number, int32_t errorClass) const {
        m_server.Call<void (*)(const char*, int32_t, int32_t)>("StandServerInjectError", key, number,
                                                               errorClass);
    }
    void SetAnswer(const char* key, int32_t value) const {
        m_server.Call<void (*)(const char*, int32_t)>("StandServerSetAnswer", key, value);
    }

    platform::testing::PluginTestFace m_server{"standserver.so"};
};

} // namespace pelmora::testing
