/*
 * Turns resource paths into cached textures, sprites, atlases and templates, and templates into
 * scene objects. A cached load looks in its map first, then tries extensions under the root, reads
 * the file whole, builds the object and stores it only on success. The picture loaders call each
 * other: a sprite needs an atlas or a texture, an atlas needs its texture, and the error text
 * travels up to a wrapper that logs it or to a field reader that returns it. The state sits in one
 * function-local object, and nothing is found until the root is set.
 */
#include "engine/resources/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/JsonText.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {

namespace {
// Keys are the paths as callers wrote them, so "a/b" and "a//b" get separate entries even though
// they reach the same file. The maps hold shares: clearing them does not destroy an object someone
// still holds, but the next load builds a new one.
struct ResourceState {
    std::string root;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> atlases;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
    // Kept apart from templates because the same path goes through a different parser here; one
    // map would hand out whichever was read first.
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> scenes;
};
// Built on the first call, so it is ready even when another static initialiser asks for it.
ResourceState& S() {
    static ResourceState s;
    return s;
}

// The order decides: with both "a.json" and "a.txt" present, "a" gives the JSON file. The empty
// entry comes last and lets a path that already spells its extension match as it stands.
const std::initializer_list<const char*> kTextExtensions = { ".json", ".txt", ".csv", ".bytes", "" };
const std::initializer_list<const char*> kPictureExtensions = { ".png", ".jpg", ".jpeg" };

// Resource paths are relative and never climb out of the resources folder.
bool SafePath(const std::string& path) {
    // Backslashes are refused on every platform, though only some treat them as separators.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
        return false;
    // Compared part by part, so "a/../b" is refused while a name such as "a..b" passes.
    std::filesystem::path p(path);
    for (auto& part : p)
        if (part == "..")
            return false;
    return true;
}

std::optional<std::filesystem::path> FindFile(const std::string& path, std::initializer_list<const char*> extensions) {
    if (!SafePath(path) || S().root.empty())
        return std::nullopt;
    std::filesystem::path base = std::filesystem::path(S().root) / path;
    // The error_code overload does not throw on a file system error; the candidate just counts as
    // not found and the next extension is tried.
    std::error_code ec;
    for (const char* ext : extensions) {
        std::filesystem::path candidate = base;
        // Appends plain text with no separator and replaces nothing: "ui/panel.v2" becomes
        // "ui/panel.v2.json".
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

// Binary mode keeps picture bytes unchanged where text mode would translate line ends. An empty
// file gives an empty string; nullopt means it could not be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string LastSegment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The loaders below report why they failed instead of logging, so that a template naming a broken
// picture is refused with a single line.
std::shared_ptr<Texture2D> TextureAt(const std::string& path, std::string& error) {
    // A hit returns the same object to every caller, so a change made through one pointer shows
    // for all of them.
    if (auto it = S().textures.find(path); it != S().textures.end())
        return it->second;
    auto file = FindFile(path, kPictureExtensions);
    if (!file) {
        error = "no picture at " + Quote(path);
        return nullptr;
    }
    auto bytes = ReadFile(*file);
    if (!bytes) {
        error = "cannot read " + Quote(path);
        return nullptr;
    }
    auto texture = Texture2D::Create(0, 0);
    std::string why;
    if (!texture->LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()), &why)) {
        error = Quote(path) + " is not usable: " + why;
        return nullptr;
    }
    texture->name = LastSegment(path);
    S().textures.emplace(path, texture);
    return texture;
}

std::shared_ptr<SpriteAtlas> AtlasAt(const std::string& path, std::string& error) {
    if (auto it = S().atlases.find(path); it != S().atlases.end())
        return it->second;
    // The atlas "ui/icons" is a pair of files: "ui/icons.atlas.json" for the list, read here, and
    // "ui/icons" with a picture extension, loaded below from the same path.
    auto file = FindFile(path + ".atlas", { ".json" });
    if (!file) {
        error = "no atlas at " + Quote(path);
        return nullptr;
    }
    auto text = ReadFile(*file);
    std::string why;
    // An unreadable file and a failed parse both become a null value, which the object check below
    // turns away. The parenthesised reason is added only when the parser gave one.
    auto parsed = text ? ParseJson(*text, &why) : std::nullopt;
    nlohmann::json j = parsed ? std::move(*parsed) : nlohmann::json();
    if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_array()) {
        error = "the atlas " + Quote(path) + " is not a JSON object with a \"sprites\" list" +
                (why.empty() ? std::string() : " (" + why + ")");
        return nullptr;
    }
    auto texture = TextureAt(path, error);
    if (!texture)
        return nullptr;
    float ppu = 100;
    if (j.contains("pixelsPerUnit")) {
        // The type is tested before get, which throws on a value that is not a number. Without the
        // key, 100 stands.
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0) {
            error = "the atlas " + Quote(path) + ": \"pixelsPerUnit\" must be a number above zero";
            return nullptr;
        }
        ppu = j["pixelsPerUnit"].get<float>();
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = LastSegment(path);
    atlas->texture = texture;
    for (const auto& entry : j["sprites"]) {
        std::string where = "the atlas " + Quote(path) + ": ";
        // The order of these tests matters: operator[] on a const JSON object requires the key to
        // exist, so each contains must come before the access.
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("rect")) {
            error = where + "a sprite needs a \"name\" and a \"rect\"";
            return nullptr;
        }
        std::string name = entry["name"].get<std::string>();
        Rect rect;
        Vec2 pivot { 0.5f, 0.5f };
        std::string err = ReadRect(rect, entry["rect"]);
        // From here each check runs only while err is empty, so the first complaint is the one
        // reported and later checks never work on a rect that failed to read.
        if (err.empty() && entry.contains("pivot"))
            err = ReadVec2(pivot, entry["pivot"]);
        // Touching the edge is allowed: on a picture 64 wide an xMax of 64 passes and 65 is
        // refused. Empty rects are refused too.
        if (err.empty() && (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
                            rect.xMax() > texture->width() || rect.yMax() > texture->height()))
            err = "the rect lies outside the picture";
        // The atlas holds just the entries read so far, so of two equal names the second is
        // refused.
        if (err.empty() && atlas->GetSprite(name))
            err = "the name is used twice";
        if (!err.empty()) {
            error = where + "sprite " + Quote(name) + ": " + err;
            return nullptr;
        }
        auto sprite = Sprite::Create(texture, rect, pivot, ppu);
        sprite->name = name;
        atlas->sprites.push_back(std::move(sprite));
    }
    // Reached only when every entry passed, so one bad sprite refuses the whole atlas. Its texture
    // was cached by TextureAt and stays there even then.
    S().atlases.emplace(path, atlas);
    return atlas;
}

