#pragma once
// The command that gives a 3-D view its transformation, so that the change is logged and recorded; it
// has no macro line of its own. Made for a view, it overwrites that view's transformation (the 3-D
// translator's drag); made without one, the active image window takes the transformation and refreshes.

#include "commands/core/Command.h"
#include "render3d/core/Transformation3D.h"

class CCmdSet3DTransformation : public CCommand {
public:
    explicit CCmdSet3DTransformation(const C3DTransformation& transformation)
        : CCmdSet3DTransformation(nullptr, transformation) {}
    // The view's transformation, which the command overwrites; the view outlives the command.
    CCmdSet3DTransformation(C3DTransformation* view, const C3DTransformation& transformation);
    CCommand* Clone() override { return new CCmdSet3DTransformation(m_view, m_transformation); }
    // Only the one who made it runs it: no button offers it.
    bool CanExecute(const NMHDR*) override { return false; }
    void Execute(bool mode) override;

    const C3DTransformation& GetTransformation() const { return m_transformation; }

private:
    C3DTransformation* m_view;
    C3DTransformation m_transformation;
};
