// Prints the error text that the record gets for a number and up to three arguments, so that a test can
// run it from a folder with plug-ins of its choice.

#include "libs/standutil/Zundel.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    StandErrorRecord record{};
    int32_t flag = 0;
    SetError(&flag, 1, 3, int32_t(std::atoi(argv[1])), argc > 2 ? argv[2] : nullptr,
             argc > 3 ? argv[3] : nullptr, argc > 4 ? argv[4] : nullptr, &record);
    std::fputs(record.text, stdout);
    return flag == 1 ? 0 : 1;
}
