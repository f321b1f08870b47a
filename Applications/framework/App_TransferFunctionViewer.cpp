/*
 * Connects the curve view to the change manager's subject. SetParameterIds registers the ids to
 * observe, Start switches the observer on, and FinishCurves colours and repaints the curves once
 * they are set.
 */
#include "Applications/framework/App_TransferFunctionViewer.h"

#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDMultiDimImage.h"

#include <algorithm>

CApp_TransferFunctionViewer::CApp_TransferFunctionViewer(QWidget* parent) : CTransferFunctionViewer(parent) {}

void CApp_TransferFunctionViewer::SetParameterIds(uint32_t curveId, uint32_t colourListId, uint32_t thirdId) {
    m_curveId = curveId;
    m_colourListId = colourListId;
    m_thirdId = thirdId;
    for (uint32_t id : {curveId, colourListId, thirdId})
        if (id != 0)
            AddObservedID(id);
}

CLSubject* CApp_TransferFunctionViewer::Subject() const {
    CLChangeManager* manager = GetChangeManager();
    return CLChangeManager::IsValid(manager) ? manager->GetSubject() : nullptr;
}

void CApp_TransferFunctionViewer::ApplyCurveColours() {
    CLSubject* subject = Subject();
    CLSubject colours(true);
    if (m_colourListId == 0 || !subject || !subject->GetValue(m_colourListId, colours))
        return;
    // The shorter of the two lists sets the limit: with 3 colours and 5 curves, curves 0 to 2 are
    // coloured and curves 3 and 4 keep theirs.
    const int count = std::min(colours.GetParamCount(), int(GetCurveCount()));
    for (int i = 0; i < count; ++i) {
        uint32_t colour = 0;
        if (const CLParam* param = colours.GetParam(i); !param || !param->GetValue(colour))
            colour = 0;
        GetCurves().SetColor(i, COLORREF(colour));
    }
}

void CApp_TransferFunctionViewer::Start() {
    SetActive(true);
    UpdateWithoutIds();
}

void CApp_TransferFunctionViewer::FinishCurves() {
    ApplyCurveColours();
    // Comes after the colouring, since repaint draws at once and would otherwise show the old
    // colours.
    repaint();
}
