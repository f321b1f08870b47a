#pragma once
// Whether the pinhole may be set in Airy units, as the commands ask it: the optics side installs the
// test while its pinhole is up; without it nothing may be set.

#include <functional>

using AiryDiscHook = std::function<bool()>;
// Returns the previous test.
AiryDiscHook SetAiryDiscHook(AiryDiscHook hook);
bool CanSetAiryDisc();
