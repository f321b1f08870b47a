/*
 * Keeps the application object's address for GetApp from construction until destruction.
 */
#include "shell/core/MyAppClass.h"

namespace {
CMyAppClass* g_app = nullptr;
}

CMyAppClass::CMyAppClass() {
    g_app = this;
}

CMyAppClass::~CMyAppClass() {
    if (g_app == this)
        g_app = nullptr;
}

CMyAppClass* CMyAppClass::GetApp() {
    return g_app;
}
