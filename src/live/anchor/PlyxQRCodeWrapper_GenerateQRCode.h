// QR codes as textures: the push address the camera reads from the screen, and the reading back of a code
// from pixels.
#pragma once

#include "engine/core/Math.h"
#include "engine/media/Texture2D.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class PlyxQRCodeWrapper_GenerateQRCode final {
public:
    static constexpr int kDefaultSide = 256;

    // The code fills the whole texture (no quiet zone): the form around it is the margin.
    static std::shared_ptr<engine::Texture2D> GenerateQRCode(const std::string& content);
    static std::shared_ptr<engine::Texture2D> GenerateQRCode(const std::string& content, int width,
                                                             int height);
    // One pixel per module with a quiet zone of one module, level M: dark modules in the colour, light ones
    // white.
    static std::shared_ptr<engine::Texture2D> GenerateQRCode(const std::string& content, engine::Color color);
    static std::shared_ptr<engine::Texture2D> GenerateQRCode(const std::string& content, int width,
                                                             int height, engine::Color color);
    // The coloured code with the icon's pixels over a centred rectangle of the icon's size.
    static std::shared_ptr<engine::Texture2D> GenerateQRCode(const std::string& content, engine::Color color,
                                                             const engine::Texture2D& icon);
    static std::shared_ptr<engine::Texture2D> GenerateQRCode(const std::string& content, int width,
                                                             int height, engine::Color color,
                                                             const engine::Texture2D& icon);

    // The text of a QR code found in RGBA pixels (rows from the top), or none.
    static std::optional<std::string> ScanQRCode(const engine::Texture2D& texture, int width, int height);
    static std::optional<std::string> ScanQRCode(const std::vector<std::uint8_t>& rgba, int width,
                                                 int height);

    // The module matrix of the content (true = dark), side × side; empty when it cannot be encoded.
    static std::vector<bool> Modules(const std::string& content, int& side);
};

} // namespace vr
