#include "engine/store/ProfileStore.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr const char* k_app_folder = "mission-shooter";

constexpr const char* k_schema = "CREATE TABLE IF NOT EXISTS profile ("
                                 " key TEXT PRIMARY KEY NOT NULL,"
                                 " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
                                 " int_value INTEGER,"
                                 " float_value REAL"
                                 ") WITHOUT ROWID";

constexpr const char* k_select = "SELECT kind, int_value, float_value FROM profile WHERE key = ?1";

constexpr const char* k_put_int =
    "INSERT INTO profile (key, kind, int_value, float_value) VALUES (?1, 'int', ?2, NULL)"
    " ON CONFLICT (key) DO UPDATE SET kind = 'int', int_value = excluded.int_value, float_value = NULL";

// A NaN bound as a double is stored by SQLite as NULL; a float entry with a NULL value is
// therefore read back as NaN.
constexpr const char* k_put_float =
    "INSERT INTO profile (key, kind, int_value, float_value) VALUES (?1, 'float', NULL, ?2)"
    " ON CONFLICT (key) DO UPDATE SET kind = 'float', int_value = NULL, float_value = excluded.float_value";

// Binding with SQLITE_STATIC spares a copy of the key per call: the view outlives the step.
// A default-constructed view has a null data pointer, which SQLite would bind as NULL.
void bind_key(sqlite3_stmt* stmt, std::string_view key) {
    const char* text = key.data() != nullptr ? key.data() : "";
    sqlite3_bind_text(stmt, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the profile and its WAL companions to `<path>.corrupt-<unix time>[-n]`.
// Returns the new main file name, or an empty string when the rename failed.
std::string move_aside(const std::string& path, std::string& why) {
    const std::string stem = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = stem;
    for (int n = 2; exists(target) || exists(target + "-wal"); ++n)
        target = stem + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        why = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        if (exists(companion)) {
            fs::rename(companion, target + suffix, ec);
            if (ec)
                std::fprintf(stderr, "profile: could not move %s aside (%s)\n", companion.c_str(),
                             ec.message().c_str());
        }
    }
    return target;
}

int exec_sql(sqlite3* db, const char* sql, std::string& why) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) why = err != nullptr ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc;
}

