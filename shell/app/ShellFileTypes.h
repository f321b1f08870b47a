#pragma once
// The program's own file types under the classes root: each type's description, icon and open command
// and the extension that points to it. Unregistering removes what registering wrote, and the keys of the
// types' older internal names.

#include <string>

void RegisterShellFileTypes(const std::wstring& programPath);
void UnregisterShellFileTypes();
