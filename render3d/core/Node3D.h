#pragma once
// The scene tree of a 3-D picture: named nodes, and frames, the nodes that can be drawn. A node's
// children are not its own: DeleteChildren frees a subtree, the destructor only lets go of them.

#include "render3d/core/Transformation3D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class C3DNode {
public:
    explicit C3DNode(std::string name) : m_name(std::move(name)) {}
    virtual ~C3DNode() { C3DNode::RemoveAllChildren(); }
    C3DNode(const C3DNode&) = delete;
    C3DNode& operator=(const C3DNode&) = delete;

    // Empties the child list without deleting the children.
    virtual void RemoveAllChildren() { m_children.clear(); }
    // Deletes every child with its own children, first to last, and empties the list.
    virtual void DeleteChildren();

    // Appends; answers the child's index.
    int32_t AddChild(C3DNode* node);
    int32_t GetChildCount() const { return int32_t(m_children.size()); }
    // std::invalid_argument outside the children.
    C3DNode* GetChild(int32_t index) const;
    std::string GetName() const { return m_name; }
    // This node or the first depth-first descendant whose name matches ignoring case; null for none.
    C3DNode* FindByName(const std::string& name);

private:
    std::string m_name;
    std::vector<C3DNode*> m_children;
};

class C3DFrame : public C3DNode {
public:
    explicit C3DFrame(std::string name) : C3DNode(std::move(name)) {}

    // What the frame shows, in the placement the scene processor loaded; nothing here.
    virtual void Draw() {}
    // After each pass, once the frame knows its share of the pass time; nothing here.
    virtual void Update() {}

    // Only visible frames are drawn and timed; the children of an invisible one still are.
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // Set while a mouse drag on the view is under way: slow frames then draw coarser.
    bool IsInteractive() const { return m_interactive; }
    void SetInteractive(bool interactive) { m_interactive = interactive; }
    // The frame's own placement, copied; null removes it.
    void SetTransformation(const C3DTransformation* transformation);
    C3DTransformation* GetTransformation() const { return m_transformation.get(); }
    // The frame turns about the point, which it moves to the origin; the rest of its placement stays.
    void CenterOn(const C3DVector& center);
    // Sets the flag on this frame and on the frames below it, recursively; plain nodes end the walk.
    void SetUpdateFlag(bool flag);
    bool GetUpdateFlag() const { return m_updateFlag; }

    double GetDrawSeconds() const { return m_drawSeconds; }
    void SetDrawSeconds(double seconds) { m_drawSeconds = seconds; }
    // Time a drawing spends on work that is not drawing; the processor keeps it out of the shares.
    double GetExtraSeconds() const { return m_extraSeconds; }
    double GetTimeShare() const { return m_timeShare; }
    void SetTimeShare(double share) { m_timeShare = share; }

protected:
    void SetExtraSeconds(double seconds) { m_extraSeconds = seconds; }

private:
    bool m_visible = true;
    bool m_interactive = false;
    std::unique_ptr<C3DTransformation> m_transformation;
    double m_drawSeconds = 0.0;
    double m_extraSeconds = 0.0;
    double m_timeShare = 0.0;
    bool m_updateFlag = false;
};
