/*
 * Each check runs a fixed sequence on one shared subject: attach the sub-validators on the first
 * pass, publish the active image and its axis codes, call the derived class's Evaluate, then
 * validate the table. The quantification and the table are linked by the quantificationDescription
 * id that both receive. Check does not call Quantify itself, so a derived class has to run it by
 * the end of Evaluate if the table is to see the profiles of that same pass.
 */
#include "Applications/analysers/App_Validator_SimpleGraphAnalyser.h"

#include "Applications/analysers/App_AnalysedImage.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "viewer/appviewer/App_SubValidator_TabelCreate.h"

namespace {

// The code of the image's dimension ("x", "y", "z", ...); empty without one.
CString DimensionCode(const CNDMultiDimImage* image, int32_t index) {
    CNDDimensionSingle dimension;
    // With fewer than two dimensions the code is empty even for index 0, so a one-dimensional
    // image leaves both axis strings empty.
    if (!image || CImageAnalyser(const_cast<CNDMultiDimImage*>(image)).GetDimensionCount() < 2 ||
        !image->GetDimension(index, dimension))
        return CString();
    return dimension.GetDegreeOfFreedom().GetCode();
}

} // namespace

CApp_Validator_SimpleGraphAnalyser::CApp_Validator_SimpleGraphAnalyser(const SParamIds& ids)
    : m_ids(ids), m_quantification(std::make_unique<CApp_SubValidator_QuantOneSingleImage>()),
      m_table(std::make_unique<CApp_SubValidator_TabelCreate>()) {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_imageHandle = images->RegisterImage(L"CApp_Validator_SimpleGraphAnalyser");
    m_quantification->SetParamIds(ids.viewerTempImageDescription, ids.roiSetDesc, ids.viewerCoorPosition,
                                  ids.quantificationDescription, 0);
    m_table->SetParameterIds(ids.quantificationDescription, ids.statistic, ids.viewerChannels);
}

CApp_Validator_SimpleGraphAnalyser::~CApp_Validator_SimpleGraphAnalyser() {
    // The table goes before the quantification whose description it is given, and the image handle
    // is removed last, when neither sub-validator is left.
    m_table.reset();
    m_quantification.reset();
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->RemoveImage(m_imageHandle);
}

CApp_Quantification* CApp_Validator_SimpleGraphAnalyser::GetQuantification() const {
    return m_quantification->GetQuantification();
}

void CApp_Validator_SimpleGraphAnalyser::Initialize(CLSubject& subject) {
    m_quantification->Attach(&subject);
    m_quantification->AddCalculationDescription(GetCalculationDescription());
    m_table->Attach(&subject);
}

void CApp_Validator_SimpleGraphAnalyser::Quantify() {
    m_quantification->Validate();
}

void CApp_Validator_SimpleGraphAnalyser::Check() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    // The missing subject marks the first check. Attaching waits until now because
    // GetCalculationDescription is pure virtual and cannot be called from the base constructor.
    if (!m_quantification->GetSubject())
        Initialize(*subject);
    // Goes to Publish along with the image and the handle; it stays 0 if GetValue leaves it alone.
    int32_t frameEnd = 0;
    subject->GetValue(m_ids.frameEndCount, frameEnd);
    CNDMultiDimImage* image = AnalysedImage::Active();
    subject->SetValue(m_ids.viewerTempImageDescription,
                      AnalysedImage::Publish(image, m_imageHandle, frameEnd));
    subject->SetValue(m_ids.xDimString, DimensionCode(image, 0));
    subject->SetValue(m_ids.yDimString, DimensionCode(image, 1));
    Evaluate(*subject);
    m_table->Validate();
}
