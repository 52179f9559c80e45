/*
 * Exercises a key-value store kept in one SQLite file, from plain round trips to a killed process,
 * damaged files, unusable paths and use before open(). The fixture supplies a temporary folder and
 * a profile path below folders that do not exist yet. Tests of saved data write through one store,
 * let it close, then open a second one on the same path, so the values read come from disk. The
 * bad-file cases plant a file first, capture stderr around open() and compare the renamed file
 * with the bytes read beforehand.
 */
#include "engine/store/ProfileStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using eng::ProfileStore;

namespace {

// Binary mode keeps the bytes as they are, so results can be compared for equality. A file that
// cannot be opened gives an empty string rather than an error, which is why the caller that needs
// content checks for empty.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever was at the path. The parent folder must exist already, since an output stream
// creates no folders.
void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files that open() moved aside next to `path`.
std::vector<fs::path> moved_aside(const fs::path& path) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(path.parent_path())) {
        const std::string name = e.path().filename().string();
        // A match at position 0 is a prefix test. It also accepts companions of a moved file, such
        // as one ending in "-wal", so a single rescue can yield three entries.
        if (name.rfind(path.filename().string() + ".corrupt-", 0) == 0) found.push_back(e.path());
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "profile-test-XXXXXX").string();
        // mkdtemp creates the folder and writes its final name over the X characters, so it needs
        // the string's own writable buffer. Afterwards tmpl holds the real path.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The two middle folders are left uncreated, so open() has to make them. Tests that plant
        // a file at this path must create them first.
        path_ = dir_ / "nested" / "folder" / "profile.db";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed cleanup without throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path path_;
};

// Exactly one of the two optionals is set. expect_samples() dereferences f whenever i is empty, so
// a row with neither would be undefined behaviour.
struct Sample {
    std::string key;
    std::optional<int> i;
    std::optional<float> f;
};

// Keys that differ only by a space, a letter's case or a trailing character must stay
// separate entries; every value is different so a collision shows up as a wrong read.
const std::vector<Sample>& samples() {
    // The list mixes limits with awkward keys: the empty key, non-ASCII text, and a quote sequence
    // that would break an SQL statement if the key were pasted into it. The floats include the
    // largest finite value, the smallest denormal and infinity.
    static const std::vector<Sample> s = {
        {"TotalDoller", 15, {}},
        {"Total Enemy In Mission 3", 30, {}},
        {"Total Enemies Kill In Mission3", 7, {}},
        {"Total Enemies Kills By Weapon Desert Eagle", 2, {}},
        {"sound", 0, {}},
        {"Sound", 1, {}},
        {"Star 0", -4, {}},
        {"Star 0 ", 5, {}},
        {"", 6, {}},
        {"quote ' and \" and x'); DROP TABLE profile; --", INT_MIN, {}},
        {"max", INT_MAX, {}},
        {"ünïcödé 任务", 8, {}},
        {"Total Time Played", {}, 3725.25f},
        {"sensivity", {}, -0.125f},
        {"huge", {}, std::numeric_limits<float>::max()},
        {"tiny", {}, std::numeric_limits<float>::denorm_min()},
        {"inf", {}, std::numeric_limits<float>::infinity()},
        {"pi", {}, 3.14159274f},
    };
    return s;
}

void expect_samples(const ProfileStore& store) {
    for (const Sample& s : samples()) {
        SCOPED_TRACE("key \"" + s.key + "\"");
        EXPECT_TRUE(store.has_key(s.key));
        if (s.i) {
            EXPECT_EQ(store.get_int(s.key), *s.i);
            // Asking again with 99, a value no sample holds, separates a stored value from a
            // fallback. "sound" stores 0, which is also what get_int() returns for a missing key,
            // so the first read alone would not prove it was found.
            EXPECT_EQ(store.get_int(s.key, 99), *s.i);
        } else {
            EXPECT_EQ(store.get_float(s.key), *s.f); // exact: a float survives a REAL column
        }
    }
}

