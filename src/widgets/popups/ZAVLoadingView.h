// A loading view a screen shows over its own content while that content loads.
#pragma once

#include "shell/forms/BaseUIForm.h"

namespace vr {

class ZAVLoadingView final : public BaseUIForm {
public:
    void Show();
    void Hide();

    engine::Ref<engine::SceneObject> LoadingImage;
    engine::Ref<engine::SceneObject> ContentObj;
    engine::Vec3 oldVect{};

    static void Describe(engine::TypeBuilder<ZAVLoadingView>& b) {
        b.Field("LoadingImage", &ZAVLoadingView::LoadingImage)
            .Field("ContentObj", &ZAVLoadingView::ContentObj);
    }
};

} // namespace vr
