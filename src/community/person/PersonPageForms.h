// The least form of the profile editor, which the own page opens: its title and a close button, and the
// fields its opener sets.
#pragma once

#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

// Closes through its navigation entry when its "CloseBtn" is clicked.
class PersonPageLeastForm : public BaseUIForm {
public:
    void Awake() override;
    void Start() override;
};

class ZAVPersonPageEditorPanel final : public PersonPageLeastForm {
public:
    std::string AvatarFileurl;

    static void Describe(engine::TypeBuilder<ZAVPersonPageEditorPanel>& b) { DescribeForm(b); }
};

} // namespace vr
