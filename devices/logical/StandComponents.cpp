/*
 * Registers the five component classes with MFC, so that archives can create them by name.
 */
#include "devices/logical/StandComponents.h"

IMPLEMENT_SERIAL(CCondenserTurret, CLogicalDevice, 0)
IMPLEMENT_SERIAL(CDICTurret, CLogicalDevice, 0)
IMPLEMENT_SERIAL(CTube, CLogicalDevice, 0)
IMPLEMENT_SERIAL(CTubeOptic, CLogicalDevice, 0)
IMPLEMENT_SERIAL(CFluorescenceModule, CLogicalDevice, 0)
