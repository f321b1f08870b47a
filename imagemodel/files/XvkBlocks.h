#pragma once
// The tags of an Xvk container's blocks, and the blocks that belong to the container itself: the
// experiment header and the plane file list that the file adapters write, and the experiment texts
// with the save format. Each reads back only a payload whose counts fit its bytes.

#include "commands/core/FileFormat.h"
#include "foundation/IODataAkkumulator.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <span>
#include <vector>

namespace xvk_tags {
constexpr DWORD kExperimentHeader = 10;
constexpr DWORD kPlaneFiles = 15;
constexpr DWORD kImageDescription = 20;
constexpr DWORD kFilterSetting = 30;
constexpr DWORD kTimeInfo = 40;
constexpr DWORD kScannerSetting = 50;
constexpr DWORD kExperimentTexts = 60;
constexpr DWORD kLUTAttachment = 70;
constexpr DWORD kChannelAttachment = 80;
constexpr DWORD kSequenceNames = 90;
// Per sequence i (0 to 499): the scanner setting at 200 + i, the filter setting at 700 + i.
constexpr DWORD kFirstSequenceScannerSetting = 200;
constexpr DWORD kFirstSequenceFilterSetting = 700;
constexpr DWORD kSequenceTagCount = 500;
} // namespace xvk_tags

// Tag 10, in the first set: how many images the experiment has and what plane files they use.
struct SXvkExperimentHeader {
    static constexpr DWORD kVersion = 2000;
    static constexpr DWORD kNameUnits = 256;

    DWORD imageCount = 0;
    // The length of every file-name field of the plane file lists, in UTF-16 units.
    DWORD nameUnits = kNameUnits;
    // The plane files' extension without the dot ("tif").
    CString extension;

    std::vector<BYTE> ToBytes() const;
    bool FromBytes(std::span<const BYTE> bytes);
    // Adds the block to the accumulator's current set.
    bool AddTo(CIODataAkkumulator& accumulator) const;
    // From the first tag-10 block of the current set; false when there is none or it does not read.
    bool ReadFrom(const CIODataAkkumulator& accumulator);
};

// Tag 15, in every set: the plane files of one image, one name per plane in plane order.
struct SXvkPlaneFileList {
    static constexpr DWORD kVersion = 2000;

    DWORD width = 0;
    DWORD length = 0;
    DWORD bitsPerSample = 8;
    DWORD samplesPerPixel = 1;
    std::vector<CString> names;

    // False when a name does not fit a field of nameUnits units with its terminating zero: a shortened
    // name would point at another file.
    bool ToBytes(DWORD nameUnits, std::vector<BYTE>& bytes) const;
    bool FromBytes(std::span<const BYTE> bytes, DWORD nameUnits);
    bool AddTo(CIODataAkkumulator& accumulator, DWORD nameUnits) const;
    bool ReadFrom(const CIODataAkkumulator& accumulator, DWORD nameUnits);
};

// Tag 60, in the first set: the number of images and the format the experiment was saved in, and the
// experiment's description as a fifth text after the four of the format, only when there is one (so a
// block without it keeps the four-text layout, and readers that know four texts read the rest as before).
struct SXvkExperimentTexts {
    static constexpr DWORD kVersion = 2000;

    DWORD imageCount = 0;
    SFileFormat format;
    CString description;

    std::vector<BYTE> ToBytes() const;
    // A payload of an older version than 2000 reads as its version word alone: the rest stays empty.
    bool FromBytes(std::span<const BYTE> bytes);
    bool AddTo(CIODataAkkumulator& accumulator) const;
    bool ReadFrom(const CIODataAkkumulator& accumulator);
};
