// Writes the profiles shipped in the user-settings folder (the company profile, which is also the
// fallback of a failed start, and the basic company profile): the default workspace layout of the main
// window, written by the workspace's own layout code.

#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/SurfaceData.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// The hardware legend's lines of the first start, so that it shows the instrument's state before anyone
// chooses them: the scan settings, the 488 nm line of the visible AOTF, the objective and the pinhole,
// then every detector's gain (a detector switched on later has its gain shown already), last so that
// the others stay in sight in a short legend. A line the instrument lacks stays out.
const std::vector<UINT> kDefaultLegendLines = {36501, 36502, 36515, 36524, 36504, 36602, 36528, 36527, 36620,
                                               36621, 36622, 36623, 36624, 36625, 36626, 36627, 36628, 36629};

bool WriteDefaultProfile(const char* path) {
    platform::MemoryArchiveStream stream;
    {
        CSurfaceData defaults;
        CDescriptorSurface workspace(&defaults);
        if (CDescriptorDockLegende* legend = workspace.FindDockLegendDescriptor()) {
            SLegendSelection lines;
            lines.ids = kDefaultLegendLines;
            legend->SetSelection(lines);
        }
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
