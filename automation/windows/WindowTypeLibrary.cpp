/*
 * Gathers the interface and enumeration descriptions that the image window sources define into two
 * lists for the type library.
 */
#include "automation/windows/WindowTypeLibrary.h"

#include "automation/windows/ImageWindowInterface.h"
#include "automation/windows/QuantificationInterface.h"
#include "automation/windows/ROIInterfaces.h"

#include <vector>

std::span<const platform::com::InterfaceInfo* const> WindowLibraryInterfaces() {
    static const platform::com::InterfaceInfo* const interfaces[] = {
        &kImageWindowInterface, &kROISetsInterface, &kROISetInterface,
        &kROIsInterface,        &kROIInterface,     &kQuantificationInterface};
    return interfaces;
}

std::span<const platform::com::EnumInfo* const> WindowLibraryEnums() {
    // Built on the first call, since the image window's enumerations come from a function and
    // their number is not fixed here. The vector is const and static, so the returned span stays
    // valid.
    static const std::vector<const platform::com::EnumInfo*> enums = [] {
        std::vector<const platform::com::EnumInfo*> all = {&kROITypeEnum, &kROISetEnum, &kPaneEnum};
        const auto window = ImageWindowEnums();
        all.insert(all.end(), window.begin(), window.end());
        return all;
    }();
    return enums;
}
