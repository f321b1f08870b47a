/*
 * Keeps removed nodes alive while something refers to them, on top of a pugixml document that
 * would otherwise free them. Unattached trees, the orphans, are stored as extra top-level children
 * of the document and hidden by the visible-node functions. m_references counts references per
 * node, and m_orphans holds, for each orphan root, the total over its tree. Move and Detach adjust
 * these totals when a subtree changes trees, and an orphan tree whose total falls to zero is
 * freed.
 */
#include "store/base/XmlDocumentState.h"

namespace KetraVessamo {

void XmlDocumentState::Acquire(pugi::xml_node node) {
    ++m_references[node.internal_object()];
    if (const pugi::xml_node root = OrphanRootOf(node))
        ++m_orphans[root.internal_object()];
}

void XmlDocumentState::Release(pugi::xml_node node) {
    const auto entry = m_references.find(node.internal_object());
    if (entry == m_references.end())
        return;
    if (--entry->second == 0)
        m_references.erase(entry);
    if (const pugi::xml_node root = OrphanRootOf(node)) {
        --m_orphans[root.internal_object()];
        FreeWhenUnreferenced(root);
    }
}

// False for a null handle, which is what ends the loop in NextVisibleSibling.
bool XmlDocumentState::IsOrphanRoot(pugi::xml_node node) const {
    return node.parent() == document && m_orphans.count(node.internal_object()) > 0;
}

// A null result stands for the visible tree. The document node is sorted out first, as the climb
// ends below the document and would not stop for the document itself.
pugi::xml_node XmlDocumentState::OrphanRootOf(pugi::xml_node node) const {
    if (m_orphans.empty() || !node || node == document)
        return {};
    while (node.parent() != document)
        node = node.parent();
    return IsOrphanRoot(node) ? node : pugi::xml_node();
}

pugi::xml_node XmlDocumentState::VisibleParent(pugi::xml_node node) const {
    return IsOrphanRoot(node) ? pugi::xml_node() : node.parent();
}

pugi::xml_node XmlDocumentState::FirstVisibleChild(pugi::xml_node node) const {
    const pugi::xml_node child = node.first_child();
    return IsOrphanRoot(child) ? NextVisibleSibling(child) : child;
}

pugi::xml_node XmlDocumentState::NextVisibleSibling(pugi::xml_node node) const {
    do
        node = node.next_sibling();
    while (IsOrphanRoot(node));
    return node;
}

bool XmlDocumentState::InSameTree(pugi::xml_node a, pugi::xml_node b) const {
    return OrphanRootOf(a) == OrphanRootOf(b);
}

bool XmlDocumentState::MayAppend(pugi::xml_node parent, pugi::xml_node_type type,
                                 pugi::xml_node moving) const {
    if (parent == document) {
        if (type == pugi::node_pcdata || type == pugi::node_cdata)
            return false;
        // A document has one root element. Hidden orphans do not count, nor does the node being
        // moved, so the root itself can be moved to the end.
        if (type == pugi::node_element)
            for (pugi::xml_node child = FirstVisibleChild(parent); child; child = NextVisibleSibling(child))
                if (child.type() == pugi::node_element && child != moving)
                    return false;
        return type != pugi::node_document && type != pugi::node_null;
    }
    return parent.type() == pugi::node_element && type != pugi::node_declaration &&
           type != pugi::node_doctype && type != pugi::node_document && type != pugi::node_null;
}

bool XmlDocumentState::Move(pugi::xml_node node, pugi::xml_node parent) {
    if (!node || !parent || node == document || !MayAppend(parent, node.type(), node))
        return false;
    // Starts at the parent itself, so a node can go neither into itself nor below a descendant.
    for (pugi::xml_node above = parent; above; above = above.parent())
        if (above == node)
            return false;
    // Both roots are looked up before the move changes the parent links. References are counted
    // only when the tree changes, since that walks the whole subtree.
    const pugi::xml_node oldRoot = OrphanRootOf(node);
    const pugi::xml_node newRoot = OrphanRootOf(parent);
    const int references = oldRoot != newRoot ? CountReferences(node) : 0;
    if (!parent.append_move(node))
        return false;
    if (oldRoot == newRoot)
        return true;
    if (newRoot)
        m_orphans[newRoot.internal_object()] += references;
    // An orphan root that gets a new place is no longer hidden. Otherwise a part leaves its orphan
    // tree: with a total of 3, of which 2 are in the part, 1 is left and the tree stays.
    if (oldRoot == node) {
        m_orphans.erase(node.internal_object());
    } else if (oldRoot) {
        m_orphans[oldRoot.internal_object()] -= references;
        FreeWhenUnreferenced(oldRoot);
    }
    return true;
}

void XmlDocumentState::Detach(pugi::xml_node node) {
    pugi::xml_node parent = VisibleParent(node);
    if (!parent)
        return;
    const int references = CountReferences(node);
    const pugi::xml_node oldRoot = OrphanRootOf(node);
    // Nothing refers into the subtree, so it is freed at once and no total changes.
    if (references == 0) {
        parent.remove_child(node);
        return;
    }
    // Unlike a child of an element, a top-level node stays where it is and only becomes hidden.
    if (parent != document)
        node = document.append_move(node);
    m_orphans[node.internal_object()] = references;
    if (oldRoot) {
        m_orphans[oldRoot.internal_object()] -= references;
        FreeWhenUnreferenced(oldRoot);
    }
}

// An entry of zero is not freed here; that waits until a first reference has come and gone.
pugi::xml_node XmlDocumentState::AdoptAsOrphan(pugi::xml_node node, int references) {
    if (node)
        m_orphans[node.internal_object()] = references;
    return node;
}

pugi::xml_node XmlDocumentState::CreateOrphan(pugi::xml_node_type type) {
    return AdoptAsOrphan(document.append_child(type), 0);
}

pugi::xml_node XmlDocumentState::CopyOrphan(pugi::xml_node source) {
    return AdoptAsOrphan(document.append_copy(source), 0);
}

void XmlDocumentState::ReplaceContents(const XmlDocumentState& source) {
    // Old contents that are still referred to become orphans. The source must be another state, as
    // this loop would empty it.
    while (const pugi::xml_node child = FirstVisibleChild(document))
        Detach(child);
    for (pugi::xml_node child = source.FirstVisibleChild(source.document); child;
         child = source.NextVisibleSibling(child))
        document.append_copy(child);
}

std::string XmlDocumentState::XmlText(pugi::xml_node node) const {
    struct Collector : pugi::xml_writer {
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
        std::string text;
    } collector;
    if (node != document) {
        node.print(collector, "", pugi::format_raw, pugi::encoding_utf8);
        return collector.text;
    }
    // Printing the document as a whole would include the orphans, so its visible children are
    // printed one by one.
    for (pugi::xml_node child = FirstVisibleChild(document); child; child = NextVisibleSibling(child))
        child.print(collector, "", pugi::format_raw, pugi::encoding_utf8);
    return collector.text;
}

bool XmlDocumentState::NestsDeeperThan(pugi::xml_node top, int limit) {
    int depth = 0;
    pugi::xml_node node = top;
    while (node) {
        if (node.first_child()) {
            // With three elements nested in each other the depth reaches 2, so a limit of 1 gives
            // true and 2 gives false.
            if (++depth > limit)
                return true;
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        node = node == top ? pugi::xml_node() : node.next_sibling();
    }
    return false;
}

int XmlDocumentState::CountReferences(pugi::xml_node subtree) const {
    if (m_references.empty())
        return 0;
    int count = 0;
    pugi::xml_node node = subtree;
    while (node) {
        if (const auto entry = m_references.find(node.internal_object()); entry != m_references.end())
            count += entry->second;
        // Depth first, without recursion: deep documents cannot exhaust the stack.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != subtree && !node.next_sibling())
            node = node.parent();
        node = node == subtree ? pugi::xml_node() : node.next_sibling();
    }
    return count;
}

void XmlDocumentState::FreeWhenUnreferenced(pugi::xml_node root) {
    const auto entry = m_orphans.find(root.internal_object());
    if (entry != m_orphans.end() && entry->second <= 0) {
        // Erased before the node is freed: the key is its address, and a later node at the same
        // address would otherwise be taken for an orphan.
        m_orphans.erase(entry);
        document.remove_child(root);
    }
}

} // namespace KetraVessamo
