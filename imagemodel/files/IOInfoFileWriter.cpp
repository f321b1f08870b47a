/*
 * Lists a finished Xvk container as readable text, one titled section per block that has a lister.
 * Create opens the text file, writes the dated header, then reads the container back from disk
 * into an accumulator and hands its blocks, set by set, to DumpBlock, which picks a section method
 * by tag. Those methods pull fields in stored order and end quietly at the first one that cannot
 * be read. The image number in the titles is shared state: only an image description raises it, so
 * block order decides which number a section carries.
 */
#include "imagemodel/files/IOInfoFileWriter.h"

#include "foundation/IODataAkkumulator.h"
#include "foundation/IODataBlockGenerator.h"
#include "foundation/IOValueFinder.h"
#include "imagemodel/NDBlockText.h"
#include "imagemodel/files/FileErrors.h"
#include "imagemodel/files/IOXvkFileWriter.h"
#include "imagemodel/files/XvkBlocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

constexpr wchar_t kOrigin[] = L"IOInfoFileWriter";
#define RAISE(...) RaiseFileError(kOrigin, __LINE__, __VA_ARGS__)
constexpr wchar_t kNotAvailable[] = L"-- not available --";
constexpr DWORD kStampUnits = 32;
// A VARIANT begins with its type and three reserved words, 2 bytes each, so its value starts at
// byte 8.
constexpr size_t kVariantValue = 8;

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Day and month names in the C locale, whatever the user's locale is.
CString FormatTime(const std::tm& time, const char* format) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&time, format);
    return CString(text.str());
}

// Arguments reach Format unchanged, so they must match the specifiers: callers pass GetString()
// for %s and cast a DWORD to int32_t for %d.
template <typename... Args> CString Formatted(const wchar_t* format, const Args&... args) {
    CString text;
    text.Format(format, args...);
    return text;
}

// True for the single scanner setting and for the half-open range of kSequenceTagCount tags that
// hold one setting per sequence.
bool IsScannerTag(DWORD tag) {
    return tag == xvk_tags::kScannerSetting ||
           (tag >= xvk_tags::kFirstSequenceScannerSetting &&
            tag < xvk_tags::kFirstSequenceScannerSetting + xvk_tags::kSequenceTagCount);
}

bool IsFilterTag(DWORD tag) {
    return tag == xvk_tags::kFilterSetting ||
           (tag >= xvk_tags::kFirstSequenceFilterSetting &&
            tag < xvk_tags::kFirstSequenceFilterSetting + xvk_tags::kSequenceTagCount);
}

// The value that a record keeps 8 bytes into its VARIANT.
template <typename T> T ValueAt(const SIODataSub& record) {
    // Goes through the block reader, not a cast pointer, so the bytes need no alignment for T. The
    // caller must pick T from the record's type, since nothing here checks it.
    CIODataBlockGenerator reader;
    reader.BeginRead(record.variant.data() + kVariantValue, DWORD(record.variant.size() - kVariantValue));
    T value{};
    reader.ReadValue(value);
    return value;
}

} // namespace

CIOInfoFileWriter::CIOInfoFileWriter() : CIOInfoFileWriter(LocalNow) {}

CIOInfoFileWriter::CIOInfoFileWriter(LocalClock clock) : m_clock(std::move(clock)) {}

CIOInfoFileWriter::~CIOInfoFileWriter() = default;

// Works on a copy of the path. Only the last extension is replaced: "scan.01.xvk" gives
// "scan.01.txt", and a name without one gets ".txt" added.
std::filesystem::path CIOInfoFileWriter::TextPathFor(const std::filesystem::path& containerPath) {
    return std::filesystem::path(containerPath).replace_extension(".txt");
}

// The counter is reset so that one writer can list several containers in turn. False comes only
// from the failed open. An error raised by the container arrives after the header was written, so
// the text file exists by then.
bool CIOInfoFileWriter::Create(const CString& containerPath) {
    m_imageCounter = -1;
    m_textPath = TextPathFor(std::filesystem::path(containerPath.ToUtf8()));
    if (!m_output.Open(m_textPath, platform::TextFile::Mode::Write))
        return false;
    WriteHeader();
    DumpContainer(containerPath);
    return true;
}

