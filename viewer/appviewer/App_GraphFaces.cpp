/*
 * Keeps the registered makers of the chart and the scaling dialog, so that callers create either
 * one through its interface alone.
 */
#include "viewer/appviewer/App_GraphFaces.h"

#include <utility>

namespace {

CApp_GraphChart::Creator& ChartCreator() {
    // Built on first use, so registering a maker works even from another file's static
    // initialisation, whatever the order.
    static CApp_GraphChart::Creator creator;
    return creator;
}

CApp_GraphScalingDialog::Creator& DialogCreator() {
    static CApp_GraphScalingDialog::Creator creator;
    return creator;
}

} // namespace

CApp_GraphChart::Creator CApp_GraphChart::SetCreator(Creator creator) {
    return std::exchange(ChartCreator(), std::move(creator));
}

std::unique_ptr<CApp_GraphChart> CApp_GraphChart::Create(int argument) {
    return ChartCreator() ? ChartCreator()(argument) : nullptr;
}

CApp_GraphScalingDialog::Creator CApp_GraphScalingDialog::SetCreator(Creator creator) {
    return std::exchange(DialogCreator(), std::move(creator));
}

std::unique_ptr<CApp_GraphScalingDialog> CApp_GraphScalingDialog::Create() {
    return DialogCreator() ? DialogCreator()() : nullptr;
}
