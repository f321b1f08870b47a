#include "workspace/hardware/tests/HardwareTreeFixture.h"