// The flag has no effect here; the result is that of closing the text file.
bool CIOInfoFileWriter::Close(bool) {
    return m_output.Close();
}

// A line holds no control character but TAB: one in a stored text (a comment's line break) shows as
// a blank, and no terminating zero is written, so that every text tool reads the file as text.
void CIOInfoFileWriter::WriteLine(const CString& text) {
    std::string bytes = text.ToUtf8();
    // Replacing byte by byte cannot damage a UTF-8 character, because all bytes of a multi-byte
    // one are 0x80 or above. The cast is needed for that: as a signed char such a byte is negative
    // and would pass the test for below 0x20.
    std::replace_if(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; },
        ' ');
    bytes.append("\r\n");
    if (!m_output.WriteBytes(bytes))
        RAISE(L"The file '%s' cannot be written: %s.", m_textPath.c_str(), std::strerror(errno));
}

void CIOInfoFileWriter::WriteHeader() {
    // The clock is asked once, so the date and time lines describe the same moment even around
    // midnight.
    const std::tm now = m_clock();
    WriteLine(L"Varnok");
    WriteLine(L"This file is intended for read-only purposes changes here will not affect the images.");
    WriteLine(L"Date:\t " + FormatTime(now, "%A, %B %d, %Y"));
    WriteLine(L"Time:\t " + FormatTime(now, "%H:%M"));
    WriteLine(L"");
}

void CIOInfoFileWriter::DumpContainer(const CString& containerPath) {
    CIOXvkFileWriter container;
    // A false result is reported as a missing file; other reading errors are raised by the
    // container reader itself.
    if (!container.Open(containerPath))
        RAISE(L"The file '%s' cannot be listed: it does not exist.", containerPath.GetString());
    CIODataAkkumulator blocks;
    container.ReadBlocks(blocks);
    container.Close(false);
    WriteLine(Formatted(L"File Version:\t %x", container.GetFileVersion()));
    // The index only counts the sets; NextBlockSet moves the accumulator on. The loop relies on
    // the accumulator standing at its first set after ReadBlocks.
    for (int set = 0; set < blocks.GetSetCount(); ++set, blocks.NextBlockSet())
        for (const SDataBlock& block : blocks.GetCurrentSet())
            DumpBlock(block);
}

// Gives each block a fresh reader over its own payload, so a section that stops early does not
// disturb the next block. Tags without a lister leave no trace in the text. Parameter blocks go on
// as raw bytes because CIOValueFinder does its own parsing.
void CIOInfoFileWriter::DumpBlock(const SDataBlock& block) {
    CIODataBlockGenerator reader;
    reader.BeginRead(block.bytes.get(), block.size);
    const DWORD tag = block.tag;
    if (tag == xvk_tags::kExperimentTexts)
        DumpExperimentTexts(reader);
    else if (tag == xvk_tags::kExperimentHeader)
        DumpSeriesInformation(reader);
    else if (tag == xvk_tags::kPlaneFiles)
        DumpImagesInformation(reader);
    else if (tag == xvk_tags::kImageDescription)
        DumpDimensionDescription(reader);
    else if (IsFilterTag(tag) || IsScannerTag(tag))
        DumpParameters(tag, std::span<const BYTE>(block.bytes.get(), block.size));
    else if (tag == xvk_tags::kTimeInfo)
        DumpTimeInformation(reader);
    else if (tag == xvk_tags::kLUTAttachment)
        DumpLUTDescription(reader);
    else if (tag == xvk_tags::kSequenceNames)
        DumpSequentialInformation(reader);
}

// The number is that of the latest image description listed, or -1 when none has come yet.
void CIOInfoFileWriter::WriteTitle(const wchar_t* title) {
    WriteLine(L"");
    WriteLine(Formatted(L"%s #%d", title, m_imageCounter));
}

