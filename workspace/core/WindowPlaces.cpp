/*
 * Keeps window places as DWORD values under one key of the current user's registry. The public
 * functions build a value name from the panel's kind and go through Read and Write, which open the
 * key anew on each call, so no state is held in between. A value that cannot be read counts as not
 * kept.
 */
#include "workspace/core/WindowPlaces.h"

#include "platform/registry/Registry.h"

namespace window_places {

namespace {

constexpr const wchar_t* kKey = L"Software\\Varnok\\Quorvel\\Window Places";
constexpr const wchar_t* kLegendShown = L"Hardware Legend Shown";

// The kind "Tools" with the edge "Left" gives "Tools Left". Each char is widened by itself without
// decoding, which suits ASCII kinds.
std::wstring ValueName(const std::string& kind, const wchar_t* edge) {
    return std::wstring(kind.begin(), kind.end()) + L' ' + edge;
}

std::optional<DWORD> Read(const std::wstring& name) {
    platform::RegistryKey key;
    DWORD value = 0;
    if (platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, kKey, key) != ERROR_SUCCESS ||
        key.QueryDword(name, value) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// A setting that cannot be written costs only the place at the next start.
void Write(const std::wstring& name, DWORD value) {
    platform::RegistryKey key;
    if (platform::RegistryKey::Create(platform::RegistryRoot::CurrentUser, kKey, key) == ERROR_SUCCESS)
        key.SetDword(name, value);
}

} // namespace

std::optional<POINT> FindPanelCorner(const std::string& kind) {
    if (kind.empty())
        return std::nullopt;
    const std::optional<DWORD> left = Read(ValueName(kind, L"Left"));
    const std::optional<DWORD> top = Read(ValueName(kind, L"Top"));
    // One coordinate alone is no place, so both must be there.
    if (!left || !top)
        return std::nullopt;
    // Coordinates left of or above the main screen are negative: -8 is stored as 4294967288 and
    // the cast turns it back into -8.
    return POINT{int32_t(*left), int32_t(*top)};
}

void KeepPanelCorner(const std::string& kind, POINT corner) {
    // A panel's moves come one by one while it is dragged: only a new place is written.
    const std::optional<POINT> kept = FindPanelCorner(kind);
    // Without the test for an empty kind, the values would land under " Left" and " Top", shared
    // by all panels without a kind.
    if (kind.empty() || (kept && kept->x == corner.x && kept->y == corner.y))
        return;
    Write(ValueName(kind, L"Left"), DWORD(corner.x));
    Write(ValueName(kind, L"Top"), DWORD(corner.y));
}

bool WasPanelOpen(const std::string& kind) {
    // A missing value reads as 0, that is, closed.
    return !kind.empty() && Read(ValueName(kind, L"Open")).value_or(0) != 0;
}

void KeepPanelOpen(const std::string& kind, bool open) {
    if (!kind.empty())
        Write(ValueName(kind, L"Open"), open ? 1 : 0);
}

bool WasLegendShown() {
    return Read(kLegendShown).value_or(0) != 0;
}

void KeepLegendShown(bool shown) {
    Write(kLegendShown, shown ? 1 : 0);
}

} // namespace window_places
