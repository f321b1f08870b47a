#pragma once
// Files for the container tests: hand-written hex fixtures beside the tests (pairs of hex digits,
// "#" starting a comment), real files read and written whole, and the text of a raised error.

#include "foundation/IODataAkkumulator.h"
#include "platform/classlib/CString.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

std::vector<BYTE> ReadHexFixture(const std::string& name);
std::vector<BYTE> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes);
void PutWordAt(std::vector<BYTE>& bytes, size_t offset, DWORD value);
CString ToCString(const std::filesystem::path& path);

// The text of the error that the call raises, or "(no error)".
CString RaisedText(const std::function<void()>& call);

// A block set of the accumulator as (tag, version, bytes) triples, for comparisons.
struct SBlockCopy {
    DWORD tag = 0;
    DWORD version = 0;
    std::vector<BYTE> bytes;
    friend bool operator==(const SBlockCopy&, const SBlockCopy&) = default;
};
std::vector<std::vector<SBlockCopy>> CopySets(CIODataAkkumulator& accumulator);
void AddSets(CIODataAkkumulator& accumulator, const std::vector<std::vector<SBlockCopy>>& sets);
