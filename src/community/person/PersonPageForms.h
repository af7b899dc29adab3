// The forms the own page opens: the profile editor, and a least form with a title and a close button.
#pragma once

#include "community/person/ZAVPersonPageEditorPanel.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace vr {

// Closes through its navigation entry when its "CloseBtn" is clicked.
class PersonPageLeastForm : public BaseUIForm {
public:
    void Awake() override;
    void Start() override;
};

} // namespace vr
