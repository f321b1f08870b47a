// Writes the profiles shipped in the user-settings folder (the company profile, which is also the
// fallback of a failed start, and the basic company profile): the default workspace layout of the main
// window, written by the workspace's own layout code.

#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

bool WriteDefaultProfile(const char* path) {
    platform::MemoryArchiveStream stream;
    {
        CSurfaceData defaults;
        CDescriptorSurface workspace(&defaults);
        // The first start fills the screen, whatever its size: the fixed default rectangle reaches below
        // the bottom of common screens.
        SMainWindowPlacement placement;
        placement.maximized = true;
        CArchive archive(stream, CArchive::store);
        workspace.SerializeWorkspace(archive, placement, 0);
        archive.Close();
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(stream.Bytes().data()), std::streamsize(stream.Bytes().size()));
    return file.good();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: MakeCompanyProfile <profile file>...\n");
        return EXIT_FAILURE;
    }
    for (int n = 1; n < argc; ++n)
        if (!WriteDefaultProfile(argv[n]))
            return EXIT_FAILURE;
    return EXIT_SUCCESS;
}
