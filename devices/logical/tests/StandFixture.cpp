/*
 * Turns the results of device calls into plain texts and lists that the stand tests can compare
 * with literals.
 */
#include "devices/logical/tests/StandFixture.h"

#include "devices/framework/PropertyChoices.h"

#include <fmt/format.h>

std::string StandFixture::Code(DWORD code) {
    return fmt::format("0x{:08X}", code);
}

std::string StandFixture::Outcome(const std::function<std::string()>& call) {
    std::string result;
    // The result is assigned only if the call returns, so a thrown error is reported by its code
    // alone.
    if (const auto error = ErrorOf([&] { result = call(); }))
        return Code(error->code);
    return result;
}

std::vector<LONG> StandFixture::ChoiceHandles(CLogicalDevice& device) {
    VARIANT variant;
    device.GetPhysicalDeviceChoices(&variant);
    CPropertyChoices choices;
    choices.SetFromVariant(variant);
    std::vector<LONG> handles;
    for (LONG index = 0; index < choices.GetSize(); ++index)
        handles.push_back(choices.GetAt(index).GetValue());
    return handles;
}

std::vector<std::string> StandFixture::TakeCalls(std::initializer_list<CTestDriverBase*> drivers) {
    std::vector<std::string> calls;
    // Goes driver by driver in the order given, emptying each list once copied, so a second call
    // in a row returns nothing.
    for (CTestDriverBase* driver : drivers) {
        calls.insert(calls.end(), driver->m_calls.begin(), driver->m_calls.end());
        driver->m_calls.clear();
    }
    return calls;
}
