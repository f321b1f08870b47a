#pragma once
// The fixture of the descriptors' tests: images in the real store, named in the open experiments, and
// a check or run of a descriptor with parameters set by name.

#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"
#include "platform/classlib/RuntimeClass.h"

#include <functional>
#include <utility>

namespace descriptor_testing {

using Messages = std::vector<std::pair<CString, CString>>;

inline Messages ToPairs(const CImageToolMessageList& list) {
    Messages pairs;
    for (const SImageToolMessage& message : list)
        pairs.emplace_back(message.label, message.text);
    return pairs;
}

class DescriptorTest : public tool_testing::StoreTest {
protected:
    void TearDown() override {
        m_images.clear();
        tool_testing::StoreTest::TearDown();
    }

    // A stored 8-bit image of the axes under the name; samples from the function of their index.
    CNDMultiDimImage& AddImage(
        const CString& name, const std::vector<TestAxis>& axes,
        const std::function<uint8_t(size_t)>& samples = [](size_t) { return 0; }, int32_t bytes = 1,
        int32_t bits = 8) {
        m_images.push_back(StoredImage(axes, bytes, bits));
        if (bytes == 1)
            WriteSamples<uint8_t>(*m_images.back(), samples);
        experiments.images[name] = m_images.back().get();
        return *m_images.back();
    }

    // Sets each named value into the tool's parameter set.
    template <typename... Values> static void Set(CImageToolOperation& tool, Values&&... values) {
        CImageToolOperationParameter parameters = tool.GetParameterSet();
        (SetOne(parameters, values.first, values.second), ...);
        ASSERT_TRUE(tool.SetParameters(parameters));
    }
    template <typename T>
    static void SetOne(CImageToolOperationParameter& parameters, const wchar_t* name, const T& value) {
        EXPECT_TRUE(parameters.SetValueByName(name, value)) << CString(name).ToUtf8();
    }

    // The check's answer and its errors.
    std::pair<bool, Messages> Check(CImageToolOperation& tool) {
        CImageToolResult result;
        const bool valid = tool.CheckParameters(experiments, result);
        CImageToolMessageList errors;
        tool.GetErrors(errors);
        return {valid, ToPairs(errors)};
    }
    // Checks and runs; the result's image, null when either failed.
    CNDMultiDimImage* CheckAndRun(CImageToolOperation& tool, CImageToolResult& result) {
        if (!tool.CheckParameters(experiments, result) || !tool.Run(result))
            return nullptr;
        return result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    }

    tool_testing::CNamedImages experiments;

private:
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
};

// Stands in for the tool registered under the recorder's class name while it lives. The recorder keeps
// what it was handed in its static record, which the registration clears.
template <class Recorder> class CRecorderRegistration {
public:
    CRecorderRegistration()
        : m_class{Recorder::kClassName, int32_t(sizeof(Recorder)), kNoArchiveSchema, &Create, nullptr},
          m_replacement(m_class) {
        Recorder::s_record = {};
    }

private:
    static CObject* Create() { return new Recorder; }

    CRuntimeClass m_class;
    CRuntimeClassReplacement m_replacement;
};

// A run of a recording tool: one target of the first source's description, so that the descriptor has
// a result to take.
inline bool RecordedRun(CNDILToolCP& tool) {
    std::unique_ptr<CNDMultiDimImage> target = tool.CreateTargetImage(8, CNDILToolCP::kGreyKind);
    if (!target)
        return false;
    tool.GetTarget()->Add(target.release());
    return true;
}

} // namespace descriptor_testing
