#pragma once
// Look-ups over type-library tables shared by the library objects and the dispatch layer.

#include "platform/com/TypeLib.h"

#include <vector>

namespace platform::com {

// Letters compared without case, as automation compares names.
bool NamesEqual(const OLECHAR* a, const OLECHAR* b);
// The registered library that LoadRegTypeLib would give; null when none.
const TypeLibInfo* FindRegisteredLibrary(const GUID& libid, WORD major, WORD minor);
const InterfaceInfo* FindInterface(const TypeLibInfo& library, const IID& iid);
// The members of an interface, those of its base interfaces first.
std::vector<const MemberInfo*> AllMembers(const InterfaceInfo& info);
// The [retval] parameter of a member, if it has one.
const ParamInfo* ResultParam(const MemberInfo& member);

} // namespace platform::com