std::shared_ptr<Sprite> SpriteAt(const std::string& path, std::string& error) {
    if (auto it = S().sprites.find(path); it != S().sprites.end())
        return it->second;
    std::shared_ptr<Sprite> sprite;
    // Splits at the first '#': "ui/icons#star" asks the atlas "ui/icons" for "star", and any later
    // '#' belongs to the sprite's name.
    if (auto hash = path.find('#'); hash != std::string::npos) {
        auto atlas = AtlasAt(path.substr(0, hash), error);
        if (!atlas)
            return nullptr;
        sprite = atlas->GetSprite(path.substr(hash + 1));
        if (!sprite) {
            error = "the atlas " + Quote(path.substr(0, hash)) + " has no sprite " + Quote(path.substr(hash + 1));
            return nullptr;
        }
    } else {
        auto texture = TextureAt(path, error);
        if (!texture)
            return nullptr;
        // The rect covers the whole picture, for example 0, 0, 256, 128 for one of 256 by 128.
        sprite = Sprite::Create(texture, { 0, 0, float(texture->width()), float(texture->height()) });
        sprite->name = texture->name;
    }
    // The key is the full path with its '#' part, so a repeated request skips the atlas lookup.
    S().sprites.emplace(path, sprite);
    return sprite;
}

using TemplateParser = std::shared_ptr<const Template> (*)(const nlohmann::json&, std::string*);