void CIOInfoFileWriter::DumpExperimentTexts(CIODataBlockGenerator& reader) {
    WriteLine(L"");
    WriteLine(L"EXPERIMENT INFORMATION");
    DWORD version = 0;
    int32_t images = 0;
    CString description;
    // The version is read only to reach the fields behind it.
    if (!reader.ReadValue(version) || !reader.ReadValue(images))
        return;
    WriteLine(Formatted(L"Number of Images: %d", images));
    if (ReadUnitCountedText(reader, description))
        WriteLine(L"Type:          \t" + description);
}

void CIOInfoFileWriter::DumpSeriesInformation(CIODataBlockGenerator& reader) {
    WriteTitle(L"SERIES INFORMATION");
    DWORD version = 0;
    int32_t images = 0;
    if (reader.ReadValue(version) && reader.ReadValue(images))
        WriteLine(Formatted(L"Number of Series:\t %d", images));
}

void CIOInfoFileWriter::DumpImagesInformation(CIODataBlockGenerator& reader) {
    WriteTitle(L"IMAGES INFORMATION");
    static constexpr const wchar_t* kLines[] = {L"Number of Images: \t%d", L"Image Width:      \t%d",
                                                L"Iamge Length:     \t%d", L"Bits per Sample:  \t%d",
                                                L"Samples per Pixel:\t%d"};
    // The labels stand in the order of the stored 32-bit values, and no version precedes them. A
    // payload of 12 bytes gives the first three lines.
    for (const wchar_t* line : kLines) {
        int32_t value = 0;
        if (!reader.ReadValue(value))
            return;
        WriteLine(Formatted(line, value));
    }
}

void CIOInfoFileWriter::DumpDimensionDescription(CIODataBlockGenerator& reader) {
    WriteLine(L"");
    // The separator goes between images, so it is left out before the first, while the counter is
    // still -1.
    if (m_imageCounter != -1)
        WriteLine(L"*************************************** NEXT IMAGE *********************************");
    // Raised before any field is read, so even a description that is cut off counts as an image
    // and later sections keep the right number.
    ++m_imageCounter;
    WriteLine(Formatted(L"DIMENSION DESCRIPTION #%d", m_imageCounter));

    DWORD version = 0;
    int32_t kind = 0;
    int32_t bytes = 0;
    int32_t bits = 0;
    if (!reader.ReadValue(version) || !reader.ReadValue(kind) || !reader.ReadValue(bytes))
        return;
    WriteLine(Formatted(L"Pixel Size in Byte:  \t%d", bytes));
    if (!reader.ReadValue(bits))
        return;
    WriteLine(Formatted(L"Resolution in Bit:   \t%d", bits));
    // The range is the one the bits give: an image that never set its range stores the default 0 to
    // 256, whatever its bits.
    const bool rangeOfBits = bits > 0 && bits <= 32;
    // 12 bits give 4095 and 32 bits give 4294967295; the 64-bit constant is what makes a shift by
    // 32 valid. Bits outside 1 to 32 shift by 0, and the result is then not used.
    const CString range[] = {Formatted(L"%llu", (1ull << (rangeOfBits ? bits : 0)) - 1), L"0"};
    const wchar_t* const prefixes[] = {L"Max Value:           \t", L"Min Value:           \t",
                                       L"Label:               \t"};
    for (size_t i = 0; i < std::size(prefixes); ++i) {
        // The stored text is read even where the computed range replaces it, since the reader must
        // move past it to the next field. The label, third in the list, is printed as stored.
        CString text;
        if (!ReadUnitCountedText(reader, text))
            return;
        WriteLine(prefixes[i] + (rangeOfBits && i < std::size(range) ? range[i] : text));
    }

    int32_t count = 0;
    // A second version stands in front of the dimension list and is skipped like the first.
    if (!reader.ReadValue(version) || !reader.ReadValue(count))
        return;
    WriteLine(Formatted(L"Number of Dimensions:\t%d", count));
    // A negative count runs no pass, and one that is too large ends the section at the first field
    // that fails to read. The stride is read only to get past it.
    for (int32_t i = 0; i < count; ++i) {
        int32_t dimensionKind = 0;
        int32_t size = 0;
        DWORD stride = 0;
        CString length;
        CString origin;
        if (!reader.ReadValue(dimensionKind) || !reader.ReadValue(size) || !reader.ReadValue(stride))
            return;
        WriteLine(Formatted(L"Dimension_%d:    \t%d", i, dimensionKind));
        WriteLine(Formatted(L"Logical Size:    \t%d", size));
        if (!ReadUnitCountedText(reader, length))
            return;
        WriteLine(L"Physical Length: \t" + length);
        if (!ReadUnitCountedText(reader, origin))
            return;
        WriteLine(L"Physical Origin: \t" + origin);
    }

    CString name;
    CString comment;
    // The name and comment are read with ReadText, unlike the unit-counted texts above; the two
    // calls are not interchangeable.
    if (!reader.ReadText(name))
        return;
    WriteLine(L"Series Name:\t" + name);
    if (reader.ReadText(comment))
        WriteLine(L"Description:\t" + comment);
}

