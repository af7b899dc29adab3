// Switches its object among a fixed list of looks (child objects, texts, pictures, textures or colours)
// by a state index.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture2D.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace vr {

class IStatus final : public engine::Component {
public:
    enum class UIType { Scenode = 0, Text = 1, Image = 2, RawImage = 3, Sprite2D = 4, Color = 5 };

    int status() const { return m_status; }
    // A different value applies that state; the same value does nothing.
    void SetStatus(int value);
    // Applies state n; false (and nothing changed) when n is out of range for the kind.
    bool UpdateStatus(int n);

    UIType Uitype() const { return uitype; }
    void SetUitype(UIType type) { uitype = type; }
    const std::vector<std::shared_ptr<engine::Sprite>>& Sprites() const { return sprites; }
    void SetSprites(std::vector<std::shared_ptr<engine::Sprite>> value) { sprites = std::move(value); }

    void AddItem(engine::SceneObject* scenode);
    void AddItem(std::shared_ptr<engine::Sprite> sprite);
    void AddItem(std::shared_ptr<engine::Texture2D> texture);
    void AddItem(engine::Color color);
    void AddItem(std::string content);
    void SaveColor(const engine::Object* object, engine::Color color);

    static std::string GetTransformPath(const engine::Transform& transform, const std::string& text);

    UIType uitype{UIType::Scenode};
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    std::vector<std::shared_ptr<engine::Texture2D>> textures;
    std::vector<std::string> contents;
    std::vector<engine::Ref<engine::SceneObject>> scenodes;
    bool nativeSize{false};
    bool includeChildren{false};
    std::vector<engine::Ref<engine::SceneObject>> ignoreList;
    std::vector<engine::Color> colors;
    std::map<const engine::Object*, engine::Color> colorDic;
    std::function<void(engine::SceneObject*, int oldStatus, int newStatus)> onStatusChanged;

    // When set, every text change of every IStatus goes through it.
    static std::function<void(engine::Text*, const std::string&)> setText;

    void Awake() override;

    static void Describe(engine::TypeBuilder<IStatus>& b);

private:
    size_t CountForKind() const;
    void Apply(size_t n);

    int m_status{-1};
};

} // namespace vr
