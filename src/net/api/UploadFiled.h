// Which profile picture an upload replaces; its name is the multipart field the server reads.
#pragma once

#include <string>

namespace vr {

enum class UploadFiled { headphoto, background };

inline std::string UploadFiledName(UploadFiled filed) {
    return filed == UploadFiled::background ? "background" : "headphoto";
}

} // namespace vr
