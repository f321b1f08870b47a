#pragma once
// What the quantification tests share: the bus with this thread as the GUI thread, the image manager,
// and an image whose deletion is logged.

#include "automation/imagecore/ImageManager.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/gui_queue/GuiQueue.h"

#include <memory>
#include <string>
#include <vector>

// The bus with this thread as the GUI thread, and the image manager.
template <class Base> class QuantificationFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(m_queue);
        CApp_ImageManager::CreateInstance();
    }
    void TearDown() override {
        CApp_ImageManager::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
        // The colour tables that pictures were drawn through are images of the store.
        CDBLookUpTables::DestroyInstance();
        Base::TearDown();
    }
    static CApp_ImageManager& Images() { return *CApp_ImageManager::GetInstance(); }

private:
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

// An image without samples whose deletion is logged under its name.
class CLoggedImage : public CNDMultiDimImage {
public:
    CLoggedImage(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~CLoggedImage() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};