// Runs a pragma that answers one text row and returns that text ("" on failure).
std::string pragma_text(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (text != nullptr) out = reinterpret_cast<const char*>(text);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

// SQLite's diagnostics can span lines (quick_check lists every bad page); the message we
// print is one line, so fold them and keep the start.
std::string one_line(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out.push_back(space ? ' ' : c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    constexpr size_t k_max = 160;
    if (out.size() > k_max) out = out.substr(0, k_max) + "...";
    return out;
}

// A non-empty file that does not start with SQLite's magic is refused before SQLite opens
// it: SQLite would otherwise take any -wal and -shm beside it for its own and rewrite them,
// and they belong with the file when it is moved aside.
bool plainly_not_sqlite(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    char header[16] = {};
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    return n > 0 && (n < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0);
}

bool table_exists(sqlite3* db, const char* name, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1, &stmt,
                            nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        rc = sqlite3_step(stmt);
        found = rc == SQLITE_ROW;
        rc = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? SQLITE_OK : rc;
    }
    sqlite3_finalize(stmt);
    return found;
}

bool is_lock_error(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

ProfileStore::~ProfileStore() {
    release();
}

void ProfileStore::release() {
    sqlite3_finalize(select_);
    sqlite3_finalize(put_int_);
    sqlite3_finalize(put_float_);
    select_ = put_int_ = put_float_ = nullptr;
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void ProfileStore::close() {
    release();
    in_memory_ = false;
    write_failing_ = false;
}

ProfileStore::Attempt ProfileStore::try_open(const char* filename, std::string& why) {
    if (std::strcmp(filename, ":memory:") != 0 && plainly_not_sqlite(filename)) {
        why = "not an SQLite database";
        return Attempt::damaged;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(filename, &db_, flags, nullptr);
    auto fail = [&](int code, Attempt kind) {
        if (why.empty()) why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        why = one_line(why);
        release();
        // Another running copy of the game holding the file is not damage: leave it alone.
        return is_lock_error(code) ? Attempt::unavailable : kind;
    };
    if (rc != SQLITE_OK) return fail(rc, Attempt::damaged);

    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return fail(SQLITE_READONLY, Attempt::damaged);
    }

    // Everything up to the journal switch only reads, so a profile found damaged is moved
    // aside exactly as it was found.
    const std::string check = pragma_text(db_, "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return fail(rc, Attempt::damaged);
    if (check != "ok") {
        why = "integrity check failed: " + check;
        return fail(SQLITE_CORRUPT, Attempt::damaged);
    }
    const bool existing = table_exists(db_, "profile", rc);
    if (rc != SQLITE_OK) return fail(rc, Attempt::damaged);

    const auto prepare_all = [&] {
        for (auto [sql, stmt] : {std::pair{k_select, &select_}, std::pair{k_put_int, &put_int_},
                                 std::pair{k_put_float, &put_float_}}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
            const int prc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (prc != SQLITE_OK) return prc;
        }
        return SQLITE_OK;
    };
    // A table of that name with another layout (no key column, key not unique...) fails to
    // prepare and counts as damage.
    if (existing && (rc = prepare_all()) != SQLITE_OK) {
        why = std::string("the profile table has another layout (") + sqlite3_errmsg(db_) + ")";
        return fail(rc, Attempt::damaged);
    }

    const std::string mode = pragma_text(db_, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return fail(rc, Attempt::damaged);
    // A file system without shared-memory support refuses WAL; the rollback journal it keeps
    // is just as safe, only slower, so that is no reason to give up on the file.
    if (mode != "wal" && mode != "memory")
        std::fprintf(stderr, "profile: %s cannot use a WAL journal here; using '%s' instead\n", filename,
                     mode.c_str());
    if ((rc = exec_sql(db_, "PRAGMA synchronous=NORMAL", why)) != SQLITE_OK)
        return fail(rc, Attempt::damaged);
    if (!existing) {
        if ((rc = exec_sql(db_, k_schema, why)) != SQLITE_OK) return fail(rc, Attempt::damaged);
        if ((rc = prepare_all()) != SQLITE_OK) return fail(rc, Attempt::damaged);
    }
    return Attempt::ok;
}

void ProfileStore::open_in_memory() {
    std::string why;
    in_memory_ = true;
    if (try_open(":memory:", why) != Attempt::ok)
        std::fprintf(stderr, "profile: could not even start an in-memory profile (%s)\n", why.c_str());
}

bool ProfileStore::open(const std::string& path) {
    close();
    path_ = path;

    const fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr,
                     "profile: cannot create the folder of %s (%s); the profile is kept in memory and "
                     "nothing will be saved this run\n",
                     path.c_str(), ec.message().c_str());
        open_in_memory();
        return false;
    }

    std::string why;
    Attempt result = try_open(path.c_str(), why);
    if (result == Attempt::ok) return true;

    // Only a regular file of ours is moved; a folder or device at the path is not a profile.
    if (result == Attempt::damaged && fs::is_regular_file(file, ec)) {
        std::string move_error;
        const std::string moved = move_aside(path, move_error);
        if (moved.empty()) {
            std::fprintf(stderr,
                         "profile: %s cannot be used (%s) and could not be moved aside (%s); the profile is "
                         "kept in memory and nothing will be saved this run\n",
                         path.c_str(), why.c_str(), move_error.c_str());
            open_in_memory();
            return false;
        }
        std::fprintf(stderr, "profile: %s cannot be used (%s); moved it to %s and started a fresh profile\n",
                     path.c_str(), why.c_str(), moved.c_str());
        why.clear();
        result = try_open(path.c_str(), why);
        if (result == Attempt::ok) return true;
    }

    std::fprintf(stderr,
                 "profile: cannot open %s (%s); the profile is kept in memory and nothing will be saved "
                 "this run\n",
                 path.c_str(), why.c_str());
    open_in_memory();
    return false;
}

ProfileStore::Entry ProfileStore::read(std::string_view key) const {
    Entry e;
    if (select_ == nullptr) return e;
    sqlite3_reset(select_);
    bind_key(select_, key);
    if (sqlite3_step(select_) == SQLITE_ROW) {
        const unsigned char* kind = sqlite3_column_text(select_, 0);
        if (kind != nullptr && kind[0] == 'i') {
            e.kind = Kind::integer;
            e.i = sqlite3_column_int64(select_, 1);
        } else {
            e.kind = Kind::real;
            e.f_null = sqlite3_column_type(select_, 2) == SQLITE_NULL;
            e.f = sqlite3_column_double(select_, 2);
        }
    }
    // Resetting ends the read transaction at once instead of holding it until the next call.
    sqlite3_reset(select_);
    return e;
}

int ProfileStore::get_int(std::string_view key, int def) const {
    const Entry e = read(key);
    switch (e.kind) {
    case Kind::none:
        return def;
    case Kind::integer:
        // Only this store writes 32-bit values; a wider one put there by another tool saturates.
        return static_cast<int>(std::clamp<long long>(e.i, INT_MIN, INT_MAX));
    case Kind::real:
        break;
    }
    if (e.f_null || std::isnan(e.f)) return def;
    if (e.f >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (e.f <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(e.f); // truncates toward zero
}

float ProfileStore::get_float(std::string_view key, float def) const {
    const Entry e = read(key);
    switch (e.kind) {
    case Kind::none:
        return def;
    case Kind::integer:
        return static_cast<float>(e.i);
    case Kind::real:
        break;
    }
    return e.f_null ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(e.f);
}

bool ProfileStore::has_key(std::string_view key) const {
    return read(key).kind != Kind::none;
}

void ProfileStore::write(sqlite3_stmt* stmt, std::string_view key) {
    bind_key(stmt, key);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) {
        write_failing_ = false;
        return;
    }
    if (!write_failing_)
        std::fprintf(stderr, "profile: could not save \"%.*s\" to %s (%s)\n", static_cast<int>(key.size()),
                     key.data() != nullptr ? key.data() : "", path_.c_str(), sqlite3_errmsg(db_));
    write_failing_ = true;
}

void ProfileStore::set_int(std::string_view key, int value) {
    if (put_int_ == nullptr) return;
    sqlite3_reset(put_int_);
    sqlite3_bind_int(put_int_, 2, value);
    write(put_int_, key);
}

void ProfileStore::set_float(std::string_view key, float value) {
    if (put_float_ == nullptr) return;
    sqlite3_reset(put_float_);
    sqlite3_bind_double(put_float_, 2, static_cast<double>(value));
    write(put_float_, key);
}

std::string ProfileStore::default_path() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string home_dir = home != nullptr ? home : "";
        if (home_dir.empty()) {
            // No HOME (a service or a bare test environment): ask the password database.
            if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
                home_dir = pw->pw_dir;
        }
        base = home_dir.empty() ? fs::path(".") : fs::path(home_dir) / ".local" / "share";
    }
    return (base / k_app_folder / "profile.db").string();
}

} // namespace eng
