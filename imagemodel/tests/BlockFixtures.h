#pragma once
// Expected block bytes kept as hex fixture files under tests/data: pairs of hex digits separated by
// blanks, "#" starting a comment that runs to the line's end.

#include "foundation/IODataAkkumulator.h"
#include "foundation/IODataBlockGenerator.h"

#include <string>
#include <vector>

std::vector<BYTE> ReadHexFixture(const std::string& name);
// The bytes of the first block with the tag in the current set; empty when there is none.
std::vector<BYTE> BlockBytes(const CIODataAkkumulator& accumulator, DWORD tag);
DWORD BlockVersion(const CIODataAkkumulator& accumulator, DWORD tag);

// Writes a record with its Write into a fresh byte string.
template <typename Record> std::vector<BYTE> WrittenBytes(const Record& record) {
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    record.Write(writer);
    return writer.DetachBuffer();
}

// Reads a record with its Read from the bytes; the reader must use every byte to succeed.
template <typename Record> bool ReadAll(Record& record, const std::vector<BYTE>& bytes) {
    CIODataBlockGenerator reader;
    reader.BeginRead(bytes.data(), DWORD(bytes.size()));
    return record.Read(reader) && reader.GetRemaining() == 0;
}
