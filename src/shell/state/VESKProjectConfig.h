// A small project configuration record: read from the packed text resource "ConfigFile/config", and
// written to (or removed from) a folder of the app's data.
#pragma once

#include <string>

namespace ProjectConfig {

class VESKProjectConfig final {
public:
    std::string localProxy;

    // The app's data folder joined with "Resources/ConfigFile", and "config.json" in it.
    static std::string SAVE_PATH_DIR();
    static std::string CONFIG_FILE_PATH();

    // The shared record, read on first use; a missing or unreadable resource gives the default one.
    static VESKProjectConfig& Instance();
    // Writes the record as indented JSON, making the folder when missing; false when it could not.
    bool Save() const;
    // Removes the folder with what it holds.
    static void Delete();

    // The record of a JSON text; a text that is not one (or holds a wrong type) gives the default record
    // and the error.
    static VESKProjectConfig FromJson(const std::string& text, std::string* error);
};

} // namespace ProjectConfig
