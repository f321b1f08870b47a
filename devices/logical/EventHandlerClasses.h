#pragma once
// One object of every knob-handler class, for the knob dispatcher to attach and register.

#include "devices/logical/EventHandlerBase.h"

#include <memory>
#include <vector>

std::vector<std::unique_ptr<CEventHandlerBase>> CreateEventHandlers();
