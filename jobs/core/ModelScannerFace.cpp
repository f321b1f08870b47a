/*
 * Holds the registered scanner in an atomic pointer, so threads may read and replace it
 * concurrently.
 */
#include "jobs/core/ModelScannerFace.h"

#include <atomic>

namespace {

std::atomic<CModelScannerFace*> s_scanner{nullptr};

} // namespace

CModelScannerFace* CModelScannerFace::Get() {
    return s_scanner.load();
}

void CModelScannerFace::Set(CModelScannerFace* scanner) {
    s_scanner = scanner;
}
