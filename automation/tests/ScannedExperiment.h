#pragma once
// An experiment document, as the experiment models are, that keeps the images scanned into it.

#include "automation/core/Model.h"
#include "jobs/tests/JobTestSupport.h"

class CScannedExperiment : public CModel, public CTestExperiment {};
