// One row of a user list: head image, name, the follow toggle, and a tap that opens the user's page.
#pragma once

#include "community/ZAVUserFans.h"
#include "engine/core/ComponentRegistry.h"

#include <functional>
#include <string>

namespace vr {

class ZAVPersonPageUserListItem final : public engine::Component {
public:
    void Init();
    bool IsInitialised() const { return m_initialised; }
    void UpdateItemWithData(const ZAVUserFans& user);
    void UpdateFollowButtonState(bool followed);
    void ClickFollow();

    ZAVUserFans UserFans;
    // Tells the list a follow changed, so the rows it fills later agree.
    std::function<void(const std::string& userId, int followStatus)> followChanged;

    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageUserListItem>&) {}

private:
    engine::SceneObject* Obj(const char* name) const;
    bool m_initialised{false};
};

} // namespace vr
