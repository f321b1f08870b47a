#pragma once
// Replaces the operator's personal profile by a copy of the company profile once the operator has
// confirmed it. The start-up screen makes one, gives it its window and calls it on the operator's ask.

#include <filesystem>

class QWidget;

class CResetProfileSupport {
public:
    virtual ~CResetProfileSupport() = default;

    // The window the start-up screen hands over for the reset's boxes.
    void SetOwner(QWidget* owner) { m_owner = owner; }

    // Asks first; any answer but the first button leaves both profiles alone.
    void ResetProfile();
    static void ShowResetError();

    // The company profile is written beside the personal one and then renamed over it, writable by
    // its owner, so a failed copy keeps the old personal profile. False on any failure.
    static bool CopyProfile(const std::filesystem::path& company, const std::filesystem::path& personal);

private:
    QWidget* m_owner = nullptr;
};
