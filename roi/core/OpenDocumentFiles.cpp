/*
 * Keeps one process-wide pointer to the installed object, atomic because threads may read it
 * during a change.
 */
#include "roi/core/OpenDocumentFiles.h"

#include <atomic>

namespace {

std::atomic<const COpenDocumentFiles*> s_files{nullptr};

} // namespace

const COpenDocumentFiles* COpenDocumentFiles::Get() {
    return s_files;
}

void COpenDocumentFiles::Set(const COpenDocumentFiles* files) {
    s_files = files;
}