// Lists filter and scanner settings alike, from the tags DumpBlock lets through.
void CIOInfoFileWriter::DumpParameters(DWORD tag, std::span<const BYTE> payload) {
    const bool scanner = IsScannerTag(tag);
    const wchar_t* title = scanner ? L"SCANNER INFORMATION" : L"HARDWARE PARAMETER";
    const DWORD firstSequenceTag =
        scanner ? xvk_tags::kFirstSequenceScannerSetting : xvk_tags::kFirstSequenceFilterSetting;
    WriteLine(L"");
    // Takes a tag at or above the first sequence tag as a sequence's setting, which relies on the
    // single setting's tag lying below that range. Sequences count from 1: the first sequence tag
    // plus 2 prints SEQUENCE 3.
    if (tag >= firstSequenceTag)
        WriteLine(
            Formatted(L"%s #%d SEQUENCE %d", title, m_imageCounter, int32_t(tag - firstSequenceTag + 1)));
    else
        WriteLine(Formatted(L"%s #%d", title, m_imageCounter));

    CIOValueFinder parameters;
    if (!parameters.ReadBlock(payload))
        return;
    // An empty filter block says so, while an empty scanner block shows its title alone.
    if (parameters.GetCount() == 0 && !scanner)
        WriteLine(kNotAvailable);
    for (int i = 0; i < parameters.GetCount(); ++i) {
        const SIODataSub& record = parameters.GetRecord(i);
        // Unlabelled records are dropped for scanner settings only; filter settings list them with
        // an empty label.
        if (scanner && record.label.empty())
            continue;
        const CString start = record.GetLabel() + L"\t" + record.GetText();
        switch (record.GetType()) {
        case VT_BSTR:
            WriteLine(start);
            break;
        case VT_R8:
            WriteLine(start + Formatted(L"\t%f", ValueAt<double>(record)));
            break;
        case VT_I4:
            WriteLine(start + Formatted(L"\t%d", ValueAt<int32_t>(record)));
            break;
        case VT_UI1:
        case VT_BOOL:
            // Byte and boolean values are listed for scanner settings only. Just the first value
            // byte is printed, so a VARIANT_BOOL of -1 shows as 255.
            if (scanner)
                WriteLine(start + Formatted(L"\t%d", int32_t(record.variant[kVariantValue])));
            break;
        default:
            break;
        }
    }
}

