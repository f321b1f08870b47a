// Writes the hardware trees of the simulated instrument into the folder given, at build time.

#include "drivers/optics/simtree/SimulatorTree.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSimulatorTree <folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        WriteSimulatorTrees(folder);
        return 0;
    } catch (const CLErrorPtr& error) {
        const CLMessageBase* message = error.GetMessage();
        std::fprintf(stderr, "MakeSimulatorTree: error 0x%08X %s\n",
                     unsigned(message ? message->GetCode() : 0),
                     message ? message->GetTextCopy().ToUtf8().c_str() : "");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "MakeSimulatorTree: %s\n", error.what());
    }
    return 1;
}
