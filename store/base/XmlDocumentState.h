#pragma once
// The shared state behind one XML document and the node wrappers that refer into it. Nodes that are
// taken out of the tree, or made without a parent, live on as hidden top-level nodes of the document
// (orphans) for as long as a wrapper refers to them or to a node inside them, so that a wrapper never
// points at freed memory. A document and its nodes are used by one thread at a time.

#include <pugixml.hpp>
#include <string>
#include <unordered_map>

namespace KetraVessamo {

class XmlDocumentState {
public:
    pugi::xml_document document;

    // A wrapper starts or stops referring to the node.
    void Acquire(pugi::xml_node node);
    void Release(pugi::xml_node node);

    // The parent as the tree shows it: none for an orphan.
    pugi::xml_node VisibleParent(pugi::xml_node node) const;
    // Children of the node in order, the document's orphans left out.
    pugi::xml_node FirstVisibleChild(pugi::xml_node node) const;
    pugi::xml_node NextVisibleSibling(pugi::xml_node node) const;
    // Whether both nodes belong to the same tree: the document's or one orphan's.
    bool InSameTree(pugi::xml_node a, pugi::xml_node b) const;

    // Whether the parent takes a new child of the type (the document one element at most, and no text);
    // moving names a node that is moved there and so does not count.
    bool MayAppend(pugi::xml_node parent, pugi::xml_node_type type, pugi::xml_node moving = {}) const;
    // Moves a node of this document to the end of the parent's children.
    bool Move(pugi::xml_node node, pugi::xml_node parent);
    // Takes the node out of its parent: freed at once when no wrapper refers into it, else an orphan.
    void Detach(pugi::xml_node node);
    // A new orphan: of a type, or a deep copy of a node of any document. Its maker acquires it at once.
    pugi::xml_node CreateOrphan(pugi::xml_node_type type);
    pugi::xml_node CopyOrphan(pugi::xml_node source);

    // The visible top-level nodes are replaced by copies of those of another document.
    void ReplaceContents(const XmlDocumentState& source);
    // The node's XML text in UTF-8 without indentation; for the document, that of its visible nodes.
    std::string XmlText(pugi::xml_node node) const;
    // Whether the node has more than limit levels of nodes below it; counted without recursion.
    static bool NestsDeeperThan(pugi::xml_node node, int limit);

private:
    bool IsOrphanRoot(pugi::xml_node node) const;
    pugi::xml_node OrphanRootOf(pugi::xml_node node) const;
    pugi::xml_node AdoptAsOrphan(pugi::xml_node node, int references);
    int CountReferences(pugi::xml_node subtree) const;
    void FreeWhenUnreferenced(pugi::xml_node root);

    // Wrappers per node, and per orphan the wrappers that refer into it.
    std::unordered_map<pugi::xml_node_struct*, int> m_references;
    std::unordered_map<pugi::xml_node_struct*, int> m_orphans;
};

} // namespace KetraVessamo
