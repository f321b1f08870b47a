#pragma once
// The running program's automation objects as another process reaches them by name, and the simulator's
// pattern the scanned samples are checked against.

#include "automation/MirellTypeLib.h"
#include "automation/core/ScannerInterface.h"
#include "platform/com/LocalServer.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel_testing {

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

inline std::string Narrow(const std::wstring& text) {
    return {text.begin(), text.end()};
}

// The simulator's frame as it comes out of the data source at 8 bits: the sum of the coordinates,
// marked by an OR of five times the channel's index; every second frame runs backward.
inline BYTE PatternSample(size_t x, size_t y, size_t width, size_t height, size_t channel, bool forward) {
    if (!forward) {
        const size_t reversed = width * height - (y * width + x) - 1;
        x = reversed % width;
        y = reversed / width;
    }
    return BYTE(((x + y) % 256) | (5 * channel));
}

// An automation object of the running program, released at the end of the scope.
class Object {
public:
    explicit Object(Outcome outcome) : m_value(std::move(outcome.result)) {}
    // Takes over the caller's reference.
    explicit Object(IDispatch* object) {
        m_value.vt = VT_DISPATCH;
        m_value.pdispVal = object;
    }
    IDispatch* get() const { return m_value.vt == VT_DISPATCH ? m_value.pdispVal : nullptr; }
    Object operator[](const std::u16string& property) const { return Object(GetProperty(get(), property)); }

private:
    COleVariant m_value;
};

// The running program's root.
inline Object CreateRoot() {
    IDispatch* root = nullptr;
    CoCreateInstance(CLSID_Mirell, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                     reinterpret_cast<void**>(&root));
    return Object(root);
}

// Closes the active experiment without its save question, so that the program may end without asking.
inline HRESULT CloseActiveExperiment() {
    const Object root = CreateRoot();
    if (root.get() == nullptr)
        return E_FAIL;
    const Object experiment(GetProperty(root.get(), u"ActiveExperiment"));
    if (experiment.get() == nullptr)
        return E_FAIL;
    return CallByName(experiment.get(), u"Close", DISPATCH_METHOD, {}).hr;
}

inline LONG ScanState(IDispatch* scanner) {
    LONG state = -1;
    COleVariant reference;
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = &state;
    CallByName(scanner, u"GetScanState", DISPATCH_METHOD, {reference});
    return state;
}

// The number of images of the running program's active experiment; -1 without one.
inline LONG ImageCount() {
    const Object root = CreateRoot();
    if (root.get() == nullptr)
        return -1;
    const Object images = root[u"ActiveExperiment"][u"Images"];
    return images.get() != nullptr ? GetProperty(images.get(), u"Count").result.lVal : -1;
}

// The frame of a series the running program's active image window shows, counted from 1; -1 without a
// window.
inline LONG ShownFrame() {
    const Object root = CreateRoot();
    const Object window = root.get() != nullptr ? root[u"ActiveImageWindow"] : Object(nullptr);
    return window.get() != nullptr ? GetProperty(window.get(), u"SelectedFrame").result.lVal : -1;
}

// The scan state of the running program's scanner; -1 without the program.
inline LONG ScannerState() {
    const Object root = CreateRoot();
    if (root.get() == nullptr)
        return -1;
    const Object scanner = root[u"Scanner"];
    return scanner.get() != nullptr ? ScanState(scanner.get()) : -1;
}

// What a sanitizer or the C library writes when it finds a fault.
inline bool HasFaultReport(const std::string& errors) {
    for (const char* mark :
         {"Sanitizer", "runtime error:", "pure virtual method called", "malloc_consolidate", "double free"})
        if (errors.find(mark) != std::string::npos)
            return true;
    return false;
}

// A method with one argument and one long out value.
inline LONG Long(IDispatch* object, const std::u16string& member, LONG argument) {
    LONG value = -1;
    COleVariant reference;
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = &value;
    EXPECT_EQ(CallByName(object, member, DISPATCH_METHOD, {COleVariant(argument), reference}).hr, S_OK)
        << std::string(member.begin(), member.end());
    return value;
}

// A method whose last argument is an out value of the type.
template <class T, VARTYPE kType>
inline T Answer(IDispatch* object, const std::u16string& member, std::vector<COleVariant> arguments = {}) {
    T value{};
    COleVariant reference;
    reference.vt = VT_BYREF | kType;
    reference.byref = &value;
    arguments.push_back(reference);
    const Outcome called = CallByName(object, member, DISPATCH_METHOD, arguments);
    EXPECT_EQ(called.hr, S_OK) << std::string(member.begin(), member.end()) << ": "
                               << Narrow(called.description);
    return value;
}
inline double Double(IDispatch* object, const std::u16string& member,
                     std::vector<COleVariant> arguments = {}) {
    return Answer<double, VT_R8>(object, member, std::move(arguments));
}
// One channel's plane of one slice, sample by sample; empty when the image does not have it.
inline std::vector<BYTE> Plane(IDispatch* image, LONG channel, LONG slice) {
    SAFEARRAY* data = nullptr;
    COleVariant reference;
    reference.vt = VT_BYREF | VT_ARRAY | VT_UI1;
    reference.pparray = &data;
    const Outcome read = CallByName(image, u"GetImageData", DISPATCH_METHOD,
                                    {COleVariant(channel), COleVariant(slice), reference});
    EXPECT_EQ(read.hr, S_OK) << Narrow(read.description);
    std::vector<BYTE> samples;
    if (!data)
        return samples;
    void* bytes = nullptr;
    if (SafeArrayAccessData(data, &bytes) == S_OK) {
        const auto* first = static_cast<const BYTE*>(bytes);
        samples.assign(first, first + data->rgsabound[0].cElements *
                                          (data->cDims > 1 ? data->rgsabound[1].cElements : 1));
        SafeArrayUnaccessData(data);
    }
    SafeArrayDestroy(data);
    return samples;
}

// The samples of a plane that differ from the simulator's frame in that direction.
inline size_t PatternMismatches(const std::vector<BYTE>& samples, size_t width, size_t height, size_t channel,
                                bool forward) {
    if (samples.size() != width * height)
        return width * height;
    size_t mismatches = 0;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            mismatches += samples[y * width + x] != PatternSample(x, y, width, height, channel, forward);
    return mismatches;
}

} // namespace quorvel_testing
