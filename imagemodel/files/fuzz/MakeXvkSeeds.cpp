// Writes the seed containers of the container reader's fuzz target into the folder given: experiments
// as the program saves them (the texts and header in the first set, one description a set), one of a
// single scan and one whose images together hold a dimension of every kind of the table.

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/files/IOXvkFileWriter.h"
#include "imagemodel/files/XvkBlocks.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Every kind of the table, found by its codes of one or two letters or digits.
std::vector<uint32_t> EveryKind() {
    std::vector<uint32_t> kinds;
    for (wchar_t first = L'0'; first <= L'z'; ++first)
        for (wchar_t second = L'/'; second <= L'z'; ++second) {
            if (!std::iswalnum(first) || (second != L'/' && !std::iswalnum(second)))
                continue;
            const uint32_t kind = NDKind::Pack(first, second == L'/' ? 0 : second);
            if (CNDDegreeOfFreedom(kind).IsValidObject())
                kinds.push_back(kind);
        }
    return kinds;
}

using Images = std::vector<std::unique_ptr<CNDImageDescription>>;

std::unique_ptr<CNDImageDescription> Image(const std::vector<uint32_t>& kinds, uint32_t size,
                                           const wchar_t* name) {
    auto description = std::make_unique<CNDImageDescription>();
    for (const uint32_t kind : kinds) {
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(kind == NDKind::X || kind == NDKind::Y ? size : 2);
        description->AddDimension(dimension, 0);
    }
    description->SetNameAndComment(name, L"seed");
    return description;
}

bool Write(const std::filesystem::path& file, const Images& images) {
    CIODataAkkumulator blocks;
    blocks.AddBlockSet();
    SXvkExperimentTexts texts;
    texts.imageCount = DWORD(images.size());
    texts.format.description = L"One file per plane";
    texts.format.extension = L"xvk";
    texts.format.adapter = L"tif";
    texts.AddTo(blocks);
    SXvkExperimentHeader header;
    header.imageCount = DWORD(images.size());
    header.extension = L"tif";
    header.AddTo(blocks);
    for (size_t i = 0; i < images.size(); ++i) {
        if (i > 0)
            blocks.AddBlockSet();
        images[i]->WriteToDataBlocks(blocks);
    }
    CIOXvkFileWriter writer;
    if (!writer.Create(CString(file.wstring())))
        return false;
    blocks.FirstBlockSet();
    const bool written = writer.WriteBlocks(blocks);
    return writer.Close(true) && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<uint32_t> kinds = EveryKind();
    // As many kinds an image as an image holds dimensions.
    Images everyKind;
    for (auto first = kinds.begin(); first != kinds.end();) {
        const auto end =
            first + std::min<std::ptrdiff_t>(kinds.end() - first, CNDDimensionArray::kMaxDimensions);
        everyKind.push_back(Image({first, end}, 1, L"Kinds"));
        first = end;
    }
    Images singleScan;
    singleScan.push_back(Image({NDKind::X, NDKind::Y, NDKind::Channel}, 8, L"Image001"));
    const bool written =
        Write(folder / "single-scan.xvk", singleScan) && Write(folder / "every-kind.xvk", everyKind);
    std::printf("%zu kinds\n", kinds.size());
    return written ? 0 : 1;
}
