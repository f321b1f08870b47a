#include "Applications/quantification/App_QuantiCalculation_PSF_Analyser.h"

void CApp_QuantiCalculation_PSF_Analyser::SetAnalysisParameters(bool analysisFlag, double level,
                                                                int32_t count) {
    ChangeParameter(m_bAnalysisFlag, analysisFlag);
    ChangeParameter(m_dLevel, level);
    ChangeParameter(m_nCount, count);
}
