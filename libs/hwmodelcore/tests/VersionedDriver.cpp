// A driver library with a version text written with commas and blanks; it builds nothing.
namespace solvik {
class BuildContext;
}

extern "C" {
__attribute__((visibility("default"))) extern const char FileVersion[];
const char FileVersion[] = "2, 1,\t0, 3";

__attribute__((visibility("default"))) int corebuild(solvik::BuildContext*) {
    return 1;
}
}
