/*
 * Shows the music name it is given and passes choosing and clearing on to its listeners; it keeps
 * no song and controls no playback itself.
 */
#include "create/editor/ZAVVideoEditorMusicBar.h"

#include "engine/ui/Text.h"
#include "shell/localization/LauguageMgr.h"

namespace vr {

ENGINE_COMPONENT(ZAVVideoEditorMusicBar)

void ZAVVideoEditorMusicBar::Describe(engine::TypeBuilder<ZAVVideoEditorMusicBar>& b) {
    b.Field("MusicName", &ZAVVideoEditorMusicBar::MusicName);
}

void ZAVVideoEditorMusicBar::CleanMusic() {
    UpdateMusicName(LauguageMgr::GetInstance().ShowText("Editor_Select_music").value_or(""));
    // Listeners do the actual removal from player and work.
    OnCleanMusicAction.Invoke();
}

void ZAVVideoEditorMusicBar::UpdateMusicName(const std::string& name) {
    if (MusicName)
        MusicName->SetText(name);
}

} // namespace vr
