/*
 * Builds pairs of display objects, one per eye, and keeps each display's material on the picture
 * its player has now. A late update hands the upcoming frames to the material, then passes the
 * current one to Show. Show changes the picture and raises textureApplied only when the frame
 * serial or the default state differs from what was last applied. Without a player or a frame, the
 * default texture is put up.
 */
#include "engine/video/VideoDisplay.h"

#include "engine/core/SceneObject.h"

namespace engine::video {

ENGINE_COMPONENT(VideoDisplay)

namespace {

std::shared_ptr<Texture2D> BlackTexture() {
    static auto black = [] {
        auto t = Texture2D::Create(1, 1);
        t->name = "VideoDefaultBlack";
        t->SetPixel(0, 0, Color{0, 0, 0, 1});
        return t;
    }();
    return black;
}

SceneObject* MakePair(const std::string& name, SceneObject* parent, VideoPlayer* player,
                      const std::function<void(MeshDisplay&)>& shape, VideoMapping mapping) {
    auto make = [&](const std::string& n, SceneObject* p, StereoEye eye) {
        auto* o = SceneObject::Create(n, p);
        auto* mesh = o->AddComponent<MeshDisplay>();
        shape(*mesh);
        auto* d = o->AddComponent<VideoDisplay>();
        d->player = player;
        SetMapping(*d->material(), mapping);
        // Without a packing both eyes show the whole frame; the eye set next picks a half only
        // once a packing is chosen.
        SetStereoPacking(*d->material(), StereoPacking::None);
        SetEye(*d->material(), eye);
        return o;
    };
    auto* root = make(name, parent, StereoEye::Left);
    make("Right", root, StereoEye::Right);
    return root;
}

} // namespace

SceneObject* VideoDisplay::CreateSphere(const std::string& name, SceneObject* parent, VideoPlayer* player,
                                        float radius, int segments) {
    return MakePair(
        name, parent, player,
        [&](MeshDisplay& m) {
            m.radius = radius;
            m.segments = segments;
            m.inward = true;
            m.SetShape(MeshShape::Sphere);
        },
        VideoMapping::Equirect360);
}

SceneObject* VideoDisplay::CreateFlat(const std::string& name, SceneObject* parent, VideoPlayer* player,
                                      float width, float height) {
    return MakePair(
        name, parent, player,
        [&](MeshDisplay& m) {
            m.width = width;
            m.height = height;
            m.SetShape(MeshShape::Quad);
        },
        VideoMapping::Flat);
}

MeshDisplay* VideoDisplay::meshDisplay() const {
    return GetComponent<MeshDisplay>();
}

std::shared_ptr<Material> VideoDisplay::material() const {
    auto* mesh = meshDisplay();
    if (!mesh)
        return nullptr;
    if (!mesh->material)
        mesh->material = Material::Make();
    return mesh->material;
}

void VideoDisplay::Awake() {
    // A default set before Awake is kept.
    if (!m_default)
        m_default = BlackTexture();
    Show(nullptr);
}

void VideoDisplay::SetDefaultTexture(std::shared_ptr<Texture2D> texture) {
    m_default = texture ? std::move(texture) : BlackTexture();
    // Default to default looks like no change to Show (serial 0 both times), so m_applied is
    // cleared to force it. While a video frame shows, the new texture reaches the material with
    // the next picture.
    if (m_showsDefault) {
        m_applied = false;
        Show(nullptr);
    }
}

void VideoDisplay::LateUpdate() {
    if (auto mat = material()) {
        // Set outside Show, because these can change while the current frame stays the same.
        mat->nextVideoFrame = player ? player->nextFrame() : nullptr;
        mat->laterVideoFrame = player ? player->laterFrame() : nullptr;
    }
    Show(player ? player->currentFrame() : nullptr);
}

void VideoDisplay::Show(std::shared_ptr<const VideoFrame> frame) {
    auto mat = material();
    // m_applied stays as it was, so a mesh display added later still gets its picture.
    if (!mat)
        return;
    bool isDefault = frame == nullptr;
    uint64_t serial = frame ? frame->serial : 0;
    if (m_applied && isDefault == m_showsDefault && serial == m_frameSerial)
        return;
    m_applied = true;
    m_showsDefault = isDefault;
    m_frameSerial = serial;
    mat->videoFrame = std::move(frame);
    mat->mainTexture = m_default;
    // Raised last, so listeners find the material and showsDefaultTexture() already up to date.
    textureApplied.Invoke(isDefault);
}

} // namespace engine::video
