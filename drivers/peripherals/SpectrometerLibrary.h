#pragma once
// The spectrometer library "AS161" of the plug-in folder, bound entry point by entry point. It is
// usable only when the library and every entry point the driver calls are there.

#include "platform/PluginLibrary.h"
#include "platform/plugins/SpectrometerLibraryInterface.h"

#include <memory>
#include <string>
#include <string_view>

class CSpectrometerLibrary {
public:
    // The file of that name in the plug-in folder.
    explicit CSpectrometerLibrary(std::string_view fileName = "AS161.DLL") : m_fileName(fileName) {}

    // False when the library or one of its entry points is missing.
    bool Load();
    void Unload() { m_library.reset(); }
    bool IsLoaded() const { return m_library != nullptr; }

    As161OpenFunction Open = nullptr;
    As161CloseFunction Close = nullptr;
    As161MeasureFunction Measure = nullptr;
    As161GetLambdaFunction GetLambda = nullptr;
    As161GetScopeFunction GetScope = nullptr;
    As161GetIdentFunction GetIdent = nullptr;
    As161PreparePixelsFunction PreparePixels = nullptr;
    As161SetAverageFunction SetAverage = nullptr;
    As161ReadyFunction Ready = nullptr;
    As161SetSaturationModeFunction SetSaturationMode = nullptr;
    As161GetSaturationFunction GetSaturation = nullptr;

private:
    std::string m_fileName;
    std::unique_ptr<platform::PluginLibrary> m_library;
};
