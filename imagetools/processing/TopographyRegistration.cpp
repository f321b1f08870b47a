// The topography tool is made by class name in the program. Its registration sits apart from the tool,
// in the library the program links whole, so that tests of the tool's callers register their own tool
// under the name.
#include "imagetools/processing/core/TopographyTools.h"

namespace {

CObject* CreateTopographyTool() {
    return new CNDILToolCPTopo;
}

const CRuntimeClass kTopographyClass = {CNDILToolCPTopo::kClassName, int32_t(sizeof(CNDILToolCPTopo)),
                                        kNoArchiveSchema, &CreateTopographyTool, RUNTIME_CLASS(CNDILToolCP)};
const CRuntimeClassRegistration kTopographyRegistration(kTopographyClass);

} // namespace
