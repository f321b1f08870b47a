/*
 * Moves test containers between disk, memory and a CIODataAkkumulator. Bytes come from a hex
 * fixture or a real file, can be patched with PutWordAt and are written back for a reader to open.
 * CopySets and AddSets turn an accumulator's sets into comparable copies and back, and both leave
 * it at its first set.
 */
#include "imagemodel/files/tests/ContainerFiles.h"

#include "foundation/LErrorPtr.h"
#include "platform/testing/HexFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<BYTE> ReadHexFixture(const std::string& name) {
    return platform::testing::ReadHexFile(std::filesystem::path(IMAGEMODEL_FILES_TEST_DATA) / name);
}

std::vector<BYTE> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    // Stream buffer iterators pass on every byte, white space included; an empty file gives an
    // empty vector.
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    // A failed open leaves the stream in error too, so the one check after the write covers both.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

void PutWordAt(std::vector<BYTE>& bytes, size_t offset, DWORD value) {
    // Lowest byte first: 0x12345678 becomes 78 56 34 12. at() throws when the word runs past the
    // end.
    for (size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = BYTE(value >> (8 * i));
}

CString ToCString(const std::filesystem::path& path) {
    return CString::FromUtf8(path.string());
}

CString RaisedText(const std::function<void()>& call) {
    // Errors of other types pass through to the test.
    try {
        call();
    } catch (const CLErrorPtr& error) {
        return error->GetText();
    }
    return L"(no error)";
}

std::vector<std::vector<SBlockCopy>> CopySets(CIODataAkkumulator& accumulator) {
    std::vector<std::vector<SBlockCopy>> sets;
    accumulator.FirstBlockSet();
    for (int i = 0; i < accumulator.GetSetCount(); ++i, accumulator.NextBlockSet()) {
        std::vector<SBlockCopy>& copy = sets.emplace_back();
        // The bytes are copied, so the result does not depend on the accumulator's later contents.
        for (const SDataBlock& block : accumulator.GetCurrentSet())
            copy.push_back({block.tag, block.version,
                            std::vector<BYTE>(block.bytes.get(), block.bytes.get() + block.size)});
    }
    accumulator.FirstBlockSet();
    return sets;
}

void AddSets(CIODataAkkumulator& accumulator, const std::vector<std::vector<SBlockCopy>>& sets) {
    for (const std::vector<SBlockCopy>& set : sets) {
        accumulator.AddBlockSet();
        for (const SBlockCopy& block : set)
            accumulator.AddBlock(block.tag, block.version, DWORD(block.bytes.size()), block.bytes.data());
    }
    accumulator.FirstBlockSet();
}
