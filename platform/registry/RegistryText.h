#pragma once
// The text of a root's file, close to a registry export: a header line, then per key a line
// "[Software\Varnok]" followed by its values, one a line: "name"=dword:000022b9, "name"="text",
// "name"=hex(<type>):01,02 (@ names the default value). Reading skips every line it cannot read.

#include "platform/registry/RegistryTree.h"

#include <string>
#include <string_view>

namespace platform::registry {

std::string FormatRegistry(const KeyNode& root);
KeyNode ParseRegistry(std::string_view text);

} // namespace platform::registry
