/*
 * Keeps settings in a memory map backed by an SQLite table. The first access opens the store and
 * loads every row; reads are then answered from the map, and changes go to the map first and to
 * the file at once. When the file cannot be used, the map carries on alone and the user is told
 * once. Save does not write values: it moves SQLite's write-ahead log into the main file. One
 * mutex covers the store, taken by the public functions and their helpers.
 */
#include "engine/app/Settings.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

// The methods here take no lock themselves; callers hold the mutex, which is not recursive.
struct Store {
    std::mutex mutex;
    sqlite3* db{nullptr};
    std::string file;
    bool opened{false};
    bool readOnly{false};
    // Besides limiting the message to one per Open, this turns off the shortcuts in Write and
    // Remove, because map and file may differ once a write has failed.
    bool saidNotSaved{false};
    // Written since the last Save: a Save with nothing new touches no file.
    bool unsaved{false};
    std::map<std::string, Value> values;

    ~Store() { CloseDb(); }

    // Safe to repeat. SQLite usually hands back a handle even when opening fails, so failed opens
    // must come through here as well.
    void CloseDb() {
        if (db)
            sqlite3_close(db);
        db = nullptr;
    }

    bool Exec(const char* sql) { return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Why the last call failed, and whether SQLite found the file itself damaged (rather than out of reach).
    struct Failure {
        std::string why;
        bool damaged{false};
    };
    // Must run before CloseDb, as code and message come from the connection. The mask reduces an
    // extended code to its primary one: SQLITE_READONLY_DIRECTORY, 1544, becomes 8,
    // SQLITE_READONLY.
    Failure FailureOf(int rc) const {
        int code = (db ? sqlite3_extended_errcode(db) : rc) & 0xff;
        if (code == SQLITE_READONLY)
            return {"the file cannot be written", false};
        return {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
                code == SQLITE_NOTADB || code == SQLITE_CORRUPT};
    }

    // Opens the file and reads every row into memory; the failure when the file is not a usable store.
    std::optional<Failure> TryOpen() {
        CloseDb();
        values.clear();
        std::optional<Failure> failure;
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            // The file is opened on first use; SQLite falls back to reading one it may not write, and such a
            // store is read, never set up.
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            readOnly = sqlite3_db_readonly(db, "main") == 1;
        }
        // With WAL and NORMAL, a commit is not synced to disk on its own; the sync comes at a
        // checkpoint, which is what Save asks for. The SQLITE_ERROR set here only marks failure,
        // and FailureOf gets the real reason from the connection.
        if (rc == SQLITE_OK && !readOnly &&
            (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
             !Exec("CREATE TABLE IF NOT EXISTS prefs "
                   "(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT)")))
            rc = SQLITE_ERROR;
        if (rc == SQLITE_OK)
            rc = ReadRows();
        if (rc != SQLITE_OK) {
            // Taken before the close, which would discard the reason; clearing the map then drops
            // rows read before the error.
            failure = FailureOf(rc);
            CloseDb();
            values.clear();
        }
        return failure;
    }

