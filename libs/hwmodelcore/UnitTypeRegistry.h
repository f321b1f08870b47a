#pragma once
// The process's table of unit types: configuration names (stored with '-' for '_') and their ids.

#include <cstdint>
#include <map>
#include <string>

namespace trevik {

class UnitTypeRegistry {
public:
    static UnitTypeRegistry& Instance();

    // -1 for null, an unknown name or a '#' without hexadecimal digits; '#' reads hexadecimal, a
    // leading digit the decimal value of the leading digits.
    int32_t idFromName(const char* text) const;
    // "???" for an id not in the table.
    const char* nameFromId(int32_t id) const;

private:
    UnitTypeRegistry();
    void add(std::string name, int32_t id);

    std::map<int32_t, std::string> m_names;
    std::map<std::string, int32_t> m_ids;
};

} // namespace trevik
