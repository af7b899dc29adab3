#include "engine/app/Settings.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <variant>

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    std::mutex mutex;
    sqlite3* db { nullptr };
    std::string file;
    bool opened { false };
    std::map<std::string, Value> values;

    ~Store() { CloseDb(); }

    void CloseDb() {
        if (db)
            sqlite3_close(db);
        db = nullptr;
    }

    bool Exec(const char* sql) { return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Opens the file and reads every row into memory; false when the file is not a readable store.
    bool TryOpen(std::string& why) {
        CloseDb();
        values.clear();
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : "cannot open";
            CloseDb();
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
            !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
                  "ival INTEGER, fval REAL, sval TEXT)")) {
            why = sqlite3_errmsg(db);
            CloseDb();
            return false;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            CloseDb();
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!k)
                continue;
            switch (sqlite3_column_int(st, 1)) {
            case 0:
                values[k] = static_cast<int>(sqlite3_column_int64(st, 2));
                break;
            case 1:
                values[k] = static_cast<float>(sqlite3_column_double(st, 3));
                break;
            default: {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
                values[k] = std::string(t ? t : "");
            }
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            CloseDb();
            values.clear();
            return false;
        }
        return true;
    }

    void Open(const std::string& path) {
        file = path;
        opened = true;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::string why;
        if (TryOpen(why))
            return;
        Log::Error("[Settings]: the settings file could not be read (" + why + "); starting with empty settings");
        // keep the unreadable file for inspection instead of overwriting it
        for (const char* suffix : { "", "-wal", "-shm" }) {
            std::filesystem::path p = path + suffix;
            if (std::filesystem::exists(p, ec))
                std::filesystem::rename(p, path + ".corrupt" + suffix, ec);
        }
        if (!TryOpen(why)) {
            Log::Error("[Settings]: settings are kept in memory only (" + why + ")");
            CloseDb();
        }
    }

    void EnsureOpen() {
        if (!opened) {
            auto dir = Application::configPath();
            Open((std::filesystem::path(dir.empty() ? "." : dir) / "settings.db").string());
        }
    }

    void Write(const std::string& key, const Value& v) {
        values[key] = v;
        if (!db)
            return;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, ival, fval, sval) VALUES (?,?,?,?,?)", -1,
                               &st, nullptr) != SQLITE_OK)
            return;
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        sqlite3_bind_null(st, 3);
        sqlite3_bind_null(st, 4);
        sqlite3_bind_null(st, 5);
        if (auto* i = std::get_if<int>(&v))
            sqlite3_bind_int64(st, 3, *i);
        else if (auto* f = std::get_if<float>(&v))
            sqlite3_bind_double(st, 4, *f);
        else
            sqlite3_bind_text(st, 5, std::get<std::string>(v).c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            Log::Error(std::string("[Settings]: could not store a value: ") + sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }

    void Remove(const std::string* key) {
        if (key)
            values.erase(*key);
        else
            values.clear();
        if (!db)
            return;
        sqlite3_stmt* st = nullptr;
        const char* sql = key ? "DELETE FROM prefs WHERE key = ?" : "DELETE FROM prefs";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return;
        if (key)
            sqlite3_bind_text(st, 1, key->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
};

Store& S() {
    static Store s;
    return s;
}

template <typename T> T Get(const std::string& key, T fallback) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    auto it = s.values.find(key);
    if (it == s.values.end())
        return fallback;
    if (auto* v = std::get_if<T>(&it->second))
        return *v;
    return fallback;
}

template <typename T> void Set(const std::string& key, T value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    s.Write(key, Value(std::move(value)));
}

} // namespace

void Settings::Open(const std::string& file) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.Open(file);
}

void Settings::Close() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.CloseDb();
    s.values.clear();
    s.opened = false;
    s.file.clear();
}

const std::string& Settings::file() { return S().file; }

void Settings::SetInt(const std::string& key, int value) { Set(key, value); }
int Settings::GetInt(const std::string& key, int defaultValue) { return Get(key, defaultValue); }
void Settings::SetFloat(const std::string& key, float value) { Set(key, value); }
float Settings::GetFloat(const std::string& key, float defaultValue) { return Get(key, defaultValue); }
void Settings::SetString(const std::string& key, const std::string& value) { Set(key, value); }
std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, defaultValue);
}

bool Settings::HasKey(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    return s.values.count(key) > 0;
}

void Settings::DeleteKey(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    s.Remove(&key);
}

void Settings::DeleteAll() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    s.Remove(nullptr);
}

void Settings::Save() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (s.db)
        s.Exec("PRAGMA wal_checkpoint(FULL)");
}

} // namespace engine
