#pragma once

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The player's persistent profile: named integer and float entries kept in one SQLite file.
//
// Storage: one table `profile (key TEXT PRIMARY KEY, kind TEXT, int_value INTEGER,
// float_value REAL)`, WAL journal. Every set_* runs as its own transaction and is committed
// before it returns, so a write survives the process being killed right after it. The file
// is synced with `synchronous=NORMAL`: a power cut may lose the last few writes but never
// leaves a damaged file, and a write costs no disk flush, which keeps a kill or a purchase
// (several writes in one frame) from stalling the frame on slow phone storage.
//
// Keys are arbitrary text, spaces and quotes included, and are always bound as parameters.
// An entry holds exactly one kind: the last set_int or set_float decides it.
//
// Reading an entry of the other kind converts rather than failing, because the game treats
// the profile as plain numbers and a missing entry and 0 are already the same thing:
//   - get_float of an int entry gives the int as a float (exact up to 2^24);
//   - get_int of a float entry truncates toward zero and saturates at the int range;
//     a NaN float gives the caller's default.
//
// A file that cannot be opened, or that is not a healthy database (not SQLite at all, fails
// `PRAGMA quick_check`, or holds a foreign table layout), is renamed to
// `<path>.corrupt-<unix time>` (its -wal and -shm files follow it), one line on stderr says
// so, and a fresh profile starts at the same path. The old file is never deleted. When even
// a fresh file cannot be created the profile lives in memory for this run (also announced
// on stderr); everything keeps working except that nothing is saved.
//
// Single-threaded: all calls come from the main loop. Reads and writes before open() (or
// after close()) read the default and save nothing.
class ProfileStore {
public:
    ProfileStore() = default;
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // Opens (creating the file and its parent folders as needed) the profile at `path`,
    // closing any profile opened before. Returns true when the profile is backed by that
    // file, false when it fell back to memory.
    bool open(const std::string& path);
    void close();

    bool is_open() const { return db_ != nullptr; }
    // True when the profile could not be kept on disk and lives only for this run.
    bool in_memory() const { return in_memory_; }

    int get_int(std::string_view key, int def = 0) const;
    float get_float(std::string_view key, float def = 0.f) const;
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    bool has_key(std::string_view key) const;

    // The path given to open(), also when the profile fell back to memory.
    const std::string& path() const { return path_; }

    // `$XDG_DATA_HOME/mission-shooter/profile.db`, or `$HOME/.local/share/mission-shooter/
    // profile.db` when XDG_DATA_HOME is unset, empty or relative (as the XDG rules ask).
    static std::string default_path();

private:
    enum class Kind { none, integer, real };
    struct Entry {
        Kind kind = Kind::none;
        long long i = 0;
        double f = 0.0;
        bool f_null = false;
    };
    enum class Attempt { ok, damaged, unavailable };

    Attempt try_open(const char* filename, std::string& why);
    void open_in_memory();
    void release();
    Entry read(std::string_view key) const;
    void write(sqlite3_stmt* stmt, std::string_view key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* put_int_ = nullptr;
    sqlite3_stmt* put_float_ = nullptr;
    std::string path_;
    bool in_memory_ = false;
    // A failing disk is reported once per streak of failed writes, not once per write.
    bool write_failing_ = false;
};

} // namespace eng
