// The single way to show the titled alert with a title, a description, actions and a size.
#pragma once

#include "engine/core/Ref.h"
#include "widgets/popups/ZAVCommentAlertController.h"

#include <functional>
#include <string>

namespace vr {

class ZAVCommentAlertPanel final {
public:
    // Made on first use; making it shows the alert form and takes its controller.
    static ZAVCommentAlertPanel& GetInstance();

    // The given size wins over the height the description asks for.
    void Show(const std::string& title, const std::string& description, std::function<void()> confirm,
              std::function<void()> close, const std::string& sureButtonTitle, float width, float height);

    std::function<void()> ConfirmAction;
    std::function<void()> CloseAction;
    engine::Ref<ZAVCommentAlertController> commentAlert;

private:
    void ShowForm();
};

} // namespace vr