TEST_F(ProfileStoreTest, RoundTripsValuesAndKeepsThemAcrossReopen) {
    {
        // The inner scope destroys this store before the second one opens the file.
        ProfileStore store;
        ASSERT_TRUE(store.open(path_.string()));
        EXPECT_FALSE(store.in_memory());
        EXPECT_EQ(store.path(), path_.string());
        for (const Sample& s : samples()) {
            if (s.i)
                store.set_int(s.key, *s.i);
            else
                store.set_float(s.key, *s.f);
        }
        expect_samples(store);

        EXPECT_FALSE(store.has_key("TotalMedal"));
        EXPECT_EQ(store.get_int("TotalMedal"), 0);
        EXPECT_EQ(store.get_int("TotalMedal", 42), 42);
        EXPECT_EQ(store.get_float("TotalMedal"), 0.f);
        EXPECT_EQ(store.get_float("TotalMedal", 1.5f), 1.5f);
        // A prefix or extension of a stored key is not that key.
        EXPECT_FALSE(store.has_key("Total"));
        // Together with the check above, this shows that lookup compares whole keys: "TotalDoller"
        // is stored, yet neither a shorter nor a longer string finds it.
        EXPECT_FALSE(store.has_key("TotalDollerX"));
    }
    ProfileStore again;
    ASSERT_TRUE(again.open(path_.string()));
    expect_samples(again);
    EXPECT_FALSE(again.has_key("TotalMedal"));
}

TEST_F(ProfileStoreTest, FileIsOneWalTableReadableByAnyTool) {
    {
        ProfileStore store;
        ASSERT_TRUE(store.open(path_.string()));
        store.set_int("TotalDoller", 12);
        store.set_float("sensivity", 1.5f);
        store.set_int("TotalDoller", 27); // replaces, no second row
    }
    sqlite3* db = nullptr;
    // Opened with plain SQLite, so the layout is checked independently of the store's own reads.
    // The read-only flag also means a missing file is an error and is not created.
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Returns the first column of the first row as text. A statement that fails to prepare or
    // yields no row gives an empty string, which then shows up as a mismatch in the caller.
    auto text = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The column text belongs to the statement, so it is copied into out before this call
        // frees it. Finalizing a null statement, as after a failed prepare, does nothing.
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(text("SELECT count(*) FROM sqlite_schema WHERE type = 'table'"), "1");
    EXPECT_EQ(text("SELECT count(*) FROM profile"), "2");
    EXPECT_EQ(text("SELECT int_value FROM profile WHERE key = 'TotalDoller'"), "27");
    // 1.5 is exact in binary, so its text form is predictable. The kind column records which
    // setter wrote the row.
    EXPECT_EQ(text("SELECT kind || ':' || float_value FROM profile WHERE key = 'sensivity'"), "float:1.5");
    sqlite3_close(db);
}

