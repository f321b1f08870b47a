/*
 * Loads the stage library and expands one entry-point list twice: in the constructor to bind each
 * pointer by name, and at the end to define the members that call through those pointers.
 */
#include "drivers/peripherals/LStep4.h"

IMPLEMENT_DYNCREATE(CLStep4, CObject)

namespace {

constexpr std::string_view kLibraryName = "LSTEP4.DLL";
constexpr int32_t kMissing = -1;

} // namespace

CLStep4::CLStep4() : CLStep4(kLibraryName) {}

// A missing library or entry point is no error here: the members answer -1, which the driver reports.
CLStep4::CLStep4(std::string_view fileName) {
    platform::PluginLoadError error;
    m_library = platform::PluginLibrary::LoadByName(fileName, error);
    if (!m_library)
        return;
// The result of Bind is not examined, so one missing entry point does not keep the later ones from
// being bound.
#define LSTEP4_ENTRY(name, parameters, arguments) m_library->Bind(#name, m_##name);
    LSTEP4_ENTRY_POINTS(LSTEP4_EXPAND)
#undef LSTEP4_ENTRY
}

CLStep4::~CLStep4() = default;

// The test relies on the pointers starting as null: after a failed load the constructor returns
// before binding any.
#define LSTEP4_ENTRY(name, parameters, arguments)                                                            \
    int32_t CLStep4::name parameters {                                                                       \
        return m_##name ? m_##name arguments : kMissing;                                                     \
    }
LSTEP4_ENTRY_POINTS(LSTEP4_EXPAND)
#undef LSTEP4_ENTRY
