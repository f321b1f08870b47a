#pragma once
// Zundel: the stand library's utilities. Where the stand configuration lives and how it is read,
// named values of INI-style files read and rewritten in place, conversion tables between logical and
// physical values, and the error texts of the stand library's last-error record. Texts are 8-bit in the
// ANSI code page (UTF-8); every text result is terminated within the caller's buffer.

#include <cstdint>

#define ZUNDEL_EXPORT __attribute__((visibility("default")))

// The last-error record that the stand library, its callers and the physical servers exchange.
struct StandErrorRecord {
    int32_t componentId;
    int32_t errorClass;
    int32_t errorNumber;
    char text[261];
};
static_assert(sizeof(StandErrorRecord) == 276, "the record crosses library boundaries whole");

// A conversion table loaded from a file: caller-allocated with the size LcvGetDataHandleSize gives and
// zero-initialised. The pointers address the texts and values that follow the fields in the same block.
struct ConversionHandle {
    int32_t phyMin;
    int32_t logMin;
    int32_t phyMax;
    int32_t logMax;
    int32_t controlFactor;
    int32_t logFactor;
    int32_t controlDivider;
    int32_t logDivider;
    int32_t lastPhy;
    int32_t lastLog;
    int32_t maxNameLen;
    char* name;
    int32_t maxUnitLen;
    char* unit;
    int32_t rowCount;
    int32_t* controlValues;
    int32_t* logValues;
};

// The state of one re-entrant tokenizer.
struct StrTokEx;

