// Writes the shipped viewer template "Lite Template": an image window with both button strips filled
// from the button pool, the display and series bars on the left, the regions of interest, the
// quantification, the annotation and the 3-D view's turn, shift and zoom along the bottom.

#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "workspace/core/ButtonPool.h"
#include "workspace/core/ViewerTemplate.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>

namespace {

struct SBarPlan {
    const wchar_t* name;
    std::initializer_list<UINT> commands;
};

// The bars of the left strip: two columns of buttons, top to bottom.
const SBarPlan kLeftBars[] = {
    {L"Display", {35038, 35039, 35037, 35040, 35042, 35061, 35056, 35044, 35045, 35046}},
    {L"Projection", {35022, 35029, 35035, 35008, 35079, 35058}},
    {L"Series", {35089, 35052, 35051, 35088, 35050, 35049}},
};
// The bars of the bottom strip: one row of buttons, left to right.
const SBarPlan kBottomBars[] = {
    {L"ROI", {35062, 35063, 35064, 35095, 35065}},
    {L"Quantification", {35060, 35032, 35027}},
    {L"Annotation", {35066, 35067, 35131}},
    {L"3D", {35016, 35083, 35084}},
};

// The grid the bars lay their buttons on: a gripper, then cells of 50 pixels; a bar of two rows
// numbers its cells down each column, a bar of one row uses the first row's odd cells only.
constexpr int kGripper = 15, kPitch = 50;

ButtonBarList MakeBars(const SBarPlan* plans, size_t count, bool twoRows, int& nextId) {
    ButtonBarList bars;
    int along = 0;
    for (const SBarPlan* plan = plans; plan != plans + count; ++plan) {
        auto bar = std::make_unique<CDescriptorButtonBar>(nextId++, CString(plan->name));
        DWORD cell = 1;
        for (const UINT command : plan->commands) {
            const CDescriptorControl* entry = CButtonPool::Get().FindButton(command);
            if (entry == nullptr) {
                std::fprintf(stderr, "the pool has no button %u\n", command);
                std::exit(EXIT_FAILURE);
            }
            const std::unique_ptr<CDescriptorControl> button = entry->CopyFor(false, entry->GetEntryFlag());
            button->SetExtraIds({cell});
            bar->AddButtonCopy(*button);
            cell += twoRows ? 1 : 2;
        }
        const int columns = int(cell / 2);
        const int length = kGripper + kPitch * columns;
        bar->SetRect(twoRows ? RECT{0, along, 2 * kPitch, along + length}
                             : RECT{along, 0, along + length, kPitch});
        along += length + 4;
        bars.push_back(std::move(bar));
    }
    return bars;
}

bool WriteLiteTemplate(const char* path) {
    CViewerTemplate lite;
    lite.ResetToDefaults();
    // Wide enough for the bottom strip's four bars beside the left strip and the colour bar.
    lite.width = 1010;
    lite.height = 640;
    int nextId = 0;
    lite.leftBars = MakeBars(kLeftBars, std::size(kLeftBars), true, nextId);
    lite.bottomBars = MakeBars(kBottomBars, std::size(kBottomBars), false, nextId);
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        lite.Serialize(archive, [&nextId] { return nextId++; });
        archive.Close();
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(stream.Bytes().data()), std::streamsize(stream.Bytes().size()));
    return file.good();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeLiteTemplate <template file>\n");
        return EXIT_FAILURE;
    }
    return WriteLiteTemplate(argv[1]) ? EXIT_SUCCESS : EXIT_FAILURE;
}
