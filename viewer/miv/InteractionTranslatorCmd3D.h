#pragma once
// Binds the 3-D interactor to the image window: a drag turns the view in the display state at once,
// and the transformation that ends it goes through the command logic, which logs and records it.

#include "render3d/core/InteractionTranslator.h"

class CMIVInteractionModel;

class CInteractionTranslatorCmd3D : public C3DInteractionTranslator {
public:
    // Not owned; set by the owner before use.
    void SetModel(CMIVInteractionModel* model) { m_model = model; }
    CMIVInteractionModel* GetModel() const { return m_model; }

    // Also the display state's flag of an interaction under way.
    void SetInteractionActive(bool active) override;
    C3DTransformation* GetTransformation() override;
    // During a drag straight into the display state; else as a command. Without a command logic the
    // state takes it directly, so that no turn is lost.
    void SetTransformation(const C3DTransformation& transformation) override;
    // The display state's navigation mode 0, 1, 2 as the interactor's pan, rotate and zoom.
    int32_t GetNavigationMode() override;
    void Refresh() override;

private:
    CMIVInteractionModel* m_model = nullptr;
};
