#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// The panel listing the publisher's other applications: each entry's button opens that application's
// store page, the close button closes the panel.
class PanelMore : public engine::Behaviour {
public:
    // The store's secure web address (content/config/app.json "storeUrl").
    static std::string StoreAddress();
    // The store page of an application: StoreAddress() + "/store/apps/details?id=" + its identifier,
    // appended as it is.
    static std::string StorePage(const std::string& applicationId);

    // Opens the store page of the application named by the button.
    void ClickMoreApp(const std::string& ButtonName);
    // Closes the panel.
    void CloseMoreApp();
};

}  // namespace game
