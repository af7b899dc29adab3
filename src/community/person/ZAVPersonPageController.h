// The person page form: one user's head and work tabs, opened with the user's id (and the work that was
// playing). The own page and another user's page are the same form with two faces.
#pragma once

#include "community/person/ZAVPersonPageInfoController.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>
#include <string>

namespace vr {

class ZAVPersonPageController final : public BaseUIForm {
public:
    // Pushes the page of that user; workInfo is the entry playing when it was opened, when there is one.
    static void OpenPersonPage(const std::string& userId,
                               std::shared_ptr<VidroVideoItemInfo> workInfo = nullptr);

    void Display() override;

    engine::Ref<ZAVPersonPageInfoController> PersonPageInfoController;
    engine::Ref<engine::SceneObject> CloseBtn;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageController>& b) {
        DescribeForm(b);
        b.Field("PersonPageInfoController", &ZAVPersonPageController::PersonPageInfoController)
            .Field("CloseBtn", &ZAVPersonPageController::CloseBtn);
    }
};

} // namespace vr
