#pragma once
// What every component family shares: the head of its record, the reading of its physical-server
// configuration, and the text-into-buffer rules of its exports.

#include <cstdint>
#include <string>

struct ConversionHandle;

namespace pelmora {

inline constexpr int32_t kSectionNameLength = 30;
inline constexpr int32_t kPathLength = 261;

// The first fields of every record that reads its data from a server-data file. The mode comes
// first: one function answers the hardware mode of every family.
struct ComponentHead {
    int32_t mode;
    char globalSection[kSectionNameLength];
    char dataFile[kPathLength];
    char operationalSection[kSectionNameLength];
};

// Reads the component's server-data file and its two sections into the head; false with the error
// set (10, 11 or 12) when one is missing or "none".
bool ReadServerData(const char* name, int32_t componentId, ComponentHead& head, int32_t* errorFlag);

// Checks that the server-API file and the server are named (errors 6 and 7), whatever the mode; the
// server's name, empty when the component is to be simulated.
bool ReadServerNames(const char* name, int32_t componentId, std::string& server, int32_t* errorFlag);

// The component's server-API file as configured.
std::string ApiFile(const char* name);

// A named value of the file; false with error 13 (key, section, file) when it is missing.
bool ReadEntry(const char* section, const char* key, const char* file, int32_t componentId,
               std::string& value, int32_t* errorFlag, const char* reportedKey = nullptr);
// Word position (from 1) of a named value; false with error 13 when it is missing.
bool ReadWord(const char* section, const char* key, int32_t position, const char* file, int32_t componentId,
              std::string& value, int32_t* errorFlag, const char* reportedKey);

// The entry as the profile functions read it: the default when the key is missing, cut to size - 1.
std::string ReadProfileEntry(const char* section, const char* key, const char* defaultValue, const char* file,
                             int32_t size);

// Sets the key in the file, adding it when missing; false when the file cannot be written.
bool WriteEntry(const char* section, const char* key, const std::string& value, const char* file);

// Copies the text into the buffer of that size, cut to fit and terminated; false when there is none.
bool CopyText(const std::string& text, char* buffer, int32_t size);

// The "Description" of the head's global-data section (error 13 when absent).
char* DescriptionFromData(const ComponentHead& head, int32_t componentId, char* buffer, int32_t size,
                          int32_t* errorFlag);
// The simulated version "00": error 17 for a buffer of fewer than 3 bytes.
char* SimulatedVersion(int32_t componentId, char* buffer, int32_t size, int32_t* errorFlag);

// A motor's calibration and conversion table, as the focus drive and the stage read them from their
// sections.

// A decimal integer, resp. floating-point, entry; false with error 13 when it is missing.
bool ReadIntegerEntry(const char* section, const char* key, const char* file, int32_t componentId,
                      int32_t& value, int32_t* errorFlag);
bool ReadDoubleEntry(const char* section, const char* key, const char* file, int32_t componentId,
                     double& value, int32_t* errorFlag);
// Micrometres per control count from the rows "Pos1" and "Pos2" (count, micrometres) and the unit
// column's factor and divider; error 13 naming the missing word, 29 when the rows do not differ in both.
bool ReadMicronsPerCount(const char* section, const char* file, int32_t componentId, double& microns,
                         int32_t* errorFlag);
// The section's conversion table for the unit, to be freed with std::free; null with error 13 naming
// "TableLength" when the utilities refuse the table, "ColumnName" when the unit has no column.
ConversionHandle* LoadConversionTable(const char* section, const char* file, const char* unit,
                                      int32_t componentId, int32_t* errorFlag);

} // namespace pelmora
