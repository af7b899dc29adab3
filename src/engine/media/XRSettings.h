// Settings of the stereo presentation that the eye cameras read: the size of the eye textures as a
// multiple of the screen's.
#pragma once

namespace engine {

class XRSettings final {
public:
    static float eyeTextureResolutionScale();
    static void SetEyeTextureResolutionScale(float scale);
};

} // namespace engine
