#pragma once
// What generation 2 of the state-machine board asks of the frame grabber that the hardware tree's
// frame-grabber driver has opened: its format, the start and stop of its acquisition and its frame
// memory. The process has one grabber, bound to the frame-grabber library unless another is installed;
// the format last sent to it is shared by every board of the process.

#include "platform/wintypes.h"

#include <cstddef>
#include <mutex>

// The four calls; statuses are not evaluated. With no grabber open they do nothing and the memory is
// null.
class IStateMachineGrabber {
public:
    virtual ~IStateMachineGrabber() = default;
    virtual void SetFormat(int width, int height) = 0;
    virtual void EnableAcquisition() = 0;
    virtual void DisableAcquisition() = 0;
    virtual BYTE* GetMemory() = 0;
};

class CSharedGrabber {
public:
    static CSharedGrabber& Instance();

    // Null binds the frame-grabber library again. A new grabber has been sent no format yet. The caller
    // keeps an installed grabber alive until another is installed.
    void Install(IStateMachineGrabber* grabber);

    // Sends the format (samples per line, lines) unless it is the one last sent.
    void UpdateFormat(LONG width, LONG height);
    void EnableAcquisition();
    void DisableAcquisition();
    // Writes the word at the end of each line of lineBytes bytes, for the given number of lines, as far
    // as they lie within the memory of the format last sent: nothing before a format was sent or without
    // a memory.
    void MarkLineEnds(size_t lineBytes, LONG lines, WORD word);

private:
    CSharedGrabber();

    std::mutex m_lock;
    IStateMachineGrabber* m_grabber;
    LONG m_width = 0;
    LONG m_height = 0;
};
