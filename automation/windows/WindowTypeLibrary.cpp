#include "automation/windows/WindowTypeLibrary.h"

#include "automation/windows/ROIInterfaces.h"

std::span<const platform::com::InterfaceInfo* const> WindowLibraryInterfaces() {
    static const platform::com::InterfaceInfo* const interfaces[] = {&kROISetsInterface, &kROISetInterface,
                                                                     &kROIsInterface, &kROIInterface};
    return interfaces;
}

std::span<const platform::com::EnumInfo* const> WindowLibraryEnums() {
    static const platform::com::EnumInfo* const enums[] = {&kROITypeEnum, &kROISetEnum};
    return enums;
}
