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

    // Writes nothing without a channel or a ROI. A part that cannot be written is replaced by a note in
    // the file, logged and reported; false then.
    bool Write(const std::filesystem::path& file, const std::vector<uint32_t>& channels,
               const std::vector<uint32_t>& rois, const std::vector<uint32_t>& mathTools) const;

private:
    struct SColumn {
        CString label;
        uint32_t element = 0;
    };
    struct SBlock {
        CString title;
        std::vector<SColumn> columns;
    };

    std::vector<SBlock> MakeBlocks(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& rois,
                                   const std::vector<uint32_t>& mathTools) const;
    bool WriteHeader(const std::filesystem::path& file) const;
    CString DataSection(const std::vector<SBlock>& blocks) const;
    CString StatisticsSection(const std::vector<SBlock>& blocks) const;
    // Appends the text, its line ends made CR LF; on failure notes the problem in the file.
    static bool Append(const std::filesystem::path& file, const CString& text);
    static void ReportProblem(const std::filesystem::path& file);

    const CApp_Quantification& m_quantification;
};
