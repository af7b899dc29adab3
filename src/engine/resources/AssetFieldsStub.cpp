// TEMPORARY: stand-ins for the picture field readers until the resources module lands; delete this
// file at merge.
#include "engine/resources/Resources.h"

namespace engine {

std::string FieldValue<std::shared_ptr<Texture2D>>::Read(std::shared_ptr<Texture2D>&, const nlohmann::json&,
                                                         FieldContext&) {
    return "picture fields are not readable yet";
}

std::string FieldValue<std::shared_ptr<Sprite>>::Read(std::shared_ptr<Sprite>&, const nlohmann::json&,
                                                      FieldContext&) {
    return "picture fields are not readable yet";
}

} // namespace engine
