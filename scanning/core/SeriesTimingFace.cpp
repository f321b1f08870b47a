/*
 * Answers and replaces the engine's timing face, held as one atomic pointer without ownership.
 */
#include "scanning/core/SeriesTimingFace.h"

#include "scanning/core/RegisteredFace.h"

CSeriesTimingFace* CSeriesTimingFace::GetInstance() {
    return CRegisteredFace<CSeriesTimingFace>::Get();
}

void CSeriesTimingFace::Register(CSeriesTimingFace* engine) {
    CRegisteredFace<CSeriesTimingFace>::Set(engine);
}
