#pragma once
// The makers of the quantification views by view kind (100 viewer, 101 graphs, 102 statistics, 103
// report), so that an application asks for the views it shows without naming their classes. The
// viewer and graph views are known here; a further view registers its own maker at start-up. A maker builds the view bound to the application's ids; the
// viewer also takes the application's ROI decorator flag.

#include "Applications/core/QuantSettings.h"

#include <cstdint>
#include <functional>

class CApp_QuantView;

class CApp_QuantViewMakers {
public:
    using Maker = std::function<CApp_QuantView*(const SApp_QuantParamIDs& ids, uint8_t viewerFlag)>;

    // An empty maker removes the kind's.
    static void Register(int viewKind, Maker maker);
    // The new view, owned by the caller; null for a kind without a maker.
    static CApp_QuantView* Make(int viewKind, const SApp_QuantParamIDs& ids, uint8_t viewerFlag);
};
