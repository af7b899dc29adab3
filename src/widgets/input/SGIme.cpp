/*
 * Create connects to the service and takes over its picture size. UpdateData then turns the polled
 * state into delegate callbacks, while Draw copies the picture into the caller's texture. Without
 * a connection the calls fall through without effect, so callers needn't check first.
 */
#include "widgets/input/SGIme.h"

#include "engine/core/Log.h"
#include "platform/Services.h"
#include "widgets/input/SGImeTypes.h"

#include <algorithm>
#include <cstring>

namespace vr {

bool SGIme::Create(ImeDelegateBase* delegate) {
    mDelegate = delegate;
    if (mUseAndroid) {
        javaIme = platform::Services::vrKeyboard().Connect();
        if (javaIme) {
            auto size = javaIme->getSize();
            if (size.size() >= 2)
                mTextureSize = {static_cast<float>(size[0]), static_cast<float>(size[1])};
        }
    }
    // True is returned without a service too; connected() tells whether there is one.
    return true;
}

// A picture of another size than the texture's is the service's error, not a reason to read past it.
void SGIme::Load(engine::Texture2D& texture) {
    // Uses javaIme unchecked, so callers must have tested it, as Draw does.
    std::vector<uint8_t> data = javaIme->getTextureData();
    auto& pixels = texture.pixels();
    if (data.size() != pixels.size())
        engine::Log::Warning("[SGIme]: the keyboard picture has " + std::to_string(data.size()) +
                             " bytes for a texture of " + std::to_string(pixels.size()));
    std::memcpy(pixels.data(), data.data(), std::min(data.size(), pixels.size()));
    texture.Apply();
}

void SGIme::Draw(engine::Texture2D& texture) {
    if (!javaIme)
        return;
    // The first picture is loaded without asking whether it changed, so that the texture has
    // content from the start.
    if (isFirstTime) {
        isFirstTime = false;
        Load(texture);
    }
    if (mUseAndroid && javaIme->isNeedRefresh())
        Load(texture);
}

void SGIme::OnTouch(float x, float y, int32_t type) {
    if (mUseAndroid && javaIme)
        javaIme->onTouch(x, y, type);
}

void SGIme::Show(int32_t typeInput, int32_t typeText) {
    if (mUseAndroid && javaIme)
        javaIme->show(typeInput, typeText);
}

void SGIme::Hide() {
    if (mUseAndroid && javaIme)
        javaIme->hide();
}

void SGIme::UpdateData() {
    if (!mUseAndroid || !javaIme)
        return;
    // One call passes on at most one commit or key, and does so before the shown flag is looked
    // at.
    int code = javaIme->getCommitCode();
    if (code == KEYCODE_COMMIT) {
        mStrCommit = javaIme->getCommitString();
        if (auto* d = mDelegate.get())
            d->OnIMECommit(mStrCommit);
    } else if (code != KEYCODE_UNKNOWN) {
        if (auto* d = mDelegate.get())
            d->OnIMEKey(code);
    }
    bool shown = javaIme->isShow();
    // Only the change to shown calls OnIMEShow. The change back is just recorded here;
    // ImeManager::Update sees it through shown() and shrinks the model.
    if (shown && !mShow) {
        mShow = true;
        if (auto* d = mDelegate.get())
            d->OnIMEShow(mTextureSize);
    } else if (!shown && mShow) {
        mShow = false;
    }
}

} // namespace vr
