#include "libs/hwmodelcore/ConfigurationSelector.h"

#include <charconv>
#include <cstring>

namespace trevik {
namespace {

const char* AttributeValue(const XmlAttributes& attributes, const char* name) {
    const char* value = nullptr;
    for (int32_t i = 0; i < attributes.count(); ++i)
        if (std::strcmp(attributes.name(i), name) == 0)
            value = attributes.value(i);
    return value;
}

} // namespace

ConfigurationSelector::ConfigurationSelector(const char* selection) {
    std::string rest = selection ? selection : "";
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t slash = rest.find('/', start);
        const size_t end = slash == std::string::npos ? rest.size() : slash;
        if (end > start)
            m_components.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
}

bool ConfigurationSelector::matches(const std::string& component, const char* name, int32_t index) const {
    if (component[0] != '#')
        return component == name;
    int32_t wanted = -1;
    const auto [end, error] =
        std::from_chars(component.data() + 1, component.data() + component.size(), wanted);
    return error == std::errc() && wanted == index;
}

void ConfigurationSelector::startElement(const std::string& name, const XmlAttributes& attributes) {
    if (m_done)
        return;
    if (!m_open.empty()) {
        XmlNodeImpl* node = m_open.back()->appendNode(name.c_str());
        SetAttributes(*node, attributes);
        m_open.push_back(node);
        return;
    }
    if (name != "unit")
        return;
    const int32_t index = m_siblingIndex.back()++;
    m_siblingIndex.push_back(0);
    bool selected = m_components.empty();
    const char* unitName = AttributeValue(attributes, "name");
    if (unitName && m_matched < m_components.size() && matches(m_components[m_matched], unitName, index))
        selected = ++m_matched == m_components.size();
    if (!selected)
        return;
    m_selection = Ref<XmlNodeImpl>(new XmlNodeImpl(name.c_str()));
    SetAttributes(*m_selection.get(), attributes);
    m_open.push_back(m_selection.get());
}

void ConfigurationSelector::endElement(const std::string& name) {
    if (m_done)
        return;
    if (!m_open.empty()) {
        m_open.pop_back();
        m_done = m_open.empty();
        return;
    }
    if (name == "unit" && m_siblingIndex.size() > 1)
        m_siblingIndex.pop_back();
}

} // namespace trevik
