#pragma once
// A node of the core's XML trees: name, attributes in byte order of their names, children grouped by
// name (groups in byte order, document order inside a group), text and an uncounted parent.

#include "libs/hwmodelcore/Counting.h"

#include <map>
#include <string>
#include <vector>

namespace trevik {

class XmlNameListImpl final : public solvik::XmlNameList, public CountedBase {
public:
    explicit XmlNameListImpl(std::vector<std::string> names) : m_names(std::move(names)) {}
    int32_t count() override { return int32_t(m_names.size()); }
    const char* name(int32_t index) override;

private:
    void deleteSelf() override { delete this; }
    std::vector<std::string> m_names;
};

class XmlNodeImpl final : public solvik::XmlNode, public CountedBase {
public:
    // A null name becomes "undef".
    explicit XmlNodeImpl(const char* name, XmlNodeImpl* parent = nullptr);

    XmlNode* child(const char* name, int32_t index) override;
    int32_t childCount(const char* name) override;
    const char* attribute(const char* name) override;
    XmlNode* appendChild(const char* name) override;
    int32_t setAttribute(const char* name, const char* value) override;
    int32_t removeChild(XmlNode* node) override;
    XmlNode* removeChild(const char* name, int32_t index) override;
    int32_t removeAttribute(const char* name) override;
    int32_t setText(const char* text) override;
    const char* text() override;
    void write(solvik::XmlWriter* writer) override;
    XmlNode* parent() override { return m_parent; }
    int32_t setParent(XmlNode* node) override;
    const char* name() override { return m_name.c_str(); }
    // Owned by the node until the next call.
    solvik::XmlNameList* childNames() override;
    int32_t attributeCount() override { return int32_t(m_attributes.size()); }
    const char* attributeName(int32_t index) override;

    XmlNodeImpl* appendNode(const char* name);
    // Every child in group order.
    template <class Visit> void forEachChild(Visit&& visit) {
        for (auto& [name, group] : m_children)
            for (auto& node : group)
                visit(*node.get());
    }
    // The serialised form.
    std::string toString();

private:
    using Group = std::pair<const std::string, std::vector<Ref<XmlNodeImpl>>>;

    ~XmlNodeImpl() override = default;
    // The group of that name when it holds the index.
    Group* groupHolding(const char* name, int32_t index);
    void deleteSelf() override { delete this; }

    std::string m_name;
    std::map<std::string, std::string> m_attributes;
    std::map<std::string, std::vector<Ref<XmlNodeImpl>>> m_children;
    std::string m_text;
    XmlNode* m_parent;
    Ref<XmlNameListImpl> m_childNames;
};

} // namespace trevik
