#pragma once
// Picks one unit element out of a configuration file while it is read: the selection's components,
// split at '/', match unit elements in document order, by their "name" attribute or, as '#' and a
// number, by their index among their sibling units; the element that matches the last component (with no
// components, the first unit element) is copied with everything inside it.

#include "libs/hwmodelcore/XmlReader.h"

#include <string>
#include <vector>

namespace trevik {

class ConfigurationSelector final : public XmlHandler {
public:
    explicit ConfigurationSelector(const char* selection);

    void characters(const char*, size_t) override {}
    void startElement(const std::string& name, const XmlAttributes& attributes) override;
    void endElement(const std::string& name) override;

    // What was collected: null, part of the selected element after a syntax error, or all of it.
    Ref<XmlNodeImpl> selection() const { return m_selection; }

private:
    bool matches(const std::string& component, const char* name, int32_t index) const;

    std::vector<std::string> m_components;
    size_t m_matched = 0;
    // The next sibling index per level of open unit elements.
    std::vector<int32_t> m_siblingIndex{0};
    Ref<XmlNodeImpl> m_selection;
    std::vector<XmlNodeImpl*> m_open;
    bool m_done = false;
};

} // namespace trevik
