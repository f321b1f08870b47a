/*
 * Keeps the registered scanner in an atomic pointer, so registration and reads may overlap across
 * threads.
 */
#include "jobs/core/ScannerViewFace.h"

#include <atomic>

namespace {

std::atomic<CScannerViewFace*> s_scanner{nullptr};

} // namespace

CScannerViewFace* CScannerViewFace::Get() {
    return s_scanner.load();
}

void CScannerViewFace::Set(CScannerViewFace* scanner) {
    s_scanner = scanner;
}
