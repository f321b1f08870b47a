/*
 * Keeps a table from view kind to a function that creates the view, and looks kinds up in it. Each
 * built-in entry allocates its view and binds it to the application's ids before returning it.
 * Register and Make work on the same table, so a registration changes what later calls of Make
 * return.
 */
#include "Applications/quantification/gui/App_QuantViewMakers.h"

#include "Applications/quantification/gui/App_QuantView_Graph.h"
#include "Applications/quantification/gui/App_QuantView_Report.h"
#include "Applications/quantification/gui/App_QuantView_Table.h"
#include "Applications/quantification/gui/App_QuantView_Viewer.h"

#include <map>

namespace {

std::map<int, CApp_QuantViewMakers::Maker>& Makers() {
    // Built on first use, so that a Register call made during another file's static initialization
    // already finds the built-in entries and can replace them.
    static std::map<int, CApp_QuantViewMakers::Maker> makers{
        {CApp_QuantView::eViewer,
         [](const SApp_QuantParamIDs& ids, uint8_t flag) -> CApp_QuantView* {
             // Any nonzero flag counts as set, so 2 acts like 1; the other built-in makers ignore
             // it.
             auto* view = new CApp_QuantView_Viewer(flag != 0, true);
             view->BindToApplication(ids);
             return view;
         }},
        {CApp_QuantView::eGraph, [](const SApp_QuantParamIDs& ids, uint8_t) -> CApp_QuantView* {
             auto* view = new CApp_QuantView_Graph(true, true);
             view->BindToApplication(ids);
             return view;
         }},
        {CApp_QuantView::eTable, [](const SApp_QuantParamIDs& ids, uint8_t) -> CApp_QuantView* {
             auto* view = new CApp_QuantView_Table;
             view->BindToApplication(ids);
             return view;
         }},
        {CApp_QuantView::eReport, [](const SApp_QuantParamIDs& ids, uint8_t) -> CApp_QuantView* {
             auto* view = new CApp_QuantView_Report;
             view->BindToApplication(ids);
             return view;
         }}};
    return makers;
}

} // namespace

void CApp_QuantViewMakers::Register(int viewKind, Maker maker) {
    // An empty std::function would throw when called, so it is never stored; erasing the kind
    // makes Make return null instead.
    if (maker)
        Makers()[viewKind] = std::move(maker);
    else
        Makers().erase(viewKind);
}

CApp_QuantView* CApp_QuantViewMakers::Make(int viewKind, const SApp_QuantParamIDs& ids, uint8_t viewerFlag) {
    // Looked up with find, because operator[] would insert an empty maker for an unknown kind.
    const auto found = Makers().find(viewKind);
    return found == Makers().end() ? nullptr : found->second(ids, viewerFlag);
}