    int ReadRows() {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &st, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // SQLite allows NULL in a TEXT primary key, so such a row is possible and is skipped.
            if (!k)
                continue;
            // The kind is the index of the type in Value: 0 int, 1 float, and anything else is
            // read as text.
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
        // SQLITE_DONE is how a complete read ends. Other codes go to the caller, which clears the
        // rows gathered so far.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // A store out of reach for writing may still be read: as an unchanging file, without the locks and
    // the shared-memory file SQLite would need to make. The connection closes again; changes stay in memory.
    void ReadWhatCan() {
        // In a URI these characters have a meaning of their own, so they are escaped: "a#1.db"
        // becomes "file:a%231.db?immutable=1".
        std::string uri = "file:";
        for (char c : file)
            uri += c == '%' || c == '?' || c == '#' ? fmt::format("%{:02X}", c) : std::string(1, c);
        if (sqlite3_open_v2((uri + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) == SQLITE_OK &&
            ReadRows() != SQLITE_OK)
            values.clear();
        // Leaves db null, which is what makes Write and Remove stop after changing the map.
        CloseDb();
    }

    // Said on the standard error as well: a user whose settings silently vanish at every start has no log.
    void NotSaved(const std::string& why) {
        if (saidNotSaved)
            return;
        saidNotSaved = true;
        std::string line = "[Settings]: settings are not being saved to " + file + " (" + why +
                           "); changes last until the app ends";
        Log::Error(line);
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    // The first free "<file>.corrupt-N", so that no earlier kept copy is overwritten.
    std::string KeptCopyName() const {
        std::error_code ec;
        // The "-wal" name is tested too, because a leftover log beside a new copy would be taken
        // for that copy's own. With "corrupt-1" present, the result is "corrupt-2".
        for (int n = 1;; ++n) {
            std::string name = file + ".corrupt-" + std::to_string(n);
            if (!std::filesystem::exists(name, ec) && !std::filesystem::exists(name + "-wal", ec))
                return name;
        }
    }

    // May be called while another file is open: TryOpen closes that connection and replaces its
    // values.
    void Open(const std::string& path) {
        file = path;
        opened = true;
        readOnly = false;
        saidNotSaved = false;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        auto failure = TryOpen();
        if (failure && failure->damaged) {
            // Keep the damaged file for inspection; only then may an empty store take its place.
            std::string kept = KeptCopyName();
            // TryOpen has already closed the connection, so the file can be moved. If the move
            // fails, the first failure stands and the file is left where it is.
            std::filesystem::rename(path, kept, ec);
            if (!ec) {
                // The log and shared-memory files belong to the damaged database; left behind,
                // they would sit beside the new one under its name.
                for (const char* suffix : {"-wal", "-shm"})
                    if (std::error_code none; std::filesystem::exists(path + suffix, none))
                        std::filesystem::rename(path + suffix, kept + suffix, none);
                std::string line = "[Settings]: the settings file is damaged (" + failure->why +
                                   "); it is kept as " + kept + " and settings start empty";
                Log::Error(line);
                std::fprintf(stderr, "%s\n", line.c_str());
                failure = TryOpen();
            }
        }
        if (failure) {
            // Reached after any failure that remains, to save what can still be read.
            ReadWhatCan();
            NotSaved(failure->why);
        } else if (readOnly)
            NotSaved("the file cannot be written");
    }

    // The opened flag is set even when opening fails, so a broken store is not tried again on each
    // access. Without a config path the file is "./settings.db".
    void EnsureOpen() {
        if (!opened) {
            auto dir = Application::configPath();
            Open((std::filesystem::path(dir.empty() ? "." : dir) / "settings.db").string());
        }
    }

    void Write(const std::string& key, const Value& v) {
        // Lists saved again on every tick mostly hold what the store holds already: they cost no disk.
        auto it = values.find(key);
        // Variants compare by type as well as value, so int 1 over float 1.0 is still written.
        // After a failed write, equal values are tried again too.
        if (it != values.end() && it->second == v && !saidNotSaved)
            return;
        // The map changes before the file is considered, so a reader gets the new value even when
        // it cannot be stored.
        values[key] = v;
        if (!db || readOnly)
            return;
        unsaved = true;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(
                db, "INSERT OR REPLACE INTO prefs (key, kind, ival, fval, sval) VALUES (?,?,?,?,?)", -1, &st,
                nullptr) != SQLITE_OK) {
            NotSaved(sqlite3_errmsg(db));
            return;
        }
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // This number is stored in the file, so reordering the types in Value would make existing
        // rows read as the wrong type.
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        // Just the column that fits the type is filled below; the other two stay NULL.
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
            NotSaved(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }

    // A null key means every key. Removing a key the map lacks costs no disk access, unless an
    // earlier write failed and the file may still hold it.
    void Remove(const std::string* key) {
        if (key && !values.count(*key) && !saidNotSaved)
            return;
        if (key)
            values.erase(*key);
        else
            values.clear();
        if (!db || readOnly)
            return;
        unsaved = true;
        sqlite3_stmt* st = nullptr;
        const char* sql = key ? "DELETE FROM prefs WHERE key = ?" : "DELETE FROM prefs";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            NotSaved(sqlite3_errmsg(db));
            return;
        }
        if (key)
            sqlite3_bind_text(st, 1, key->c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            NotSaved(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
};

// Created on first use and destroyed at program exit, where the destructor closes the database.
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
    // A value of another type counts as absent: after SetInt("k", 3), GetFloat("k", 1.5f) returns
    // 1.5, with no conversion.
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
    // The next access therefore opens the default file in the config folder; to use another one,
    // call Open first.
    s.opened = false;
    s.file.clear();
}

const std::string& Settings::file() {
    return S().file;
}

void Settings::SetInt(const std::string& key, int value) {
    Set(key, value);
}
int Settings::GetInt(const std::string& key, int defaultValue) {
    return Get(key, defaultValue);
}
void Settings::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
float Settings::GetFloat(const std::string& key, float defaultValue) {
    return Get(key, defaultValue);
}
void Settings::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}
std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, defaultValue);
}

bool Settings::HasKey(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    // Ignores the type, so this can be true while a getter of a different type returns its
    // default.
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
    // Does not open the store, since one never opened has nothing to save. If the checkpoint
    // statement fails, unsaved stays set and the next Save tries again.
    if (s.db && s.unsaved && s.Exec("PRAGMA wal_checkpoint(FULL)"))
        s.unsaved = false;
}

} // namespace engine
