/*
 * Turns text into QR textures and reads QR text back from RGBA pixels. The drawing overloads share
 * one path: QREncode gets the module matrix from libqrencode, QRFill samples it into a texture,
 * and the icon overloads then paste over the middle. A failed encode travels on as side 0, which
 * QRFill turns into a null texture, so callers must test the result. Scanning is separate and goes
 * to ZXing.
 */
#include "live/anchor/PlyxQRCodeWrapper_GenerateQRCode.h"

#include "engine/core/Log.h"

// Must stand before the ZXing include, whose header tests it: it makes text() return UTF-8 in a
// std::string, the type ScanQRCode hands back.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <qrencode.h>

#include <algorithm>

namespace vr {

namespace {

// Works back from each pixel to the module under it. With side 21, margin 0 and width 256, x 12
// gives 12 * 21 / 256 = 0 and x 13 gives 1, so a module is 12 or 13 pixels wide. A texture
// narrower than the span skips modules.
std::shared_ptr<engine::Texture2D> QRFill(const std::vector<bool>& modules, int side, int margin, int width,
                                          int height, engine::Color dark) {
    if (side <= 0 || width <= 0 || height <= 0 || width > engine::Texture2D::kMaxDecodeSide ||
        height > engine::Texture2D::kMaxDecodeSide)
        return nullptr;
    auto texture = engine::Texture2D::Create(width, height);
    texture->filterMode = engine::FilterMode::Point;
    auto& px = texture->pixels();
    int span = side + 2 * margin;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    for (int y = 0; y < height; ++y) {
        int my = y * span / height - margin;
        for (int x = 0; x < width; ++x) {
            int mx = x * span / width - margin;
            // The range tests come before the index: with a margin of 1 the outer modules have mx
            // or my at -1 or at side, and stay white.
            bool on = mx >= 0 && my >= 0 && mx < side && my < side && modules[size_t(my) * side + mx];
            std::uint8_t* p = &px[(size_t(y) * width + x) * 4];
            p[0] = on ? byte(dark.r) : 255;
            p[1] = on ? byte(dark.g) : 255;
            p[2] = on ? byte(dark.b) : 255;
            p[3] = 255;
        }
    }
    texture->Apply();
    return texture;
}

// The icon is not scaled: one larger than the code is cut to its top left part. Its alpha is
// copied too, not blended. A 64 pixel icon on a 256 pixel code starts at (256 - 64) / 2 = 96.
void QROverlay(engine::Texture2D& code, const engine::Texture2D& icon) {
    int w = std::min(icon.width(), code.width()), h = std::min(icon.height(), code.height());
    int x0 = (code.width() - w) / 2, y0 = (code.height() - h) / 2;
    for (int y = 0; y < h; ++y)
        std::copy_n(&icon.pixels()[size_t(y) * icon.width() * 4], size_t(w) * 4,
                    &code.pixels()[(size_t(y + y0) * code.width() + x0) * 4]);
    code.Apply();
}

std::vector<bool> QREncode(const std::string& content, QRecLevel level, int& side) {
    side = 0;
    // Passing the length keeps zero bytes inside the content, and version 0 lets the library pick
    // the smallest symbol that fits.
    QRcode* code = QRcode_encodeData(static_cast<int>(content.size()),
                                     reinterpret_cast<const unsigned char*>(content.data()), 0, level);
    if (!code) {
        engine::Log::Error("[QRCode]: the text cannot be encoded");
        return {};
    }
    side = code->width;
    std::vector<bool> modules(size_t(side) * side);
    // Only the lowest bit says dark or light; the higher bits describe the module's role in the
    // symbol.
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i] = code->data[i] & 1;
    QRcode_free(code);
    return modules;
}

} // namespace

std::vector<bool> PlyxQRCodeWrapper_GenerateQRCode::Modules(const std::string& content, int& side) {
    return QREncode(content, QR_ECLEVEL_M, side);
}

std::shared_ptr<engine::Texture2D>
PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(const std::string& content) {
    return GenerateQRCode(content, kDefaultSide, kDefaultSide);
}

std::shared_ptr<engine::Texture2D>
PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(const std::string& content, int width, int height) {
    int side = 0;
    auto modules = QREncode(content, QR_ECLEVEL_L, side);
    return QRFill(modules, side, 0, width, height, {0, 0, 0, 1});
}

// The smallest symbol has 21 modules a side, so its texture is 23 by 23.
std::shared_ptr<engine::Texture2D>
PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(const std::string& content, engine::Color color) {
    int side = 0;
    auto modules = QREncode(content, QR_ECLEVEL_M, side);
    return QRFill(modules, side, 1, side + 2, side + 2, color);
}

std::shared_ptr<engine::Texture2D>
PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(const std::string& content, int width, int height,
                                                 engine::Color color) {
    int side = 0;
    auto modules = QREncode(content, QR_ECLEVEL_M, side);
    return QRFill(modules, side, 1, width, height, color);
}

std::shared_ptr<engine::Texture2D>
PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(const std::string& content, engine::Color color,
                                                 const engine::Texture2D& icon) {
    auto code = GenerateQRCode(content, color);
    if (code)
        QROverlay(*code, icon);
    return code;
}

std::shared_ptr<engine::Texture2D>
PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(const std::string& content, int width, int height,
                                                 engine::Color color, const engine::Texture2D& icon) {
    auto code = GenerateQRCode(content, width, height, color);
    if (code)
        QROverlay(*code, icon);
    return code;
}

std::optional<std::string> PlyxQRCodeWrapper_GenerateQRCode::ScanQRCode(const engine::Texture2D& texture,
                                                                        int width, int height) {
    if (width != texture.width() || height != texture.height())
        return std::nullopt;
    return ScanQRCode(texture.pixels(), width, height);
}

std::optional<std::string> PlyxQRCodeWrapper_GenerateQRCode::ScanQRCode(const std::vector<std::uint8_t>& rgba,
                                                                        int width, int height) {
    // The view below borrows the buffer without copying, so the size is checked first. Longer
    // buffers pass, and RGBX makes the reader ignore alpha.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4)
        return std::nullopt;
    static const ZXing::DecodeHints hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode);
    ZXing::ImageView view(rgba.data(), width, height, ZXing::ImageFormat::RGBX);
    auto result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

} // namespace vr
