#pragma once
// The documents' tests: the application object with its experiments, the real store service (the
// client logs on as the program does), the TIFF plug-in as the machine's "tif" adapter, and images
// made in the store.

#include "automation/ModelApplication.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "store/client/testing/RealVessamoService.h"

#include <cstdint>
#include <functional>
#include <vector>

class CModelExperiment;
class CModelExperiments;

namespace documents_testing {

struct SDimension {
    uint32_t kind;
    uint32_t size;
};

// The samples of an image by their index, as bytes of the sample memory.
using SampleFill = std::function<BYTE(uint64_t byteIndex)>;

class DocumentsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    DocumentsTest() : RealVessamoServiceTest(u"Quorvel") {}

    void SetUp() override;
    void TearDown() override;

    static CModelApplication& Root() { return *CModelApplication::GetInstance(); }
    static CModelExperiments& Experiments();
    static IDispatch* RootDispatch() { return Root().GetInterface(); }
    // The experiments collection as clients see it.
    static CComPtr<IDispatch> ExperimentsDispatch();
    // A new, empty experiment of the collection (through Add).
    static CModelExperiment& AddExperiment();

public:
    // A new image in the store, not yet in an experiment; the test keeps it until it is handed over.
    static std::unique_ptr<CNDMultiDimImage> MakeImage(const wchar_t* name,
                                                       const std::vector<SDimension>& dimensions,
                                                       int32_t bytesPerSample, const SampleFill& fill);
    // Adds a new 8-bit image of that name to the experiment.
    static CNDMultiDimImage& AddImage(CModelExperiment& experiment, const wchar_t* name,
                                      const std::vector<SDimension>& dimensions, int32_t bytesPerSample = 1,
                                      const SampleFill& fill = {});
    static std::vector<BYTE> Samples(const CNDMultiDimImage& image);
};

// A reference to the variable, as a macro passes a variable for an out-value.
COleVariant ReferenceTo(COleVariant& variable);

// The dispatch interface of a model.
CComPtr<IDispatch> DispatchOf(CModel* model);

} // namespace documents_testing
