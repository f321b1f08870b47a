#include "libs/hwmodelcore/XmlNodeImpl.h"

#include <algorithm>
#include <iterator>

namespace trevik {
namespace {

template <class Map> const std::string* KeyAt(const Map& map, int32_t index) {
    if (index < 0 || size_t(index) >= map.size())
        return nullptr;
    return &std::next(map.begin(), index)->first;
}

class StringWriter final : public solvik::XmlWriter {
public:
    void write(const char* data, int32_t length) override { text.append(data, size_t(length)); }
    std::string text;
};

void Put(solvik::XmlWriter* writer, const std::string& text) {
    writer->write(text.data(), int32_t(text.size()));
}

} // namespace

const char* XmlNameListImpl::name(int32_t index) {
    return index >= 0 && size_t(index) < m_names.size() ? m_names[size_t(index)].c_str() : nullptr;
}

XmlNodeImpl::XmlNodeImpl(const char* name, XmlNodeImpl* parent)
    : m_name(name ? name : "undef"), m_parent(parent) {}

XmlNodeImpl::Group* XmlNodeImpl::groupHolding(const char* name, int32_t index) {
    if (!name)
        return nullptr;
    const auto group = m_children.find(name);
    if (group == m_children.end() || index < 0 || size_t(index) >= group->second.size())
        return nullptr;
    return &*group;
}

solvik::XmlNode* XmlNodeImpl::child(const char* name, int32_t index) {
    Group* group = groupHolding(name, index);
    return group ? group->second[size_t(index)].get() : nullptr;
}

int32_t XmlNodeImpl::childCount(const char* name) {
    if (!name)
        return 0;
    const auto group = m_children.find(name);
    return group == m_children.end() ? 0 : int32_t(group->second.size());
}

const char* XmlNodeImpl::attribute(const char* name) {
    if (!name)
        return nullptr;
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : found->second.c_str();
}

solvik::XmlNode* XmlNodeImpl::appendChild(const char* name) {
    return name ? appendNode(name) : nullptr;
}

XmlNodeImpl* XmlNodeImpl::appendNode(const char* name) {
    auto& group = m_children[name];
    group.emplace_back(new XmlNodeImpl(name, this));
    return group.back().get();
}

int32_t XmlNodeImpl::setAttribute(const char* name, const char* value) {
    if (!name)
        return 0;
    m_attributes[name] = value ? value : "";
    return 1;
}

int32_t XmlNodeImpl::removeChild(XmlNode* node) {
    for (auto group = m_children.begin(); group != m_children.end(); ++group) {
        auto& nodes = group->second;
        const auto found =
            std::find_if(nodes.begin(), nodes.end(), [&](const auto& held) { return held.get() == node; });
        if (found == nodes.end())
            continue;
        node->setParent(nullptr);
        nodes.erase(found);
        if (nodes.empty())
            m_children.erase(group);
        return 1;
    }
    return 0;
}

solvik::XmlNode* XmlNodeImpl::removeChild(const char* name, int32_t index) {
    Group* group = groupHolding(name, index);
    if (!group)
        return nullptr;
    auto& nodes = group->second;
    XmlNodeImpl* node = nodes[size_t(index)].detach();
    nodes.erase(nodes.begin() + index);
    if (nodes.empty())
        m_children.erase(std::string(group->first));
    node->setParent(nullptr);
    return node;
}

int32_t XmlNodeImpl::removeAttribute(const char* name) {
    return name && m_attributes.erase(name) ? 1 : 0;
}

int32_t XmlNodeImpl::setText(const char* text) {
    if (!text)
        return 0;
    m_text = text;
    return 1;
}

const char* XmlNodeImpl::text() {
    return m_text.empty() ? nullptr : m_text.c_str();
}

void XmlNodeImpl::write(solvik::XmlWriter* writer) {
    Put(writer, "<" + m_name);
    for (const auto& [name, value] : m_attributes)
        if (!name.empty() && !value.empty())
            Put(writer, " " + name + "=\"" + value + "\"");
    if (m_text.empty() && m_children.empty()) {
        Put(writer, "/>");
        return;
    }
    Put(writer, ">");
    forEachChild([&](XmlNodeImpl& child) { child.write(writer); });
    Put(writer, m_text + "</" + m_name + ">");
}

std::string XmlNodeImpl::toString() {
    StringWriter writer;
    write(&writer);
    return writer.text;
}

int32_t XmlNodeImpl::setParent(XmlNode* node) {
    m_parent = node;
    return 1;
}

solvik::XmlNameList* XmlNodeImpl::childNames() {
    std::vector<std::string> names;
    for (const auto& [name, group] : m_children)
        names.push_back(name);
    m_childNames = Ref<XmlNameListImpl>(new XmlNameListImpl(std::move(names)));
    return m_childNames.get();
}

const char* XmlNodeImpl::attributeName(int32_t index) {
    const std::string* name = KeyAt(m_attributes, index);
    return name ? name->c_str() : nullptr;
}

} // namespace trevik
