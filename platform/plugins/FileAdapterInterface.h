#pragma once
// What the program and a file-adapter plug-in library share: the signatures of the plug-in's exports
// and the byte layout of the parameter blocks they exchange. A parameter block is a 24-byte header and
// fixed-size records, little-endian, texts in UTF-16 zero-padded to their field.
//
// Every buffer that a plug-in fills comes with its size in bytes, and a plug-in never writes past it:
// sample buffers are checked against the image file before a single sample is copied.

#include <cstddef>
#include <cstdint>

namespace fileadapter {

// The text buffer of "GetSuppFileInfo" and "GetSuppPartInfo": one format as "description|extension|name".
constexpr size_t kFormatTextBytes = 8192;
// The palette buffer of "ReadImage": 256 red, then 256 green, then 256 blue 16-bit entries (0 to 255).
constexpr size_t kReadPaletteBytes = 1536;
constexpr size_t kReadPaletteColours = 256;

// "WriteImage" flags: the samples are three-sample colour (red, green, blue in that order).
constexpr uint32_t kWriteColour = 2;

// Parameter block header words.
constexpr size_t kBlockHeaderSize = 24;
constexpr size_t kBlockRecordSizeOffset = 4;
constexpr size_t kBlockFirstRecordOffset = 12;
constexpr size_t kBlockCountOffset = 16;

// One record: name, display label, text value, a 16-byte variant (type word first, the value 8 bytes
// further on) and three extra words, the third of which is the record's group.
constexpr size_t kRecordSize = 288;
constexpr size_t kRecordNameOffset = 0;
constexpr size_t kRecordNameUnits = 64;
constexpr size_t kRecordLabelOffset = 128;
constexpr size_t kRecordLabelUnits = 32;
constexpr size_t kRecordTextOffset = 192;
constexpr size_t kRecordTextUnits = 32;
constexpr size_t kRecordTypeOffset = 256;
constexpr size_t kRecordValueOffset = 264;
constexpr size_t kRecordExtraOffset = 272;

// Variant types of the records.
constexpr uint16_t kTypeShort = 2;
constexpr uint16_t kTypeLong = 3;
constexpr uint16_t kTypeFloat = 4;
constexpr uint16_t kTypeDouble = 5;
constexpr uint16_t kTypeText = 8;

} // namespace fileadapter

extern "C" {
// Describes an image file in a parameter block that the plug-in allocates with malloc and the caller
// releases with free.
using FileAdapterGetDescription = bool (*)(const char16_t* path, uint8_t** block);
// Fills the text buffer of kFormatTextBytes bytes; mode 0 for saving, 1 for opening.
using FileAdapterGetSuppFileInfo = bool (*)(char16_t* text, uint8_t mode);
// The format in which the plug-in stores the planes of an experiment; the second argument is 0.
using FileAdapterGetSuppPartInfo = bool (*)(char16_t* text, uint8_t reserved);
// Reads the samples of the file (every page, one after the other) into a buffer of sampleBytes bytes.
// With a parameter block, the file must have its "nImageWidth", "nImageLength", "nBitsPerSample" and
// "nSamplesPerPixel"; either way the file's samples must fill the buffer exactly.
using FileAdapterReadImage = bool (*)(const char16_t* path, const uint8_t* block, uint16_t* palette,
                                      void* samples, uint64_t sampleBytes);
// Writes one plane. The palette (3 × 2^nBitsPerSample entries: reds, greens, blues, 0 to 255) may be
// null; it is not used for colour samples. A grey ramp (entry k = k over the "nFilledBitsPerSample"
// bits) stands for an image without LUTs. The floats "dblPixelWidth" and "dblPixelLength", when there,
// are the size of a pixel along the plane's two axes in µm.
using FileAdapterWriteImage = bool (*)(const char16_t* path, const uint8_t* block, const uint16_t* palette,
                                       const void* samples, uint64_t sampleBytes, uint32_t flags);
// Writes nLoadCount × nChannelCount 8- or 16-bit pages from samples held channel after channel, each page
// with the palette of its channel (3 × 2^nBitsPerSample entries, as WriteImage takes it, the channels'
// palettes one after the other); the last argument is 1. The floats
// "dblPixelWidth", "dblPixelLength" and "dblPlaneSpacing", when there, are the pixel size and the
// distance of two planes in µm. The file says its page order, and ReadImage gives the pages back
// channel after channel.
using FileAdapterExportImage = bool (*)(const char16_t* path, const uint8_t* block, const uint16_t* palettes,
                                        const void* samples, uint64_t sampleBytes, int32_t mode);
// Called once after every load; the argument is 0.
using FileAdapterCheckDebug = bool (*)(int32_t level);
}
