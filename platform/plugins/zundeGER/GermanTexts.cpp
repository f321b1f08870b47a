// Stand-in of a language library of the stand utilities: a few message texts in German.

#include "platform/plugins/MessageTextInterface.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

namespace {

// LoadMessageText looks a number up in this table and copies its text, with any %s left unfilled,
// into the caller's buffer; an unlisted number gives 0.
constexpr std::pair<int32_t, std::string_view> kTexts[] = {
    {0, "Es wurde kein Fehler festgestellt."},
    {13, "Eintrag %s in Abschnitt %s der Datei %s nicht gefunden."},
    {18, "Datei %s nicht gefunden."},
    {60000, "Kein Fehlertext gefunden."},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t LoadMessageText(int32_t number, char* buffer,
                                                                          int32_t size) {
    const auto entry = std::find_if(std::begin(kTexts), std::end(kTexts),
                                    [number](const auto& text) { return text.first == number; });
    if (entry == std::end(kTexts) || !buffer || size <= 0)
        return 0;
    // Keeps one byte for the terminator: with size 10 at most 9 bytes are copied and a longer text
    // is cut. The length returned leaves the terminator out.
    const size_t length = std::min(entry->second.size(), size_t(size) - 1);
    std::memcpy(buffer, entry->second.data(), length);
    buffer[length] = '\0';
    return int32_t(length);
}
