#pragma once
// The command that gives a 3-D view its final transformation after a drag, so that the change is
// logged and recorded; it has no macro line of its own.

#include "commands/core/Command.h"
#include "render3d/core/Transformation3D.h"

class CCmdSet3DTransformation : public CCommand {
public:
    // The view's transformation, which the command overwrites; the view outlives the command.
    CCmdSet3DTransformation(C3DTransformation* view, const C3DTransformation& transformation);
    CCommand* Clone() override { return new CCmdSet3DTransformation(m_view, m_transformation); }
    void Execute(bool mode) override;

    const C3DTransformation& GetTransformation() const { return m_transformation; }

private:
    C3DTransformation* m_view;
    C3DTransformation m_transformation;
};