// Shared by templates and scenes: the caller brings the parser and the map that belong together,
// and `what` only words the log line. Unlike the picture loaders, it logs its own failures.
std::shared_ptr<const Template> TreeAt(const std::string& path, const char* what, TemplateParser parse,
                                       std::map<std::string, std::shared_ptr<const Template>, std::less<>>& cache) {
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    auto file = FindFile(path, { ".json" });
    std::string error;
    std::shared_ptr<const Template> made;
    if (!file) {
        error = "no such resource";
    } else if (auto text = ReadFile(*file); !text) {
        error = "cannot read the file";
    } else {
        // nodes and field values guard their own depth
        auto j = nlohmann::json::parse(*text, nullptr, false);
        // With exceptions off, malformed text comes back as a discarded value, which must be
        // caught before the parser sees it.
        if (j.is_discarded())
            error = "not valid JSON";
        else
            made = parse(j, &error);
    }
    // Failures are not remembered: each request for a broken path reads the file and logs again.
    if (!made) {
        Log::Error(std::string("[Resources]: ") + what + " " + Quote(path) + " refused: " + error);
        return nullptr;
    }
    cache.emplace(path, made);
    return made;
}

// Scenes without a builder of their own come from resources/Scenes/<name>.json.
bool SceneFromResources(const std::string& name, Scene& scene) {
    // Looked up first because a missing file is an ordinary "not mine" here, while
    // LoadSceneTemplate would log it as an error.
    std::string path = "Scenes/" + name;
    if (!FindFile(path, { ".json" }))
        return false;
    auto tmpl = Resources::LoadSceneTemplate(path);
    if (!tmpl)
        return false;
    std::string error;
    auto roots = tmpl->Build(&error);
    // Judged by the error and not by an empty list, so a scene that builds without nodes or
    // complaint still counts as loaded.
    if (!error.empty()) {
        Log::Error("[Resources]: scene " + Quote(path) + " refused: " + error);
        return false;
    }
    // Attaching starts only after the whole build succeeded, so a refused scene adds no roots.
    for (auto& root : roots)
        SceneObject::Attach(std::move(root), scene);
    return true;
}

// The constant exists for its initialiser, which registers the function above without anyone
// having to call a setup routine.
[[maybe_unused]] const bool g_sceneSourceSet = [] {
    SceneManager::SetSource(&SceneFromResources);
    return true;
}();

// An empty return means success. JSON null clears the field, while a wrong type or failed load
// leaves the old value, since v is assigned only once the load has succeeded.
template <typename T>
std::string ReadResourceField(std::shared_ptr<T>& v, const nlohmann::json& j,
                              std::shared_ptr<T> (*load)(const std::string&, std::string&)) {
    if (j.is_null()) {
        v = nullptr;
        return {};
    }
    if (!j.is_string())
        return "expected a resource path";
    std::string error;
    auto loaded = load(j.get<std::string>(), error);
    if (!loaded)
        return error;
    v = std::move(loaded);
    return {};
}

// Gives direct callers the one log line that the loaders leave out, however deep the failure
// arose.
template <typename T>
std::shared_ptr<T> Logged(std::shared_ptr<T> (*load)(const std::string&, std::string&), const std::string& path) {
    std::string error;
    auto loaded = load(path, error);
    if (!loaded)
        Log::Error("[Resources]: " + error);
    return loaded;
}

} // namespace

// Cached keys are relative to the root, so after a change "ui/star" would still return the old
// folder's picture. Setting the same folder again keeps the cache.
void Resources::SetRoot(std::string folder) {
    if (folder != S().root)
        ClearCache();
    S().root = std::move(folder);
}
const std::string& Resources::root() { return S().root; }

// A missing file returns nullopt quietly; only one that is found but cannot be read is logged.
// Text is not cached, so each call reads the disk.
std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = FindFile(path, kTextExtensions);
    if (!file)
        return std::nullopt;
    auto text = ReadFile(*file);
    if (!text)
        Log::Error("[Resources]: cannot read " + Quote(path));
    return text;
}

