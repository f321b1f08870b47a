/*
 * Converts the container's own blocks between structs and payload bytes. AddTo serializes with
 * ToBytes and adds the result to the accumulator's current set; ReadFrom finds the payload by tag
 * and hands it to FromBytes. The payloads carry no field names, so ToBytes and FromBytes must
 * handle the fields in the same order. Each FromBytes parses into a fresh local and assigns it at
 * the end, so a refused payload leaves the object unchanged.
 */
#include "imagemodel/files/XvkBlocks.h"

#include "foundation/IODataBlockGenerator.h"
#include "imagemodel/NDBlockText.h"

namespace {

// Goes into the block's header, apart from the version words that some payloads carry themselves.
// FindPayload fetches it but does not check it.
constexpr DWORD kBlockVersion = 2000;

bool AddPayload(CIODataAkkumulator& accumulator, DWORD tag, const std::vector<BYTE>& bytes) {
    return accumulator.AddBlock(tag, kBlockVersion, DWORD(bytes.size()), bytes.data());
}

// The payload of the current set's first block with the tag.
bool FindPayload(const CIODataAkkumulator& accumulator, DWORD tag, std::span<const BYTE>& payload) {
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    if (!accumulator.GetBlock(tag, version, size, bytes))
        return false;
    // The span only refers to the bytes and does not own them; the ReadFrom methods parse it at
    // once and do not keep it.
    payload = std::span<const BYTE>(bytes, size);
    return true;
}

CIODataBlockGenerator& StartRead(CIODataBlockGenerator& reader, std::span<const BYTE> bytes) {
    reader.BeginRead(bytes.data(), DWORD(bytes.size()));
    return reader;
}

} // namespace

std::vector<BYTE> SXvkExperimentHeader::ToBytes() const {
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    writer.WriteValue(kVersion);
    writer.WriteValue(imageCount);
    writer.WriteValue(nameUnits);
    writer.WriteText(extension);
    return writer.DetachBuffer();
}

bool SXvkExperimentHeader::FromBytes(std::span<const BYTE> bytes) {
    CIODataBlockGenerator reader;
    StartRead(reader, bytes);
    SXvkExperimentHeader read;
    DWORD version = 0;
    // The version word has to be there, but its value is not compared: any version is read with
    // this layout.
    if (!reader.ReadValue(version) || !reader.ReadValue(read.imageCount) ||
        !reader.ReadValue(read.nameUnits) || !reader.ReadText(read.extension))
        return false;
    *this = read;
    return true;
}

bool SXvkExperimentHeader::AddTo(CIODataAkkumulator& accumulator) const {
    return AddPayload(accumulator, xvk_tags::kExperimentHeader, ToBytes());
}

bool SXvkExperimentHeader::ReadFrom(const CIODataAkkumulator& accumulator) {
    std::span<const BYTE> payload;
    return FindPayload(accumulator, xvk_tags::kExperimentHeader, payload) && FromBytes(payload);
}

bool SXvkPlaneFileList::ToBytes(DWORD nameUnits, std::vector<BYTE>& bytes) const {
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    writer.WriteValue(DWORD(names.size()));
    writer.WriteValue(width);
    writer.WriteValue(length);
    writer.WriteValue(bitsPerSample);
    writer.WriteValue(samplesPerPixel);
    for (const CString& name : names) {
        std::u16string field = name.ToUtf16();
        // One unit is kept for the terminating zero: with 256 units a name of 255 fits and one of
        // 256 does not. Units are UTF-16, so a character outside the basic plane counts twice. On
        // failure the caller's bytes are left as they were.
        if (field.size() >= nameUnits)
            return false;
        // Pads to the full field with zeros; FromBytes relies on the fixed width to find the next
        // name.
        field.resize(nameUnits, u'\0');
        for (const char16_t unit : field)
            writer.WriteValue(uint16_t(unit));
    }
    bytes = writer.DetachBuffer();
    return true;
}

bool SXvkPlaneFileList::FromBytes(std::span<const BYTE> bytes, DWORD nameUnits) {
    CIODataBlockGenerator reader;
    StartRead(reader, bytes);
    SXvkPlaneFileList read;
    DWORD count = 0;
    if (!reader.ReadValue(count) || !reader.ReadValue(read.width) || !reader.ReadValue(read.length) ||
        !reader.ReadValue(read.bitsPerSample) || !reader.ReadValue(read.samplesPerPixel))
        return false;
    // Dividing avoids the product count * nameUnits * 2, which could overflow, and the test for 0
    // must come first. With 1100 bytes left and 256 units, 1100 / 2 / 256 gives 2, so a count of 3
    // is refused before names is resized.
    if (nameUnits == 0 || count > reader.GetRemaining() / 2 / nameUnits)
        return false;
    read.names.resize(count);
    // The check above has made sure that the bytes of every field are there.
    for (CString& name : read.names)
        reader.ReadUtf16(name, nameUnits);
    *this = std::move(read);
    return true;
}

bool SXvkPlaneFileList::AddTo(CIODataAkkumulator& accumulator, DWORD nameUnits) const {
    std::vector<BYTE> bytes;
    // A name that is too long stops here, before a block is added.
    return ToBytes(nameUnits, bytes) && AddPayload(accumulator, xvk_tags::kPlaneFiles, bytes);
}

// The field width is not part of this payload. It comes from nameUnits of the experiment header,
// which therefore has to be read first.
bool SXvkPlaneFileList::ReadFrom(const CIODataAkkumulator& accumulator, DWORD nameUnits) {
    std::span<const BYTE> payload;
    return FindPayload(accumulator, xvk_tags::kPlaneFiles, payload) && FromBytes(payload, nameUnits);
}

std::vector<BYTE> SXvkExperimentTexts::ToBytes() const {
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    writer.WriteValue(kVersion);
    writer.WriteValue(imageCount);
    // The texts are told apart by position alone, so an empty one is written too and the order
    // must match FromBytes.
    for (const CString* text : {&format.description, &format.extension, &format.typeName, &format.adapter})
        WriteUnitCountedText(writer, *text);
    if (!description.IsEmpty())
        WriteUnitCountedText(writer, description);
    return writer.DetachBuffer();
}

bool SXvkExperimentTexts::FromBytes(std::span<const BYTE> bytes) {
    CIODataBlockGenerator reader;
    StartRead(reader, bytes);
    SXvkExperimentTexts read;
    DWORD version = 0;
    if (!reader.ReadValue(version))
        return false;
    // For an older version the defaults in the local are assigned and the result is true, so
    // values the object held before are cleared.
    if (version >= kVersion) {
        if (!reader.ReadValue(read.imageCount))
            return false;
        for (CString* text :
             {&read.format.description, &read.format.extension, &read.format.typeName, &read.format.adapter})
            if (!ReadUnitCountedText(reader, *text))
                return false;
        // Bytes after the four texts that do not read as a text are not a description.
        if (reader.GetRemaining() > 0 && !ReadUnitCountedText(reader, read.description))
            read.description.Empty();
    }
    *this = read;
    return true;
}

bool SXvkExperimentTexts::AddTo(CIODataAkkumulator& accumulator) const {
    return AddPayload(accumulator, xvk_tags::kExperimentTexts, ToBytes());
}

bool SXvkExperimentTexts::ReadFrom(const CIODataAkkumulator& accumulator) {
    std::span<const BYTE> payload;
    return FindPayload(accumulator, xvk_tags::kExperimentTexts, payload) && FromBytes(payload);
}
