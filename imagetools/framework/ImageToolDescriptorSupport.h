#pragma once
// What the image-tool operations share when they run a processing tool: their registration by class
// name, the tools of other libraries made by class name, and the one-image source collection.

#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <string_view>

// Enters an operation without construction arguments into the operation registry under its class name.
template <class Tool> struct TImageToolRegistration {
    explicit TImageToolRegistration(const wchar_t* className) {
        CImageToolOperationRegistry::Register(
            className, [](const SImageToolContext&) { return std::make_unique<Tool>(); });
    }
};

// The error of a run whose processing tool the program lacks.
inline constexpr const wchar_t* kProcessingLabel = L"Image Processing";
inline constexpr const wchar_t* kToolNotAvailable = L"Tool not available";

// The processing tool registered under the class name, as its class; null when none is.
template <class Tool> std::unique_ptr<Tool> CreateToolByClassName(std::string_view className) {
    std::unique_ptr<CNDILToolCP> made = CNDILToolCP::Create(className);
    std::unique_ptr<Tool> tool(dynamic_cast<Tool*>(made.get()));
    if (tool)
        made.release();
    return tool;
}

// The image alone in a collection that the tool takes as its source, for the lifetime of this object.
class CSingleSource {
public:
    CSingleSource(CNDILToolCP& tool, CNDMultiDimImage* image) {
        m_images.Add(image);
        tool.SetSource(&m_images);
    }

private:
    CNDImageCollection m_images;
};
