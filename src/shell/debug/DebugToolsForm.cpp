/*
 * Start hooks up two buttons, one toggling the server panel and one closing the form; absent
 * references are skipped.
 */
#include "shell/debug/DebugToolsForm.h"

namespace vr {

ENGINE_COMPONENT(DebugToolsForm)

void DebugToolsForm::Start() {
    if (environmentBtn)
        environmentBtn->onClick.Add(this, [this] {
            if (serverSelectPanel)
                serverSelectPanel->CloseOrOpenPanel();
        });
    if (closeBtn)
        closeBtn->onClick.Add(this, [this] { CloseUIForm(); });
}

} // namespace vr
