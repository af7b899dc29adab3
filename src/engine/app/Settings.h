// The persistent key-value store for integers, floats and texts, on SQLite in a file of its own.
#pragma once

#include <string>

namespace engine {

class Settings final {
public:
    // Opens (or creates) the store. A file SQLite finds damaged is kept as "<file>.corrupt-N" (the first
    // free N) and replaced by an empty store. A file out of reach (no rights, read-only, a folder) is left
    // alone: its values are read where they can be, and changes live in memory only. Either way the
    // standard error says so once, as does the first failed write.
    static void Open(const std::string& file);
    static void Close();
    static const std::string& file();

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes go to the file as they happen; Save makes sure they have reached the disk.
    static void Save();
};

} // namespace engine