// The ordered type keeps object keys in file order. The lookup is LoadText's, so without a ".json"
// file a ".txt" of that name is parsed instead.
std::optional<nlohmann::ordered_json> Resources::LoadJson(const std::string& path) {
    auto text = LoadText(path);
    if (!text)
        return std::nullopt;
    std::string error;
    auto j = ParseJson<nlohmann::ordered_json>(*text, &error);
    if (!j)
        Log::Error("[Resources]: " + Quote(path) + " refused: " + error);
    return j;
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& path) { return Logged(&TextureAt, path); }

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) { return Logged(&SpriteAt, path); }

std::shared_ptr<SpriteAtlas> Resources::LoadAtlas(const std::string& path) { return Logged(&AtlasAt, path); }

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& path) {
    return TreeAt(path, "template", &Template::FromJson, S().templates);
}

std::shared_ptr<const Template> Resources::LoadSceneTemplate(const std::string& path) {
    return TreeAt(path, "scene", &Template::FromSceneJson, S().scenes);
}

// Tests for a file without opening it, so true does not promise that it loads. A '#' is taken as
// part of the file name here, not as an atlas separator.
bool Resources::Exists(const std::string& path) {
    return FindFile(path, { ".json", ".txt", ".csv", ".bytes", ".png", ".jpg", ".jpeg", "" }).has_value();
}

void Resources::ClearCache() {
    auto& s = S();
    s.textures.clear();
    s.sprites.clear();
    s.atlases.clear();
    s.templates.clear();
    s.scenes.clear();
}

std::string FieldValue<std::shared_ptr<Texture2D>>::Read(std::shared_ptr<Texture2D>& v, const nlohmann::json& j,
                                                          FieldContext&) {
    return ReadResourceField(v, j, &TextureAt);
}

std::string FieldValue<std::shared_ptr<Sprite>>::Read(std::shared_ptr<Sprite>& v, const nlohmann::json& j,
                                                       FieldContext&) {
    return ReadResourceField(v, j, &SpriteAt);
}

namespace {
// Builds the tree but leaves it unattached, so each caller can adjust the root before it joins a
// scene. A null template is accepted and logged, so a failed load's result can be passed straight
// in.
std::unique_ptr<SceneObject> BuildRoot(const std::shared_ptr<const Template>& tmpl) {
    if (!tmpl) {
        Log::Error("[Resources]: Instantiate of a missing template");
        return nullptr;
    }
    std::string error;
    auto roots = tmpl->Build(&error);
    if (roots.empty()) {
        Log::Error("[Resources]: template " + Quote(tmpl->name()) + " could not be built: " +
                   (error.empty() ? std::string("it has no nodes") : error));
        return nullptr;
    }
    // Only the first root is handed on; others are destroyed with the vector.
    return std::move(roots.front());
}
} // namespace

SceneObject* Instantiate(const std::shared_ptr<const Template>& tmpl, SceneObject* parent) {
    auto root = BuildRoot(tmpl);
    return root ? SceneObject::Attach(std::move(root), parent, false) : nullptr;
}

SceneObject* InstantiateInactive(const std::shared_ptr<const Template>& tmpl, SceneObject* parent) {
    auto root = BuildRoot(tmpl);
    if (!root)
        return nullptr;
    // The template's own state is read before it is overwritten, because it decides below whether
    // the components are awoken. Deactivating must come before Attach, or the tree would join the
    // scene active.
    bool wake = root->activeSelf();
    root->SetActive(false);
    SceneObject* made = SceneObject::Attach(std::move(root), parent, false);
    if (made && wake)
        made->AwakeWhileInactive();
    return made;
}

SceneObject* Instantiate(const std::shared_ptr<const Template>& tmpl, Vec3 position, Quat rotation,
                         SceneObject* parent) {
    auto root = BuildRoot(tmpl);
    if (!root)
        return nullptr;
    // The root has no parent yet, so its local values are also its world values. Passing true to
    // Attach, where the other overload passes false, keeps that world placement under the parent:
    // with an unrotated, unscaled parent at x 10, a position of x 3 stays at world x 3.
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalRotation(rotation);
    return SceneObject::Attach(std::move(root), parent, true);
}

} // namespace engine
