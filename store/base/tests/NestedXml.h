#pragma once
// An XML text of elements "a" nested levels deep below a top element of the given name.

#include "store/base/VeskString.h"

#include <string>
#include <string_view>

namespace KetraVessamo::testing {

inline CVeskString NestedXml(std::u16string_view top, int levels) {
    std::u16string text = u"<" + std::u16string(top) + u">";
    for (int i = 0; i < levels; ++i)
        text += u"<a>";
    for (int i = 0; i < levels; ++i)
        text += u"</a>";
    return CVeskString(text + u"</" + std::u16string(top) + u">");
}

} // namespace KetraVessamo::testing
