#pragma once
// The progress tree of long operations. The root stands for the whole job (weight 1); each stage
// reserves a fraction of its node for a sub-stage and reports into the child it gets, in absolute
// amounts, so that a sub-stage need not know how deep it sits. Nodes that own a display show their
// fraction on one of the displays registered with the tree's creator.

#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <deque>
#include <memory>

// A display of one node: a progress bar with a status text, implemented by the program's windows.
// SetFraction and SetText are called on the thread that runs the job.
class CIToolCtrl_ProgressCtrlRef : public CLValidObject<0> {
public:
    // fraction from 0 to 1; the answer is handed back to the reporting job.
    virtual LONG SetFraction(double fraction) = 0;
    virtual void SetText(const CString& text) = 0;

    // A display serves one node at a time.
    void SetInUse(bool inUse);
    bool IsInUse() const { return IsValid(this) && m_inUse; }

protected:
    virtual void OnInUseChanged() {}

private:
    bool m_inUse = false;
};

class CIToolCtrl_ProgressCreater;

class CIToolCtrl_Progress : public CLValidObject<0> {
public:
    CIToolCtrl_Progress(CIToolCtrl_ProgressCreater* creator, CIToolCtrl_Progress* parent, double weight,
                        bool ownsDisplay);
    // Resets the node (deleting its child), frees its display and clears the validity mark, so that
    // stale pointers fail the validity test.
    ~CIToolCtrl_Progress() override;
    CIToolCtrl_Progress(const CIToolCtrl_Progress&) = delete;
    CIToolCtrl_Progress& operator=(const CIToolCtrl_Progress&) = delete;

    // Adds an absolute amount here and, as far as this node's weight was still open, in every
    // ancestor; returns the display's answer.
    LONG AddProgress(double amount);
    // A fraction of this node's weight.
    LONG AddFraction(double fraction) { return AddProgress(fraction * m_weight); }
    LONG Complete() { return AddProgress(m_weight); }

    // Reserves the fraction (0 to 1, cut to what is left) of this node for the next sub-stage and
    // returns its node, which this node owns; the previous sub-stage's node is deleted. Null for a
    // fraction outside 0 to 1.
    CIToolCtrl_Progress* CreateSubProgress(double fraction, bool ownsDisplay);
    // Shows the text on the display of the nearest node, from this one up, that owns a display.
    void ForwardToDisplay(const CString& text);

    // 1 for a weight of 0 and once done is above the weight, else done / weight.
    double GetFraction() const;
    // The display's answer to the current fraction; 1 without a display, 0 for an invalid one.
    LONG Report();
    // Deletes the child, sets done and reserved to 0 and reports.
    virtual LONG Reset();

    // Makes the node the current child, deleting the previous one.
    void SetChild(std::unique_ptr<CIToolCtrl_Progress> child);
    bool ReleaseChild();
    // Frees the previous display and takes the new one into use.
    void SetDisplay(CIToolCtrl_ProgressCtrlRef* display);

    double GetWeight() const { return m_weight; }
    double GetDone() const { return m_done; }
    double GetReserved() const { return m_reserved; }
    CIToolCtrl_Progress* GetParent() const { return m_parent; }
    CIToolCtrl_Progress* GetChild() const { return m_child.get(); }
    CIToolCtrl_ProgressCtrlRef* GetDisplay() const { return m_display; }
    bool OwnsDisplay() const { return m_ownsDisplay; }

private:
    std::unique_ptr<CIToolCtrl_Progress> m_child;
    CIToolCtrl_Progress* m_parent;
    CIToolCtrl_ProgressCreater* m_creator;
    double m_weight;
    double m_done = 0;
    double m_reserved = 0;
    bool m_ownsDisplay;
    CIToolCtrl_ProgressCtrlRef* m_display = nullptr;
};

// Creates and owns the tree and hands out the registered displays, which it does not own.
class CIToolCtrl_ProgressCreater {
public:
    CIToolCtrl_ProgressCreater() = default;
    // Deletes the tree, then frees every registered display.
    virtual ~CIToolCtrl_ProgressCreater();
    CIToolCtrl_ProgressCreater(const CIToolCtrl_ProgressCreater&) = delete;
    CIToolCtrl_ProgressCreater& operator=(const CIToolCtrl_ProgressCreater&) = delete;

    // Created on first use (weight 1, owning the first free display).
    CIToolCtrl_Progress* GetRootProgress();
    // Null without a parent; with ownsDisplay the node takes the first free display.
    std::unique_ptr<CIToolCtrl_Progress> CreateProgress(CIToolCtrl_Progress* parent, double weight,
                                                        bool ownsDisplay);
    void AddDisplay(CIToolCtrl_ProgressCtrlRef* display);

private:
    CIToolCtrl_ProgressCtrlRef* FreeDisplay() const;

    std::unique_ptr<CIToolCtrl_Progress> m_root;
    std::deque<CIToolCtrl_ProgressCtrlRef*> m_displays;
};
