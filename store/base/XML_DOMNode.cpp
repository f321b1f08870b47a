/*
 * Turns DOM-style calls on a small wrapper into pugixml operations on a shared document state. A
 * wrapper holds the state and a raw node pointer, both set or both null, and counts as one
 * reference, which the private constructor takes and ReleaseNode gives back. Walks over direct
 * children go through the state's visible-child functions, because unattached nodes are stored
 * under the same pugixml document and have to be skipped. Nodes are returned through Wrap, so a
 * null pugixml handle becomes an empty wrapper.
 */
#include "store/base/XML_DOMNode.h"

#include "store/base/XML_DOMDocument.h"
#include "store/base/XmlDocumentState.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace KetraVessamo {
namespace {

// Document, document type and unknown numbers end in node_null, which CreateNode takes as a
// refusal.
pugi::xml_node_type PugiType(int nodeType) {
    switch (nodeType) {
    case NODE_ELEMENT:
        return pugi::node_element;
    case NODE_TEXT:
        return pugi::node_pcdata;
    case NODE_CDATA_SECTION:
        return pugi::node_cdata;
    case NODE_PROCESSING_INSTRUCTION:
        return pugi::node_pi;
    case NODE_COMMENT:
        return pugi::node_comment;
    default:
        return pugi::node_null;
    }
}

// Not an exact inverse of PugiType: a declaration is also reported as a processing instruction,
// while creating with that type gives node_pi.
int DomType(pugi::xml_node_type type) {
    switch (type) {
    case pugi::node_element:
        return NODE_ELEMENT;
    case pugi::node_pcdata:
        return NODE_TEXT;
    case pugi::node_cdata:
        return NODE_CDATA_SECTION;
    case pugi::node_pi:
    case pugi::node_declaration:
        return NODE_PROCESSING_INSTRUCTION;
    case pugi::node_comment:
        return NODE_COMMENT;
    case pugi::node_document:
        return NODE_DOCUMENT;
    case pugi::node_doctype:
        return NODE_DOCUMENT_TYPE;
    default:
        return 0;
    }
}

bool IsValueNode(pugi::xml_node node) {
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata || type == pugi::node_comment ||
           type == pugi::node_pi;
}

// XML names: a letter, "_" or ":" first, then also digits, "-" and "."; characters beyond ASCII are
// taken as letters.
bool IsXmlName(std::string_view name) {
    // The parameter is unsigned so that the bytes of UTF-8 sequences compare as 0x80 and above; as
    // signed chars they would be negative and refused.
    auto isStart = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    };
    auto isName = [&isStart](unsigned char c) {
        return isStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    };
    if (name.empty() || !isStart(static_cast<unsigned char>(name.front())))
        return false;
    for (const char c : name.substr(1))
        if (!isName(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string NodeName(pugi::xml_node node) {
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_pi:
        return node.name();
    case pugi::node_declaration:
        return "xml";
    case pugi::node_pcdata:
        return "#text";
    case pugi::node_cdata:
        return "#cdata-section";
    case pugi::node_comment:
        return "#comment";
    case pugi::node_document:
        return "#document";
    // The name is what precedes the first space: "note SYSTEM ..." gives "note". Without a space,
    // find returns npos and the whole value is taken.
    case pugi::node_doctype: {
        const std::string_view value = node.value();
        return std::string(value.substr(0, value.find(' ')));
    }
    default:
        return {};
    }
}

// A new node under the parent, or an orphan without one; none for a type or name that is refused.
pugi::xml_node CreateNode(XmlDocumentState& document, int nodeType, const CVeskString& name,
                          pugi::xml_node parent) {
    const pugi::xml_node_type type = PugiType(nodeType);
    const bool named = type == pugi::node_element || type == pugi::node_pi;
    const std::string utf8Name = name.ToUtf8();
    // Checked before anything is added, so a refusal leaves the document unchanged. For text,
    // CDATA and comments the name is ignored.
    if (type == pugi::node_null || (named && !IsXmlName(utf8Name)))
        return {};
    if (parent && !document.MayAppend(parent, type))
        return {};
    // An orphan starts with a count of zero and is freed when a later release brings it back
    // there, so the caller has to wrap the result.
    pugi::xml_node node = parent ? parent.append_child(type) : document.CreateOrphan(type);
    if (named)
        node.set_name(utf8Name.c_str());
    return node;
}

constexpr std::string_view kBlanks = " \t\n\v\f\r";

std::string_view SkipBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The magnitude and sign of a decimal number at the start of the text, as scanf reads it.
std::optional<std::pair<bool, uint64_t>> ScanDecimal(std::string_view text) {
    text = SkipBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    // from_chars takes no sign for an unsigned type, so one is removed by hand. " -12abc" gives
    // negative and 12, the rest being ignored; "-+5" fails on its second sign.
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc())
        return std::nullopt;
    return std::make_pair(negative, magnitude);
}

std::optional<int32_t> ScanSigned(std::string_view text) {
    const auto number = ScanDecimal(text);
    if (!number)
        return std::nullopt;
    const auto [negative, magnitude] = *number;
    // The negative range reaches one further: "-2147483648" is accepted, while "2147483648"
    // exceeds 2147483647 and is refused. The minimum is widened before it is negated, as 32 bits
    // cannot hold the result.
    const int64_t limit =
        negative ? -int64_t(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    if (magnitude > uint64_t(limit))
        return std::nullopt;
    return int32_t(negative ? -int64_t(magnitude) : int64_t(magnitude));
}

// As "%u" does, a negative number is taken modulo 2^32.
std::optional<uint32_t> ScanUnsigned(std::string_view text) {
    const auto number = ScanDecimal(text);
    if (!number || number->second > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    // "-1" gives 4294967295 and "-4294967295" gives 1. The check above is on the magnitude, so
    // "-4294967296" is refused and does not become 0.
    const uint32_t magnitude = uint32_t(number->second);
    return number->first ? uint32_t(0u - magnitude) : magnitude;
}

std::optional<double> ScanDouble(std::string_view text) {
    text = SkipBlanks(text);
    // from_chars reads a minus but not a plus, so the plus is dropped here. It stays in front of a
    // minus, which makes "+-5" fail instead of reading as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

template <typename Number> std::string DecimalText(Number value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

bool SetAttributeText(pugi::xml_node node, const CVeskString& name, const std::string& value) {
    const std::string utf8Name = name.ToUtf8();
    if (node.type() != pugi::node_element || !IsXmlName(utf8Name))
        return false;
    // An existing attribute is reused, so setting a name twice replaces the value and adds no
    // duplicate, which XML forbids.
    pugi::xml_attribute attribute = node.attribute(utf8Name.c_str());
    if (!attribute)
        attribute = node.append_attribute(utf8Name.c_str());
    return attribute.set_value(value.c_str());
}

// The view points into the document's own storage and has to be used before the attribute changes.
// A missing attribute gives nullopt, an empty one an empty view.
std::optional<std::string_view> AttributeText(pugi::xml_node node, const CVeskString& name) {
    const pugi::xml_attribute attribute = node.attribute(name.ToUtf8().c_str());
    if (!attribute)
        return std::nullopt;
    return std::string_view(attribute.value());
}

template <typename Number>
bool ScanAttribute(pugi::xml_node node, const CVeskString& name, Number& value,
                   std::optional<Number> (*scan)(std::string_view)) {
    const auto text = AttributeText(node, name);
    const auto number = text ? scan(*text) : std::nullopt;
    if (!number)
        return false;
    value = *number;
    return true;
}

} // namespace

CXML_DOMNode::CXML_DOMNode() = default;

// A non-empty wrapper gets its reference here or takes one over by a move. A null node also drops
// the document, so an empty wrapper does not keep the state alive.
CXML_DOMNode::CXML_DOMNode(const std::shared_ptr<XmlDocumentState>& document, const pugi::xml_node& node)
    : m_document(node ? document : nullptr), m_node(node.internal_object()) {
    if (m_node)
        m_document->Acquire(node);
}

// CreateNode leaves the new node as an orphan with no references; the delegated constructor then
// raises the count to one.
CXML_DOMNode::CXML_DOMNode(CXML_DOMDocument& document, int nodeType, const CVeskString& name)
    : CXML_DOMNode(document.m_state, CreateNode(*document.m_state, nodeType, name, {})) {}

CXML_DOMNode::CXML_DOMNode(const CXML_DOMNode& other) : CXML_DOMNode(other.m_document, other.Node()) {}

// The reference changes hands without touching the counts, so the source must forget its node, or
// its destructor would release the same reference again.
CXML_DOMNode::CXML_DOMNode(CXML_DOMNode&& other) noexcept
    : m_document(std::move(other.m_document)), m_node(other.m_node) {
    other.m_node = nullptr;
}

CXML_DOMNode& CXML_DOMNode::operator=(const CXML_DOMNode& other) {
    if (this != &other)
        *this = CXML_DOMNode(other);
    return *this;
}

CXML_DOMNode& CXML_DOMNode::operator=(CXML_DOMNode&& other) noexcept {
    if (this != &other) {
        // The right side already holds its own reference. In node = node.GetParentNode() on an
        // unattached tree, that keeps the tree alive while the old reference goes.
        ReleaseNode();
        m_document = std::move(other.m_document);
        m_node = other.m_node;
        other.m_node = nullptr;
    }
    return *this;
}

CXML_DOMNode::~CXML_DOMNode() {
    CXML_DOMNode::ReleaseNode();
}

// The count has to go down before the pointer is reset, because this wrapper may be the last owner
// of the state. A second call does nothing, so the destructor may follow an explicit release.
void CXML_DOMNode::ReleaseNode() {
    if (m_node)
        m_document->Release(Node());
    m_node = nullptr;
    m_document.reset();
}

// For an empty wrapper this is a null pugixml handle, which answers with type node_null and no
// attributes. Methods that ask just for these need no test of m_node, unlike those that use
// m_document.
pugi::xml_node CXML_DOMNode::Node() const {
    return pugi::xml_node(m_node);
}

CXML_DOMNode CXML_DOMNode::Wrap(const pugi::xml_node& node) const {
    return CXML_DOMNode(m_document, node);
}

int CXML_DOMNode::GetNodeType() const {
    return DomType(Node().type());
}

CVeskString CXML_DOMNode::GetName() const {
    return CVeskString::FromUtf8(NodeName(Node()));
}

int CXML_DOMNode::GetNumberOfAttributes() const {
    int count = 0;
    for (pugi::xml_attribute attribute = Node().first_attribute(); attribute;
         attribute = attribute.next_attribute())
        ++count;
    return count;
}

bool CXML_DOMNode::NestsDeeperThan(int limit) const {
    return m_node && XmlDocumentState::NestsDeeperThan(Node(), limit);
}

// Each call walks the list again, as GetChildNode does up to its index, so a loop over all indexes
// takes quadratic time.
int CXML_DOMNode::GetNumberOfChildNodes() const {
    if (!m_node)
        return 0;
    int count = 0;
    for (pugi::xml_node child = m_document->FirstVisibleChild(Node()); child;
         child = m_document->NextVisibleSibling(child))
        ++count;
    return count;
}

CXML_DOMNode CXML_DOMNode::GetChildNode(int index) const {
    if (!m_node || index < 0)
        return {};
    pugi::xml_node child = m_document->FirstVisibleChild(Node());
    for (; child && index > 0; --index)
        child = m_document->NextVisibleSibling(child);
    return Wrap(child);
}

CXML_DOMNode CXML_DOMNode::GetChildNode(const CVeskString& name) const {
    if (!m_node)
        return {};
    const std::string wanted = name.ToUtf8();
    // Comparing NodeName and not the raw name lets "#text" or "#comment" find nodes that have no
    // name of their own.
    for (pugi::xml_node child = m_document->FirstVisibleChild(Node()); child;
         child = m_document->NextVisibleSibling(child))
        if (NodeName(child) == wanted)
            return Wrap(child);
    return {};
}

CXML_DOMNode CXML_DOMNode::GetParentNode() const {
    return m_node ? Wrap(m_document->VisibleParent(Node())) : CXML_DOMNode();
}

CXML_DOMNode CXML_DOMNode::GetChildNodeFromPath(const CVeskString& path) const {
    if (path.IsEmpty() || path.GetStr()[0] != u'/')
        return {};
    if (path.Length() == 1)
        return *this;
    // With "/Data/Channels" the next slash is at 5, so Mid(1, 4) is "Data" and the recursion gets
    // "/Channels". "/Data/" recurses with "/" and gives Data itself.
    const int nextSlash = path.Find(u'/', 1);
    const CVeskString name = path.Mid(1, nextSlash == CVeskString::NPos ? path.Length() : nextSlash - 1);
    if (name.IsEmpty())
        return {};
    // There is no backtracking: if the first child of that name lacks the rest of the path, a
    // later sibling of the same name is not tried.
    const CXML_DOMNode child = GetChildNode(name);
    if (nextSlash != CVeskString::NPos && child.HasValidNode())
        return child.GetChildNodeFromPath(path.Mid(nextSlash, path.Length()));
    return child;
}

std::vector<CXML_DOMNode> CXML_DOMNode::SelectNodes(const CVeskString& query) const {
    std::vector<CXML_DOMNode> nodes;
    if (!m_node)
        return nodes;
    pugi::xpath_node_set selected;
    try {
        selected = Node().select_nodes(query.ToUtf8().c_str());
    } catch (const pugi::xpath_exception&) {
        return nodes;
    }
    // Document order, which SelectSingleNode relies on when it takes the first.
    selected.sort();
    // An absolute query such as "//Item" starts at the pugixml document and so also reaches other
    // trees stored there; only matches from this node's own tree are kept. An attribute match has
    // a null node() and is dropped.
    for (const pugi::xpath_node& found : selected)
        if (found.node() && m_document->InSameTree(found.node(), Node()))
            nodes.push_back(Wrap(found.node()));
    return nodes;
}

CXML_DOMNode CXML_DOMNode::SelectSingleNode(const CVeskString& query) const {
    std::vector<CXML_DOMNode> nodes = SelectNodes(query);
    return nodes.empty() ? CXML_DOMNode() : std::move(nodes.front());
}

bool CXML_DOMNode::AppendChildNode(CXML_DOMNode& child) {
    if (!m_node || !child.m_node)
        return false;
    // Node memory belongs to one pugixml document, so a node cannot be moved into another and is
    // copied there instead.
    if (child.m_document != m_document)
        return AppendFromOtherDocument(child);
    return m_document->Move(child.Node(), Node());
}

bool CXML_DOMNode::AppendFromOtherDocument(CXML_DOMNode& child) {
    const pugi::xml_node original = child.Node();
    if (original.type() == pugi::node_document || !m_document->MayAppend(Node(), original.type()))
        return false;
    const pugi::xml_node copy = Node().append_copy(original);
    if (!copy)
        return false;
    // Taken out only after the copy exists, so a failed copy leaves both documents as they were.
    // child still refers to the original here, so it survives unattached until the assignment
    // below releases it, and longer if other wrappers refer into it.
    child.m_document->Detach(original);
    child = Wrap(copy);
    return true;
}

CXML_DOMNode CXML_DOMNode::CreateAndAppendChildNode(int nodeType, const CVeskString& name) {
    return m_node ? Wrap(CreateNode(*m_document, nodeType, name, Node())) : CXML_DOMNode();
}

bool CXML_DOMNode::CreateAndAppendProcessingInstruction(const CVeskString& target, const CVeskString& data) {
    const CXML_DOMNode instruction = CreateAndAppendChildNode(NODE_PROCESSING_INSTRUCTION, target);
    return instruction.m_node && instruction.Node().set_value(data.ToUtf8().c_str());
}

bool CXML_DOMNode::CreateAndAppendComment(const CVeskString& text) {
    const CXML_DOMNode comment = CreateAndAppendChildNode(NODE_COMMENT, CVeskString());
    return comment.m_node && comment.Node().set_value(text.ToUtf8().c_str());
}

CXML_DOMNode CXML_DOMNode::CopyNode() const {
    if (!m_node || Node().type() == pugi::node_document)
        return {};
    return Wrap(m_document->CopyOrphan(Node()));
}

CXML_DOMNode CXML_DOMNode::CopyAndAppendChildNode(const CXML_DOMNode& other) {
    if (!m_node || !other.m_node || !m_document->MayAppend(Node(), other.Node().type()))
        return {};
    return Wrap(Node().append_copy(other.Node()));
}

void CXML_DOMNode::Destroy() {
    // Detached while this wrapper still counts, so the node first becomes unattached; the release
    // then frees it unless another wrapper refers into its subtree.
    if (m_node)
        m_document->Detach(Node());
    ReleaseNode();
}

void CXML_DOMNode::RemoveAllChildNodes() {
    if (!m_node)
        return;
    // Restarts from the first child each time, because Detach may free the child or move it, and
    // its next sibling could then no longer be asked for.
    while (const pugi::xml_node child = m_document->FirstVisibleChild(Node()))
        m_document->Detach(child);
}

bool CXML_DOMNode::GetText(CVeskString& text) const {
    pugi::xml_node node = Node();
    if (IsValueNode(node)) {
        text = CVeskString::FromUtf8(node.value());
        return true;
    }
    if (node.type() != pugi::node_element)
        return false;
    // Joins text and CDATA in document order and skips comments and instructions: "x", then a
    // child element with "y", then a comment "z" give "xy". An element without text gives an empty
    // string and true.
    struct TextCollector : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node& descendant) override {
            if (descendant.type() == pugi::node_pcdata || descendant.type() == pugi::node_cdata)
                collected += descendant.value();
            return true;
        }
        std::string collected;
    } collector;
    node.traverse(collector);
    text = CVeskString::FromUtf8(collector.collected);
    return true;
}

bool CXML_DOMNode::SetText(const CVeskString& text) {
    pugi::xml_node node = Node();
    return IsValueNode(node) && node.set_value(text.ToUtf8().c_str());
}

bool CXML_DOMNode::SetAttribute(const CVeskString& name, const CVeskString& value) {
    return SetAttributeText(Node(), name, value.ToUtf8());
}

bool CXML_DOMNode::SetAttribute(const CVeskString& name, int32_t value) {
    return SetAttributeText(Node(), name, DecimalText(value));
}

bool CXML_DOMNode::SetAttribute(const CVeskString& name, uint32_t value) {
    return SetAttributeText(Node(), name, DecimalText(value));
}

bool CXML_DOMNode::SetAttribute(const CVeskString& name, double value) {
    return SetAttributeText(Node(), name, DecimalText(value));
}

bool CXML_DOMNode::GetAttribute(const CVeskString& name, CVeskString& value) const {
    const auto text = AttributeText(Node(), name);
    if (!text)
        return false;
    value = CVeskString::FromUtf8(*text);
    return true;
}

bool CXML_DOMNode::GetAttribute(const CVeskString& name, int32_t& value) const {
    return ScanAttribute(Node(), name, value, &ScanSigned);
}

bool CXML_DOMNode::GetAttribute(const CVeskString& name, uint32_t& value) const {
    return ScanAttribute(Node(), name, value, &ScanUnsigned);
}

bool CXML_DOMNode::GetAttribute(const CVeskString& name, double& value) const {
    return ScanAttribute(Node(), name, value, &ScanDouble);
}

bool CXML_DOMNode::GetAttribute(int index, CVeskString& name, CVeskString& value) const {
    if (index < 0)
        return false;
    pugi::xml_attribute attribute = Node().first_attribute();
    for (; attribute && index > 0; --index)
        attribute = attribute.next_attribute();
    if (!attribute)
        return false;
    // Written after the walk has found the attribute, so an index past the end leaves both outputs
    // unchanged.
    name = CVeskString::FromUtf8(attribute.name());
    value = CVeskString::FromUtf8(attribute.value());
    return true;
}

bool CXML_DOMNode::GetNodeAsString(CVeskString& xml) const {
    if (!m_node)
        return false;
    xml = CVeskString::FromUtf8(m_document->XmlText(Node()));
    return true;
}

} // namespace KetraVessamo
