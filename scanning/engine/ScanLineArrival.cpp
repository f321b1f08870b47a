/*
 * Turns arriving lines and finished frames into messages for the receivers of the scan's images.
 * OnLinesReady shields the driver from failures in OnLinesReadyLocked, which works out the changed
 * region of the current target in every dimension; PostFrameReady announces a frame and advances
 * the counter that the line updates carry. Both use the decoupler if there is one and the scan is
 * not continuous, and otherwise publish themselves.
 */
#include "scanning/engine/ScanND.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDMultiDimImage.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanUIDecoupler.h"

#include <algorithm>

void CScanND::OnLinesReady(LONG firstLine, LONG lineCount) {
    // Runs on the driver's delivery thread: a failure drops the block and is shown once per scan,
    // never unwinding into the driver.
    try {
        OnLinesReadyLocked(firstLine, lineCount);
    } catch (...) {
        CScanLock lock;
        if (m_linesErrorReported)
            return;
        m_linesErrorReported = true;
        try {
            // Rethrows the exception in hand so that the handlers below can tell its type.
            throw;
        } catch (const CLErrorPtr& error) {
            error.GetMessage()->Show();
        } catch (const std::exception& error) {
            CLMessageManager::GetInstance()
                ->AddGenericError(CString(L"Scan lines could not be shown: ") + CString(error.what()),
                                  L"ScanND", __LINE__)
                ->Show();
        } catch (...) {
            CLMessageManager::GetInstance()->AddErrorGeneral(0x20000014, L"ScanND", __LINE__)->Show();
        }
    }
}

void CScanND::OnLinesReadyLocked(LONG firstLine, LONG lineCount) {
    // Filled under the locks but published after they are released, so that receivers do not run
    // under the locks taken here.
    TM_SCN_Update* message = nullptr;
    {
        CScanLock lock;
        if (m_scanState == kIdle || !m_acceptLines)
            return;
        // Scan takes the scan lock before this one too; the reverse order could deadlock.
        std::unique_lock targetLock(m_targetLock);
        const STarget& target = m_targets.at(m_currentTarget);
        const CNDImageDescription& description = *target.description;
        auto region = std::make_unique<CNDGenericRange>();
        region->Begin().Fill(m_dimensionCount, 0);
        region->End().Fill(m_dimensionCount, 0);
        const LONG width = LONG(description.GetDimension(0)->GetSize());
        const LONG lines = LONG(description.GetDimension(1)->GetSize());
        region->End().SetAt(0, width - 1);
        const LONG last = firstLine + lineCount - 1;
        region->Begin().SetAt(1, firstLine);
        region->End().SetAt(1, std::min(last, lines - 1));
        const LONG framesPassed = last / lines;
        const LONG kind =
            region->End().GetAt(1) == lines - 1 ? TM_SCN_Update::kFrameComplete : TM_SCN_Update::kLines;
        if (m_lowLevelDimensionCount < 3) {
            region->Begin().SetAt(2, target.coordinate->GetAt(2));
            region->End().SetAt(2, target.coordinate->GetAt(2));
        } else {
            region->End().SetAt(2, LONG(description.GetDimension(2)->GetSize()) - 1);
        }
        for (int32_t dimension = 3; dimension < m_dimensionCount; ++dimension) {
            const int32_t position = target.coordinate->GetAt(dimension);
            region->End().SetAt(dimension, position);
            // Reaches back over the frames passed, but not below 0: position 5 with two frames
            // passed begins at 3.
            region->Begin().SetAt(dimension, std::max(position - framesPassed, 0));
        }
        if (m_decoupler && m_scanState != kContinuous) {
            m_decoupler->PostUpdate(target.image, std::move(region), kind, &m_targetImages, m_frameCounter);
            return;
        }
        message = new TM_SCN_Update(m_firstTarget, std::move(region), kind);
        for (CNDMultiDimImage* image : m_targetImages)
            message->AddImage(image);
        message->SetFrame(m_frameCounter);
    }
    PublishNew(message);
}

void CScanND::PostFrameReady(CNDMultiDimImage* image) {
    if (m_decoupler && m_scanState != kContinuous) {
        m_decoupler->PostFrameReady(m_frameCounter, image);
        ++m_frameCounter;
        return;
    }
    auto* message = new TM_SCN_FrameReady(m_frameCounter, image);
    ++m_frameCounter;
    // Keeps the message alive after publishing, so that its image can be cleared and a receiver
    // still holding the message finds null.
    const CRefCountPtr reference(message);
    Publish(typeid(TM_SCN_FrameReady), message);
    message->ClearImage();
}
