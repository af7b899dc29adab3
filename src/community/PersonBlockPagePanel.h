// The block list page inside the settings' account page: the first page of blocked users while it is
// shown, each with an unblock button and the way to the user's page, and a return button that slides it
// away.
#pragma once

#include "engine/ui/Button.h"
#include "net/records/UserRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace vr {

class PersonBlockPagePanel final : public engine::Component {
public:
    static constexpr const char* kRowTemplate = "Person/ZAVPersonBlockListCell";
    static constexpr int kPageSize = 20;
    static constexpr float kHiddenX = 388;

    void LoadData();
    void ClearData();
    void RefreshView();

    engine::Ref<engine::SceneObject> grid;
    engine::Ref<engine::Button> returnButton;
    std::vector<User> UserLists;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::TypeBuilder<PersonBlockPagePanel>& b) {
        b.Field("grid", &PersonBlockPagePanel::grid)
            .Field("returnButton", &PersonBlockPagePanel::returnButton);
    }

private:
    // Each showing asks anew; an answer for an earlier showing is dropped.
    int m_showing{0};
};

// One blocked user: head image, name, the unblock button and a highlight while pointed at.
class PersonBlockItem final : public engine::Component {
public:
    void Init();
    bool IsInitialised() const { return m_initialised; }
    void UpdateItemWithData(const User& user);

    std::function<void()> BlockSuccessHandler;

    void OnEnable() override;

    static void Describe(engine::TypeBuilder<PersonBlockItem>&) {}

private:
    engine::SceneObject* Obj(const char* name) const;
    User _user;
    bool m_initialised{false};
};

} // namespace vr
