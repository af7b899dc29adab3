// The strip on the editor form that names the chosen music, with a control to choose music and one to
// clear it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"

#include <string>

namespace engine {
class Text;
}

namespace vr {

class ZAVVideoEditorMusicBar final : public engine::Component {
public:
    void GoSelectMusic() { OnGoSelectMusicAction.Invoke(); }
    void CleanMusic();
    void UpdateMusicName(const std::string& name);
    int AddListenerOnGoSelectMusic(engine::Delegate<void()> l) {
        return OnGoSelectMusicAction.Add(std::move(l));
    }
    void RemoveListenerOnGoSelectMusic(int id) { OnGoSelectMusicAction.Remove(id); }
    int AddListenerOnCleanMusic(engine::Delegate<void()> l) { return OnCleanMusicAction.Add(std::move(l)); }
    void RemoveListenerOnCleanMusic(int id) { OnCleanMusicAction.Remove(id); }

    engine::Ref<engine::Text> MusicName;
    engine::Event<> OnGoSelectMusicAction;
    engine::Event<> OnCleanMusicAction;

    static void Describe(engine::TypeBuilder<ZAVVideoEditorMusicBar>& b);
};

} // namespace vr
