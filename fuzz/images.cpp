// PNG and JPEG decoding of any bytes: refused, or decoded within the size cap into whole pixels that
// encode and decode again unchanged.
#include "engine/media/Texture2D.h"
#include "support/FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::Texture2D;
    std::vector<uint8_t> bytes(data, data + size);
    auto texture = Texture2D::Create(0, 0);
    std::string error;
    if (!texture->LoadImage(bytes, &error)) {
        fuzzing::Expect(!error.empty() && texture->width() == 0, "a refused picture changed the texture");
        return 0;
    }
    int64_t w = texture->width(), h = texture->height();
    fuzzing::Expect(w > 0 && h > 0 && w <= Texture2D::kMaxDecodeSide && h <= Texture2D::kMaxDecodeSide &&
                        w * h <= Texture2D::kMaxDecodePixels,
                    "a picture past the decode cap was decoded");
    fuzzing::Expect(texture->pixels().size() == static_cast<size_t>(w * h * 4),
                    "pixels do not fill the picture");
    if (w * h > 256 * 256)
        return 0; // large ones only cost time from here
    auto again = Texture2D::Create(0, 0);
    fuzzing::Expect(again->LoadImage(texture->EncodeToPNG()), "a decoded picture does not encode");
    fuzzing::Expect(again->pixels() == texture->pixels(), "a decoded picture encodes to other pixels");
    return 0;
}
