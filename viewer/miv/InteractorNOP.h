#pragma once
// The interactor that does nothing, named "NOP": what a pane without anything to edit gets.

#include "automation/core/Interactor.h"

class CInteractorNOP : public CInteractor {
public:
    CInteractorNOP() : CInteractor(L"NOP") {}

    // The one the panes share, made on first use.
    static CInteractorNOP& Shared() {
        static CInteractorNOP shared;
        return shared;
    }
};
