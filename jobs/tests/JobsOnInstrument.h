#pragma once
// A job list over the simulated instrument, with the scan engine up and the test's experiment as the
// active one; the job messages are logged.

#include "automation/core/ApplicationFace.h"
#include "jobs/ModelJobs.h"
#include "jobs/tests/JobTestSupport.h"
#include "scanning/engine/ScanND.h"
#include "scanning/testing/SimulatedInstrument.h"

class JobsOnInstrumentTest : public SimulatedInstrumentTest, public CMirellApplicationFace {
protected:
    JobsOnInstrumentTest() : SimulatedInstrumentTest(u"jobs_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        Initialize();
        CScanND::GetInstance()->Initialize();
        CMirellApplicationFace::Set(this);
        RecordJobMessages(log);
        jobs = CreateJobList();
    }
    void TearDown() override {
        DeleteJobList(jobs);
        CMirellApplicationFace::Set(nullptr);
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CMirellExperiment* GetActiveExperiment() override { return experiment.get(); }
    void UpdateGUI() override {}

    std::unique_ptr<CTestExperiment> experiment = std::make_unique<CTestExperiment>();
    CMessageLog log;
    CModelJobs* jobs = nullptr;
};
