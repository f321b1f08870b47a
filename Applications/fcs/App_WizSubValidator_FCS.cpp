/*
 * Gives the FCS steps their common ground: it walks from the application to the image on show,
 * boils an image down to x and y sizes and axis order, and shows model errors in a message box.
 * Each link of that walk may be null, and the answer is then null. The constructor looks up the
 * scanner once, so the steps test that pointer before use.
 */
#include "Applications/fcs/App_WizSubValidator_FCS.h"

#include "automation/ModelApplication.h"
#include "automation/core/ModelImageViewerFace.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "workspace/core/MessageBox.h"

SFcsImageGeometry SFcsImageGeometry::Of(const CNDMultiDimImage* image) {
    SFcsImageGeometry geometry;
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    // Without a description or dimensions, `valid` stays false and both sizes stay 0, which tells
    // callers to use sizes of their own.
    if (!description || description->GetDimensionCount() < 1)
        return geometry;
    geometry.valid = true;
    geometry.code = description->GetDimensionCodeText();
    for (int32_t i = 0; i < description->GetDimensionCount(); ++i) {
        const CNDDimensionSingle* dimension = description->GetDimension(i);
        const uint32_t kind = dimension->GetDegreeOfFreedom().GetKind();
        if (kind == NDKind::X)
            geometry.sizeX = dimension->GetSize();
        else if (kind == NDKind::Y)
            geometry.sizeY = dimension->GetSize();
        // Sizes are taken at whatever place x and y stand, the flags only from the first two:
        // dimensions x, z, y give both sizes, firstIsX true and secondIsY false.
        if (i == 0)
            geometry.firstIsX = kind == NDKind::X;
        if (i == 1)
            geometry.secondIsY = kind == NDKind::Y;
    }
    return geometry;
}

CApp_WizSubValidator_FCS::CApp_WizSubValidator_FCS(uint32_t uiId, const SFcsParamIds& ids,
                                                   const SWizardCommonIds& common,
                                                   CApp_PersistentInformation_FCS* persistent)
    : CApp_WizSubValidator(uiId), m_ids(ids), m_common(common), m_persistent(persistent),
      m_scanner(CModelApplication::GetInstance() ? CModelApplication::GetInstance()->GetScanner() : nullptr) {
}

CNDMultiDimImage* CApp_WizSubValidator_FCS::GetActiveImage() {
    CModelApplication* application = CModelApplication::GetInstance();
    CModelImageViewerFace* viewer = application ? application->GetImageViewer() : nullptr;
    CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
    return image ? image->AsMultiDimImage() : nullptr;
}

void CApp_WizSubValidator_FCS::ShowError(const CLErrorPtr& error) {
    // Filed in the general message list when it was raised.
    ShowMessageBox(error->GetText().Str(), nullptr, 0x301);
}
