#pragma once
// The text export of a quantification: an INI-style header naming the method, experiment, image and
// time of export, a "[Data]" section with one table of curve samples per ROI and per math tool, and a
// "[Statistics]" section with every element's named result values. UTF-8 lines with CR LF; numbers in
// the C locale.

#include "platform/classlib/CString.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

class CApp_Quantification;

class CApp_QuantTextExport {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The experiment and the image the results come from, as the active views show them.
    using SourceNames = std::function<void(CString& experiment, CString& image)>;

    // Empty functions restore the defaults: the system clock, and no names.
    static void SetClock(Clock clock);
    static void SetSourceNames(SourceNames names);

    explicit CApp_QuantTextExport(const CApp_Quantification& quantification)
        : m_quantification(quantification) {}

    // One column: the results of one element (0 when the quantification has none).
    struct SExportColumn {
        CString label;
        uint32_t element = 0;
    };
    // One block: a ROI with a column per channel, or a graph element with its single column.
    struct SExportBlock {
        CString title;
        std::vector<SExportColumn> columns;
    };

    // A block per ROI (a column per channel), then a block per graph element. Writes nothing without a
    // ROI or a channel. A step that cannot write is replaced by a note in the file, logged and reported;
    // false then, and the other steps still run.
    bool Export(const std::filesystem::path& file, const std::vector<uint32_t>& rois,
                const std::vector<uint32_t>& channels, const std::vector<uint32_t>& graphElements) const;

    bool WriteHeader(const std::filesystem::path& file) const;
    bool WriteData(const std::filesystem::path& file, const std::vector<SExportBlock>& blocks) const;
    bool WriteStatistics(const std::filesystem::path& file, const std::vector<SExportBlock>& blocks) const;

private:
    std::vector<SExportBlock> MakeBlocks(const std::vector<uint32_t>& rois,
                                         const std::vector<uint32_t>& channels,
                                         const std::vector<uint32_t>& graphElements) const;
    CString DataSection(const std::vector<SExportBlock>& blocks) const;
    CString StatisticsSection(const std::vector<SExportBlock>& blocks) const;
    // Appends the text, its line ends made CR LF; on failure notes the problem in the file.
    static bool Append(const std::filesystem::path& file, const CString& text);
    static void ReportProblem(const std::filesystem::path& file);

    const CApp_Quantification& m_quantification;
};