TEST_F(ProfileStoreTest, LastWriteDecidesKindAndOtherKindReadsConvert) {
    ProfileStore store;
    ASSERT_TRUE(store.open(path_.string()));

    store.set_float("x", 2.5f);
    // The int must replace the float entirely: if the old 2.5 remained readable, get_float() below
    // would return it instead of 7.
    store.set_int("x", 7);
    EXPECT_EQ(store.get_int("x"), 7);
    EXPECT_EQ(store.get_float("x"), 7.f);
    store.set_int("big", 16777217); // 2^24 + 1 has no exact float
    EXPECT_EQ(store.get_float("big"), 16777216.f);

    struct Case {
        float stored;
        int expected;
    };
    // Conversion to int cuts towards zero, so -2.9 gives -2 where rounding down would give -3.
    // Values beyond the int range stop at its ends: 1e10 is above 2147483647 and reads as INT_MAX.
    // A bare cast would be undefined for those.
    const Case cases[] = {
        {2.9f, 2},        {-2.9f, -2},       {0.99f, 0},
        {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {std::numeric_limits<float>::infinity(), INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.set_float("x", c.stored);
        // The default -77 is none of the expected results, so falling back to it would be noticed.
        EXPECT_EQ(store.get_int("x", -77), c.expected);
        EXPECT_EQ(store.get_float("x"), c.stored);
    }

    // NaN has no SQL value; it still reads back as NaN, and as the default when read as int.
    store.set_float("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(store.has_key("nan"));
    // NaN compares unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(store.get_float("nan")));
    EXPECT_EQ(store.get_int("nan", -3), -3);
}

// The child process writes and is killed; the parent then opens the same path. The parent has no
// store open at the fork, because an SQLite connection must not be carried into a child.
TEST_F(ProfileStoreTest, WriteSurvivesTheProcessBeingKilled) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProfileStore store;
        // The child reports trouble through exit codes, 3 for a failed open and 4 for surviving
        // the signal. _exit() leaves at once, without running the test runner's exit handlers in
        // the copied process.
        if (!store.open(path_.string())) _exit(3);
        store.set_int("TotalDoller", 1234);
        store.set_float("Total Time Played", 61.5f);
        store.set_int("TotalDoller", 1249);
        // SIGKILL cannot be caught, so no destructor closes the store.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    // Waiting until the child is gone means its file locks are released before the parent opens
    // the profile.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // No clean close ran, so the writes exist only in the write-ahead log.
    EXPECT_TRUE(fs::exists(path_.string() + "-wal"));

    ProfileStore store;
    ASSERT_TRUE(store.open(path_.string()));
    // The key was written twice, 1234 and then 1249, so the recovered log must also respect the
    // order of writes.
    EXPECT_EQ(store.get_int("TotalDoller"), 1249);
    EXPECT_EQ(store.get_float("Total Time Played"), 61.5f);
}

// Each case leaves a bad profile at the path; open() must keep it byte for byte beside
// itself, say where it went, and start an empty profile that works and persists.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& path);
    // When set, the test also puts "-wal" and "-shm" files beside the bad one and expects them to
    // move with it.
    bool with_companions;
};

void garbage(const fs::path& p) {
    static const char head[] = "this is not a database\0\x01\x02";
    // The explicit length keeps the zero byte inside the text and drops just the literal's
    // terminator. That gives 25 bytes of head and 5025 in total.
    write_file(p, std::string(head, sizeof head - 1) + std::string(5000, 'z'));
}

void damaged_pages(const fs::path& p) {
    {
        ProfileStore store;
        ASSERT_TRUE(store.open(p.string()));
        // Enough rows to spread the table over several pages, so that there is a page to damage
        // behind the first.
        for (int i = 0; i < 2000; ++i)
            store.set_int("Total Enemies Kill In Mission" + std::to_string(i), i);
    }
    // The store above is closed by now, which moves the logged rows into the main file; reading
    // earlier could miss them.
    std::string bytes = read_file(p);
    // Guarantees that the overwritten range, bytes 4096 to 8191, lies inside the file. Page 1 with
    // the SQLite header stays intact, so the damage is not visible from the header.
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Page 2 is the root of the profile table.
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xff');
    write_file(p, bytes);
}

// Makes a healthy SQLite database whose table has the expected name but other columns. Looking for
// corruption would not reject it; the columns have to be checked.
void foreign_layout(const fs::path& p) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(
                  db, "CREATE TABLE profile (name TEXT, score INTEGER); INSERT INTO profile VALUES ('a', 1)",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// The fixture already derives from Test, so the parameter interface is added alone; TestWithParam
// would bring in a second Test base.
class BadProfileTest : public ProfileStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadProfileTest, IsMovedAsideAndAFreshProfileStarts) {
    fs::create_directories(path_.parent_path());
    GetParam().make(path_);
    // An ASSERT inside a helper returns from that helper alone, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    const std::string original = read_file(path_);
    ASSERT_FALSE(original.empty());
    const std::string wal = "leftover log bytes", shm = "leftover index bytes";
    if (GetParam().with_companions) {
        write_file(path_.string() + "-wal", wal);
        write_file(path_.string() + "-shm", shm);
    }

    // The capture is ended before the first assertion on the result, so a failure cannot leave
    // stderr redirected.
    testing::internal::CaptureStderr();
    ProfileStore store;
    const bool on_disk = store.open(path_.string());
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(on_disk) << err;

    const std::vector<fs::path> moved = moved_aside(path_);
    // Separates the profile itself from its companions. The length test comes first because size()
    // - 4 would wrap around for a shorter name.
    const auto is_main = [](const fs::path& p) {
        const std::string n = p.filename().string();
        return n.size() < 4 ||
               (n.compare(n.size() - 4, 4, "-wal") != 0 && n.compare(n.size() - 4, 4, "-shm") != 0);
    };
    ASSERT_EQ(std::count_if(moved.begin(), moved.end(), is_main), 1) << err;
    const fs::path aside = *std::find_if(moved.begin(), moved.end(), is_main);
    // Compared as booleans: a mismatch would otherwise print the whole file.
    EXPECT_TRUE(read_file(aside) == original);
    if (GetParam().with_companions) {
        // Companions must take the new name plus their usual suffix, since that is how SQLite
        // pairs a log with its database.
        EXPECT_TRUE(read_file(aside.string() + "-wal") == wal);
        EXPECT_TRUE(read_file(aside.string() + "-shm") == shm);
    }
    // One line, naming both the profile and where the old file went.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The trailing space matters: the new name begins with the profile's path, so searching for
    // the path alone would succeed inside it.
    EXPECT_NE(err.find(path_.string() + " "), std::string::npos) << err;
    EXPECT_NE(err.find(aside.string()), std::string::npos) << err;

    // The damaged_pages case did store this key, so its absence shows that the new profile takes
    // over nothing from the old one.
    EXPECT_FALSE(store.has_key("Total Enemies Kill In Mission5"));
    store.set_int("TotalDoller", 5);
    store.close();
    ProfileStore again;
    ASSERT_TRUE(again.open(path_.string()));
    EXPECT_EQ(again.get_int("TotalDoller"), 5);
    EXPECT_EQ(moved_aside(path_).size(), moved.size()); // the fresh file is healthy
}

INSTANTIATE_TEST_SUITE_P(Profiles, BadProfileTest,
                         ::testing::Values(BadFile{"garbage", garbage, false},
                                           BadFile{"garbage_with_log", garbage, true},
                                           BadFile{"damaged_pages", damaged_pages, false},
                                           BadFile{"foreign_layout", foreign_layout, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both rounds normally fall within one second, so a name built from the time alone would repeat
// and the first rescued file could be lost.
TEST_F(ProfileStoreTest, SecondBadFileInTheSameSecondGetsItsOwnName) {
    fs::create_directories(path_.parent_path());
    for (int round = 0; round < 2; ++round) {
        // In the second round this overwrites the fresh profile that the first round left behind.
        garbage(path_);
        testing::internal::CaptureStderr();
        ProfileStore store;
        EXPECT_TRUE(store.open(path_.string()));
        // The text is not needed, but the capture must end before the next round may start
        // another.
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(moved_aside(path_).size(), 2u);
}

TEST_F(ProfileStoreTest, UnusablePathFallsBackToMemory) {
    // A regular file where a folder should be: nothing can be created under it.
    const fs::path blocker = dir_ / "blocker";
    write_file(blocker, "keep me");
    // A folder where the file should be: it is not a profile and must not be moved.
    const fs::path folder = dir_ / "folder.db";
    fs::create_directories(folder / "inside");

    // Both paths must give a working store that reports failure from open() and names the path in
    // its message.
    for (const fs::path& bad : {blocker / "profile.db", folder}) {
        SCOPED_TRACE(bad.string());
        testing::internal::CaptureStderr();
        ProfileStore store;
        const bool on_disk = store.open(bad.string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(on_disk);
        EXPECT_TRUE(store.in_memory());
        EXPECT_NE(err.find(bad.string()), std::string::npos) << err;
        EXPECT_NE(err.find("memory"), std::string::npos) << err;

        store.set_int("TotalDoller", 3);
        store.set_float("sensivity", 0.5f);
        EXPECT_EQ(store.get_int("TotalDoller"), 3);
        EXPECT_EQ(store.get_float("sensivity"), 0.5f);
    }
    EXPECT_EQ(read_file(blocker), "keep me");
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // The scan covers the parent of the folder, where a renamed copy would appear.
    EXPECT_TRUE(moved_aside(folder).empty());
}

// No open() comes first: writes are dropped and reads return the caller's default.
TEST(ProfileStoreClosed, ReadsDefaultsAndSavesNothing) {
    ProfileStore store;
    store.set_int("TotalDoller", 5);
    EXPECT_FALSE(store.has_key("TotalDoller"));
    EXPECT_EQ(store.get_int("TotalDoller", 9), 9);
    EXPECT_EQ(store.get_float("sensivity", 1.f), 1.f);
}

// Sets or removes an environment variable for one scope and puts the former state back afterwards,
// including the state of not being set. The name is kept as a pointer, so it must outlive the
// object; the literals used here do.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied at once, because the pointer from getenv() may stop being valid when the variable
        // changes.
        if (const char* old = std::getenv(name)) old_ = old;
        // Null removes the variable, while "" sets it to empty. The path test needs both states.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProfileStoreDefaultPath, FollowsXdgDataHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME is used as the base. Unset, empty and relative values all lead to
    // .local/share under HOME.
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/mission-shooter/profile.db"},
        {nullptr, "/home/p", "/home/p/.local/share/mission-shooter/profile.db"},
        {"", "/home/p", "/home/p/.local/share/mission-shooter/profile.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/mission-shooter/profile.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(ProfileStore::default_path(), c.expected);
    }
}

} // namespace
