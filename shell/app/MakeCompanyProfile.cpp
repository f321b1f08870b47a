// Writes the company profile a first start falls back to: the default layout of the main window, as
// the main frame saves it.

#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "workspace/core/SurfaceData.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeCompanyProfile <profile file>\n");
        return EXIT_FAILURE;
    }
    platform::MemoryArchiveStream stream;
    {
        CSurfaceData defaults;
        CArchive archive(stream, CArchive::store);
        defaults.Serialize(archive);
        archive.Close();
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(stream.Bytes().data()), std::streamsize(stream.Bytes().size()));
    return file.good() ? EXIT_SUCCESS : EXIT_FAILURE;
}