extern "C" {

// Stand configuration: registry settings with per-process overrides.
ZUNDEL_EXPORT int32_t GetVarnokRootDir(char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetVarnokLang(char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetVarnokLogConfFile(char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetVarnokPhyConfFile(char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetVarnokFirstSetup(char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t SetVarnokFirstSetup(const char* text);
ZUNDEL_EXPORT int32_t SetVarnokLang(const char* text);
ZUNDEL_EXPORT int32_t GetVarnokSDKVersion(char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t DruskSDKChangeRoot(const char* text);
ZUNDEL_EXPORT int32_t DruskSDKChangeLogConfFile(const char* text);
ZUNDEL_EXPORT int32_t DruskSDKChangePhyConfFile(const char* text);
ZUNDEL_EXPORT int32_t DruskSDKChangeLang(const char* text);

// The logical configuration file.
ZUNDEL_EXPORT int32_t GetPelmoraServerEnabled(const char* name);
ZUNDEL_EXPORT int32_t GetPelmoraMode(const char* name);
ZUNDEL_EXPORT int32_t GetPelmoraPort(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPelmoraStand(char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPelmoraStandPort(char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPelmoraStandComp(const char* name);
ZUNDEL_EXPORT int32_t GetPelmoraServer(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPelmoraServerApi(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPelmoraImagePathCount();
ZUNDEL_EXPORT int32_t GetPelmoraImagePathDeviceCount();
ZUNDEL_EXPORT int32_t GetPelmoraOpticalPath(int32_t path, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPelmoraMultiInstances();

// The physical configuration file: the server section of a component and its next layers.
ZUNDEL_EXPORT int32_t GetPsiServer(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiServerApi(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiServerData(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiGlobalData(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiOperData(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiNextLayer(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiGlobalDataSection(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiOperationalDataSection(const char* name, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiNextLayerServer(const char* layer, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiNextLayerServerApi(const char* layer, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiNextLayerServerData(const char* layer, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiNextLayerGlobalDataSection(const char* layer, char* buffer, int32_t size);
ZUNDEL_EXPORT int32_t GetPsiNextLayerOperationalDataSection(const char* layer, char* buffer, int32_t size);

// Named values: reading.
ZUNDEL_EXPORT char* GetNamedString(const char* section, const char* key, char* buffer, int32_t size,
                                   const char* file);
ZUNDEL_EXPORT int32_t GetNamedInt(const char* section, const char* key, const char* file);
ZUNDEL_EXPORT char* GetNamedSubstringString(const char* section, const char* key, int32_t position,
                                            char* buffer, int32_t size, const char* file);
ZUNDEL_EXPORT int32_t GetNamedSubstringIndex(const char* section, const char* key, const char* word,
                                             const char* file);
ZUNDEL_EXPORT int32_t GetNamedArrayElement(const char* section, const char* key, int32_t row, int32_t column,
                                           const char* file);
ZUNDEL_EXPORT int32_t GetNamedStringIndirect(const char* section, const char* key, const char* file1,
                                             const char* file2, char* buffer1, int32_t size1, char* buffer2,
                                             int32_t size2);
ZUNDEL_EXPORT int32_t GetNamedStringPos(const char* section, const char* key, const char* file);
ZUNDEL_EXPORT int32_t GetNamedData(const char* section, const char* key, int32_t field, char* buffer,
                                   int32_t size, const char* file, int32_t componentId, int32_t* errorFlag,
                                   StandErrorRecord* record);
ZUNDEL_EXPORT int32_t TestNoneString(const char* text);
ZUNDEL_EXPORT int32_t ExistFile(const char* path);
ZUNDEL_EXPORT int32_t LcvGetNamedInt(const char* section, const char* key, const char* file);
ZUNDEL_EXPORT int32_t LcvGetNamedArrayElement(const char* section, const char* key, int32_t row,
                                              int32_t column, const char* file);

// Named values: rewriting in place, keeping the file's length.
ZUNDEL_EXPORT int32_t RplNamedString(const char* section, const char* key, const char* value,
                                     const char* file);
ZUNDEL_EXPORT int32_t RplNamedInt(const char* section, const char* key, int32_t value, const char* file);
ZUNDEL_EXPORT int32_t LcvRplNamedInt(const char* section, const char* key, int32_t value, const char* file);
ZUNDEL_EXPORT int32_t RplNamedSubstringString(const char* section, const char* key, int32_t position,
                                              const char* word, const char* file);
ZUNDEL_EXPORT int32_t RplNamedData(const char* section, const char* key, int32_t field, const char* text,
                                   const char* file, int32_t componentId, int32_t* errorFlag,
                                   StandErrorRecord* record);

// Tokenizer, files and the date.
ZUNDEL_EXPORT StrTokEx* CreateStrTokEx(const char* text, const char* delimiters);
ZUNDEL_EXPORT char* GetStrTokEx(StrTokEx* state, const char* delimiters);
ZUNDEL_EXPORT int32_t CloseStrTokEx(StrTokEx* state);
ZUNDEL_EXPORT int32_t DoubleFile(const char* target, const char* source, int32_t failIfExists);
ZUNDEL_EXPORT void GetDate(uint16_t* day, uint16_t* month, uint16_t* year);

// Conversion between logical and physical values.
ZUNDEL_EXPORT int32_t LcvGetDataHandleSize(const char* section, const char* file);
ZUNDEL_EXPORT int32_t LcvInitDataHandle(const char* section, const char* file, const char* column,
                                        ConversionHandle* handle);
ZUNDEL_EXPORT int32_t LcvNewLogDataUnit(const char* section, const char* file, const char* column,
                                        ConversionHandle* handle);
ZUNDEL_EXPORT int32_t LcvLogToPhy(int32_t value, ConversionHandle* handle);
ZUNDEL_EXPORT int32_t LcvPhyToLog(int32_t value, ConversionHandle* handle);
ZUNDEL_EXPORT int32_t LcvGetMinLogDataValue(const ConversionHandle* handle);
ZUNDEL_EXPORT int32_t LcvGetMaxLogDataValue(const ConversionHandle* handle);
ZUNDEL_EXPORT int32_t LcvSetMinLogDataValue(int32_t value, ConversionHandle* handle);
ZUNDEL_EXPORT int32_t LcvSetMaxLogDataValue(int32_t value, ConversionHandle* handle);
ZUNDEL_EXPORT char* LcvGetLogDataNames(const char* section, const char* file, char* buffer, int32_t size,
                                       int32_t unused);
ZUNDEL_EXPORT char* LcvToAsc(char* buffer, int32_t size, int32_t value, int32_t decimals, const char* unit,
                             const ConversionHandle* handle);
ZUNDEL_EXPORT int32_t ScaleInt(int32_t a, int32_t b, int32_t c);
ZUNDEL_EXPORT int32_t LcvScaleInt(int32_t a, int32_t b, int32_t c);
ZUNDEL_EXPORT int32_t LinIpolInt(int32_t count, const int32_t* x, const int32_t* y, int32_t value,
                                 int32_t* outside);
ZUNDEL_EXPORT int32_t LcvLinIpolInt(int32_t count, const int32_t* x, const int32_t* y, int32_t value);
ZUNDEL_EXPORT char* BinToAsc(char* buffer, int32_t size, int32_t a, int32_t b, int32_t c, const char* unit,
                             int32_t decimals);
ZUNDEL_EXPORT char* LcvBinToAsc(char* buffer, int32_t size, int32_t a, int32_t b, int32_t c, const char* unit,
                                int32_t decimals);

// Error texts: sets the flag and fills the record with the text of the number in the user's language.
ZUNDEL_EXPORT int32_t SetError(int32_t* errorFlag, int32_t componentId, int32_t errorClass,
                               int32_t errorNumber, const char* argument1, const char* argument2,
                               const char* argument3, StandErrorRecord* record);
}
