// Stands in for the stand configuration program: leaves a file "started" beside itself that holds
// its arguments, one a line, and ends.

#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    const std::filesystem::path self(argv[0]);
    const std::filesystem::path partial = self.parent_path() / "started.partial";
    {
        std::ofstream out(partial);
        for (int index = 0; index < argc; ++index)
            out << argv[index] << '\n';
    }
    // Renamed whole, so that a reader never sees half of it.
    std::filesystem::rename(partial, self.parent_path() / "started");
    return 0;
}
