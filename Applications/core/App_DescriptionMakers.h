#pragma once
// The makers of application descriptions by the class name of their application: the tree of
// operations lives below the applications, so each application's target registers its maker at
// start-up, before the main frame builds the tree. A class without a maker gets a placeholder of its
// kind that creates nothing.

#include "Applications/core/App_Application.h"

#include <functional>
#include <memory>

// What a leaf of the tree asks for: its class, its key and path, and the kind and tool operation the
// placeholder answers with (0 for descriptions that are no image tool).
struct SDescriptionRequest {
    CString className;
    CString treeId;
    CString path;
    int kind = SApplicationDescription::kApplication;
    int operationId = 0;
};

// Derives the description's settings from the leaf's tree id and path.
using DescriptionMaker =
    std::function<std::unique_ptr<SApplicationDescription>(const CString& treeId, const CString& path)>;

class CApp_DescriptionMakers {
public:
    // An empty maker removes the class's maker.
    static void Register(const CString& className, DescriptionMaker maker);
    // The registered maker's description, or the placeholder when there is none or it makes none.
    static std::unique_ptr<SApplicationDescription> Make(const SDescriptionRequest& request);
};
