/*
 * Loads the spectrometer library and binds its entry points by their ordinal names, as a whole or
 * not at all.
 */
#include "drivers/peripherals/SpectrometerLibrary.h"

bool CSpectrometerLibrary::Load() {
    platform::PluginLoadError error;
    m_library = platform::PluginLibrary::LoadByName(m_fileName, error);
    // The chain stops at the first entry point that cannot be bound, and a library that did not
    // load is never asked.
    const bool bound = m_library && m_library->Bind("Ordinal1", Open) && m_library->Bind("Ordinal2", Close) &&
                       m_library->Bind("Ordinal3", Measure) && m_library->Bind("Ordinal4", GetLambda) &&
                       m_library->Bind("Ordinal5", GetScope) && m_library->Bind("Ordinal12", GetIdent) &&
                       m_library->Bind("Ordinal22", PreparePixels) &&
                       m_library->Bind("Ordinal23", SetAverage) && m_library->Bind("Ordinal27", Ready) &&
                       m_library->Bind("Ordinal29", SetSaturationMode) &&
                       m_library->Bind("Ordinal30", GetSaturation);
    // Function pointers bound before the failure are not reset here, so the result or IsLoaded
    // decides whether they may be called.
    if (!bound)
        m_library.reset();
    return bound;
}
