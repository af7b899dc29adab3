/*
 * Holds one list per kind of look and shows the entry at the state index from the list that uitype
 * selects. SetStatus skips an unchanged value and passes the rest to UpdateStatus, which checks
 * the range, has Apply change the object, then stores the index and reports the change. Awake
 * applies the index stored in the component's data, so the object starts in that look.
 */
#include "widgets/IStatus.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/framework/ZentraHelper.h"

namespace vr {

ENGINE_COMPONENT(IStatus)

std::function<void(engine::Text*, const std::string&)> IStatus::setText;

void IStatus::Describe(engine::TypeBuilder<IStatus>& b) {
    b.Field("uitype", &IStatus::uitype)
        .Field("sprites", &IStatus::sprites)
        .Field("textures", &IStatus::textures)
        .Field("contents", &IStatus::contents)
        .Field("scenodes", &IStatus::scenodes)
        .Field("status", &IStatus::m_status)
        .Field("nativeSize", &IStatus::nativeSize)
        .Field("includeChildren", &IStatus::includeChildren)
        .Field("ignoreList", &IStatus::ignoreList)
        .Field("colors", &IStatus::colors);
}

void IStatus::Awake() {
    // -1 means no state was chosen and leaves the object as it is. Otherwise the index equals
    // m_status, so the look is applied without calling onStatusChanged.
    if (m_status != -1)
        UpdateStatus(m_status);
}

void IStatus::SetStatus(int value) {
    if (value != m_status)
        UpdateStatus(value);
}

size_t IStatus::CountForKind() const {
    switch (uitype) {
    case UIType::Text:
        return contents.size();
    case UIType::Image:
    case UIType::Sprite2D:
        return sprites.size();
    case UIType::RawImage:
        return textures.size();
    case UIType::Color:
        return colors.size();
    case UIType::Scenode:
        break;
    }
    return scenodes.size();
}

bool IStatus::UpdateStatus(int n) {
    // The negative test comes first because the cast would turn -1 into a huge number.
    if (n < 0 || static_cast<size_t>(n) >= CountForKind())
        return false;
    Apply(static_cast<size_t>(n));
    // Applying the current state again refreshes the look, for instance after its list changed,
    // but is not reported as a change.
    if (n == m_status)
        return true;
    int old = m_status;
    // Stored before the callback, so a handler that reads status() sees the new state.
    m_status = n;
    if (onStatusChanged)
        onStatusChanged(sceneObject(), old, n);
    return true;
}

void IStatus::Apply(size_t n) {
    engine::SceneObject* self = sceneObject();
    switch (uitype) {
    case UIType::Text: {
        auto* label = ZentraHelper::GetOrAddComponent<engine::Text>(self);
        if (setText)
            setText(label, contents[n]);
        else
            label->SetText(contents[n]);
        break;
    }
    // the runtime has no separate 2D sprite renderer: a UI image stands in for it
    case UIType::Image:
    case UIType::Sprite2D: {
        auto* image = ZentraHelper::GetOrAddComponent<engine::Image>(self);
        image->sprite = sprites[n];
        // A null entry hides the image by disabling the component, and a later state with a
        // picture enables it again.
        image->SetEnabled(sprites[n] != nullptr);
        if (nativeSize && uitype == UIType::Image)
            image->SetNativeSize();
        break;
    }
    case UIType::RawImage: {
        auto* raw = ZentraHelper::GetOrAddComponent<engine::RawImage>(self);
        raw->texture = textures[n];
        raw->SetEnabled(textures[n] != nullptr);
        if (nativeSize)
            raw->SetNativeSize();
        break;
    }
    case UIType::Color:
        // Unlike the kinds above, no component is added: without a Graphic the state changes but
        // nothing is drawn differently.
        if (auto* graphic = self->GetComponent<engine::Graphic>())
            graphic->color = colors[n];
        break;
    case UIType::Scenode:
        // The other nodes are switched off before the chosen one goes on, so two looks are not
        // active together. Null entries are skipped but keep their index.
        for (size_t i = 0; i < scenodes.size(); ++i)
            if (i != n && scenodes[i] && scenodes[i]->activeSelf())
                scenodes[i]->SetActive(false);
        if (scenodes[n])
            scenodes[n]->SetActive(true);
        break;
    }
}

// Each AddItem overload drops its item unless uitype matches. An item's place in the list is its
// state index, and adding one does not change the current look.
void IStatus::AddItem(engine::SceneObject* scenode) {
    if (uitype == UIType::Scenode)
        scenodes.emplace_back(scenode);
}

void IStatus::AddItem(std::shared_ptr<engine::Sprite> sprite) {
    if (uitype == UIType::Image || uitype == UIType::Sprite2D)
        sprites.push_back(std::move(sprite));
}

void IStatus::AddItem(std::shared_ptr<engine::Texture2D> texture) {
    if (uitype == UIType::RawImage)
        textures.push_back(std::move(texture));
}

void IStatus::AddItem(engine::Color color) {
    if (uitype == UIType::Color)
        colors.push_back(color);
}

void IStatus::AddItem(std::string content) {
    if (uitype == UIType::Text)
        contents.push_back(std::move(content));
}

void IStatus::SaveColor(const engine::Object* object, engine::Color color) {
    colorDic[object] = color;
}

std::string IStatus::GetTransformPath(const engine::Transform& transform, const std::string& text) {
    // Parents are collected from the nearest up and joined in reverse. The object's own name is
    // left out: under A/B with text "x" the result is "A/B/x".
    std::vector<const engine::SceneObject*> chain;
    for (const engine::SceneObject* o = transform.sceneObject().parent(); o; o = o->parent())
        chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += (*it)->name() + "/";
    return path + text;
}

} // namespace vr
