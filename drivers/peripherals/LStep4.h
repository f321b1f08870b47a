#pragma once
// The binding of the stage controller's library "LSTEP4" of the plug-in folder: loaded when the object
// is made, each of its 94 entry points bound by name, one member per entry point. A member whose entry
// point is missing, or whose library did not load, answers -1 and calls nothing; otherwise it answers
// the library's result unchanged. Not locked: callers serialise their calls.

#include "platform/PluginLibrary.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/plugins/LStep4Interface.h"

#include <memory>
#include <string_view>

class CLStep4 : public CObject {
    DECLARE_DYNCREATE(CLStep4)

public:
    // Loads "LSTEP4.DLL" of the plug-in folder.
    CLStep4();
    // Loads that plain file name of the plug-in folder instead.
    explicit CLStep4(std::string_view fileName);
    ~CLStep4() override;

    CLStep4(const CLStep4&) = delete;
    CLStep4& operator=(const CLStep4&) = delete;

    bool IsLoaded() const { return m_library != nullptr; }

#define LSTEP4_ENTRY(name, parameters, arguments) int32_t name parameters;
    LSTEP4_ENTRY_POINTS(LSTEP4_EXPAND)
#undef LSTEP4_ENTRY

private:
    std::unique_ptr<platform::PluginLibrary> m_library;
#define LSTEP4_ENTRY(name, parameters, arguments) int32_t(*m_##name) parameters = nullptr;
    LSTEP4_ENTRY_POINTS(LSTEP4_EXPAND)
#undef LSTEP4_ENTRY
};