void CIOInfoFileWriter::DumpTimeInformation(CIODataBlockGenerator& reader) {
    WriteTitle(L"TIME INFORMATION");
    DWORD dimensions = 0;
    int32_t timeDimension = 0;
    if (!reader.ReadValue(dimensions) || !reader.ReadValue(timeDimension))
        return;
    WriteLine(Formatted(L"Stamped Dimension:\t%d", timeDimension));
    if (dimensions >= 1) {
        constexpr DWORD kTripleBytes = 12;
        DWORD stamps = 0;
        // Checked before the buffer is allocated, so a damaged count cannot ask for huge memory,
        // and by division, so the product cannot overflow. With 30 bytes left, 2 triples pass and
        // 3 end the section.
        if (dimensions > reader.GetRemaining() / kTripleBytes)
            return;
        // The triples are not listed; reading them into a throwaway buffer brings the reader to
        // the stamp count. With no dimensions, neither triples nor a stamp count are expected and
        // the markers follow at once.
        std::vector<BYTE> skipped(size_t(dimensions) * kTripleBytes);
        if (!reader.Read(skipped.data(), DWORD(skipped.size())) || !reader.ReadValue(stamps))
            return;
        for (DWORD s = 0; s < stamps; ++s) {
            CString stamp;
            if (!reader.ReadUtf16(stamp, kStampUnits))
                return;
            WriteLine(Formatted(L"Stamp_%d:    \t%s", int32_t(s), stamp.GetString()));
        }
    }
    DWORD markers = 0;
    if (!reader.ReadValue(markers))
        return;
    for (DWORD m = 0; m < markers; ++m) {
        // The line is gathered first and written only after its stamp was read, so a marker that
        // is cut off prints nothing. Coordinates 2 and 5 give "2 5 " and then the stamp.
        CString line = Formatted(L"Time-Marker_%d [Coordinate] [Time]: ", int32_t(m));
        DWORD entries = 0;
        if (!reader.ReadValue(entries))
            return;
        for (DWORD e = 0; e < entries; ++e) {
            int32_t entry = 0;
            if (!reader.ReadValue(entry))
                return;
            line += Formatted(L"%d ", entry);
        }
        CString stamp;
        if (!reader.ReadUtf16(stamp, kStampUnits))
            return;
        WriteLine(line + stamp);
    }
}

void CIOInfoFileWriter::DumpLUTDescription(CIODataBlockGenerator& reader) {
    WriteTitle(L"LUT DESCRIPTION");
    DWORD count = 0;
    DWORD kind = 0;
    if (!reader.ReadValue(count) || !reader.ReadValue(kind))
        return;
    if (count == 0)
        WriteLine(kNotAvailable);
    for (DWORD i = 0; i < count; ++i) {
        DWORD version = 0;
        uint8_t inverted = 0;
        CString description;
        CString path;
        CString name;
        int32_t entries = 0;
        int32_t dimensionCount = 0;
        // All seven fields are read before anything is printed, so a LUT that is cut off leaves no
        // partial entry. Those not printed still have to be read to reach the next LUT.
        if (!reader.ReadValue(version) || !reader.ReadValue(inverted) || !reader.ReadText(description) ||
            !reader.ReadText(path) || !reader.ReadText(name) || !reader.ReadValue(entries) ||
            !reader.ReadValue(dimensionCount))
            return;
        WriteLine(Formatted(L"LUT_%d", int32_t(i)));
        WriteLine(L"Name:                   \t" + name);
        WriteLine(Formatted(L"Inverted (1=yes / 0=no):\t%d", int32_t(inverted)));
    }
}

void CIOInfoFileWriter::DumpSequentialInformation(CIODataBlockGenerator& reader) {
    WriteTitle(L"SEQUENTIAL INFORMATION");
    DWORD version = 0;
    int32_t count = 0;
    if (!reader.ReadValue(version) || !reader.ReadValue(count))
        return;
    // The count is printed as stored, even when fewer names can be read after it.
    WriteLine(Formatted(L"Sequence Count: \t%d", count));
    for (int32_t i = 0; i < count; ++i) {
        CString name;
        if (!reader.ReadText(name))
            return;
        WriteLine(Formatted(L"Name of Sequence %d:\t%s", i + 1, name.GetString()));
    }
}
