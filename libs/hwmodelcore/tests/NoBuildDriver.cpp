// A driver library without corebuild, which the core must not count as loaded.
extern "C" __attribute__((visibility("default"))) int registerBuilders() {
    return 0;
}
