// The publisher's state that the album menu reads before it opens the editor.
#pragma once

namespace vr {

class UploadScript final {
public:
    // A work is being cut, mixed or uploaded.
    static inline bool isUploading{false};
};

} // namespace vr
