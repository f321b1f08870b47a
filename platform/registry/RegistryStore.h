#pragma once
// The files of the registry roots, each read and changed under a lock beside it: a change holds the
// lock alone from loading the file to renaming its new version into place, so that changes made at
// the same time by several processes or threads all keep each other's.

#include "platform/registry/RegistryTree.h"

#include <functional>

namespace platform::registry {

// Runs read on the root as its file holds it now; ERROR_CANTREAD with errno set when the file cannot be
// read.
LONG ReadRoot(RegistryRoot root, const std::function<LONG(const KeyNode&)>& read);
// Runs change on the root and saves the result when change returns ERROR_SUCCESS; ERROR_CANTWRITE
// with errno set when the file cannot be read or written.
LONG ChangeRoot(RegistryRoot root, const std::function<LONG(KeyNode&)>& change);

} // namespace platform::registry
