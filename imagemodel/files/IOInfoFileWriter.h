#pragma once
// Writes the experiment information file beside a finished Xvk container: a readable text listing of
// what the container holds, section by section in the container's block order. Nothing reads it back.
// Lines are UTF-8 text and CR LF.

#include "imagemodel/files/IOFileWriter.h"
#include "platform/TextFile.h"
#include "platform/wintypes.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <span>

class CIODataAkkumulator;
class CIODataBlockGenerator;
struct SDataBlock;

class CIOInfoFileWriter : public CIOFileWriter {
public:
    // The local date and time written into the header.
    using LocalClock = std::function<std::tm()>;

    CIOInfoFileWriter();
    explicit CIOInfoFileWriter(LocalClock clock);
    ~CIOInfoFileWriter() override;

    // Writes the whole file for the container at the path and leaves it open. The text file is the
    // container path with the extension ".txt" in place of its own; one that exists is overwritten.
    // False, with nothing written, when it cannot be created; a container that cannot be read raises
    // the container reader's error.
    bool Create(const CString& containerPath) override;
    // Flushes and closes the text file; false when what was left to write could not be written.
    bool Close(bool flush) override;

    static std::filesystem::path TextPathFor(const std::filesystem::path& containerPath);

private:
    void WriteLine(const CString& text);
    // An empty line and the title with the image number.
    void WriteTitle(const wchar_t* title);
    void WriteHeader();
    void DumpContainer(const CString& containerPath);
    void DumpBlock(const SDataBlock& block);
    // Each section prints its lines as far as the payload's fields read.
    void DumpExperimentTexts(CIODataBlockGenerator& reader);
    void DumpSeriesInformation(CIODataBlockGenerator& reader);
    void DumpImagesInformation(CIODataBlockGenerator& reader);
    void DumpDimensionDescription(CIODataBlockGenerator& reader);
    void DumpParameters(DWORD tag, std::span<const BYTE> payload);
    void DumpTimeInformation(CIODataBlockGenerator& reader);
    void DumpLUTDescription(CIODataBlockGenerator& reader);
    void DumpSequentialInformation(CIODataBlockGenerator& reader);

    LocalClock m_clock;
    platform::TextFile m_output;
    std::filesystem::path m_textPath;
    int32_t m_imageCounter = -1;
};
