#pragma once
// What the person chose in an image window while a scan already ran. A busy machine brings the scan's
// running state and its start to the window only after such a press; the settings those late messages
// reset for a new scan keep the person's choice instead. The stop of the scan forgets every choice.

#include <cstdint>

class CChoicesDuringScan {
public:
    enum EChoice : uint8_t { kQuantification = 1, kLayout = 2 };

    // A choice made while the engine scans is noted; one that returns to the setting's default is not.
    void Note(EChoice choice, bool departsFromDefault);
    // Whether the choice was made during the scan; the late message that would reset it takes it.
    bool Take(EChoice choice);
    void Forget() { m_chosen = 0; }

private:
    uint8_t m_chosen = 0;
};
