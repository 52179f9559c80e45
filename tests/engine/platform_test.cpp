/*
 * Checks how App opens addresses, keeps its settings, derives a device identifier and shares text.
 * Tests that need the disk use AppTest, which gives them a fresh temporary directory for the
 * opener script, its record and the machine id files. An address goes from open_url to a helper
 * program, and update() has to run until running_helpers() reaches zero before the helper's record
 * is read. A new App is headless here, so tests that start a helper turn that off first.
 */
#include "engine/platform/App.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using eng::App;

namespace {

// Reads raw bytes, so the leading and trailing spaces of an address survive. A file that cannot be
// opened gives an empty string, which then fails the caller's comparison.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "app-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and dir_ can be
        // set only after the call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Waits, as the main loop would, until every helper program has been collected.
    static bool wait_for_helpers(App& app) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The count is checked right after an update, before the first sleep, so helpers that have
        // already finished cost no delay.
        for (app.update(); app.running_helpers() > 0; app.update()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    fs::path dir_;
};

// Addresses a shell would split, expand or run; each must reach the opener unchanged.
const char* const k_hostile_addresses[] = {
    "https://example.com/page?a=1&b=2#top",
    "https://example.com/x; touch MARKER",
    "$(touch MARKER)",
    "`touch MARKER` && touch MARKER || touch MARKER",
    "it's \"quoted\" | touch MARKER > out",
    "  spaces  around  ",
    "--help",
};

TEST_F(AppTest, HeadlessOpenUrlPrintsTheAddressAndStartsNothing) {
    App app;
    ASSERT_TRUE(app.headless());
    for (const char* address : k_hostile_addresses) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(app.open_url(address));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("open url: ") + address + "\n");
        EXPECT_EQ(app.running_helpers(), 0);
    }
}

TEST_F(AppTest, OpenUrlHandsTheAddressToTheOpenerAsOneArgument) {
    // A stand-in opener that records how many arguments it got and the first one.
    const fs::path opener = dir_ / "opener";
    const fs::path record = dir_ / "record";
    {
        // The block closes the stream before the script runs: its text must be flushed, and Linux
        // can refuse to execute a file that is still open for writing.
        std::ofstream script(opener);
        // The script writes to a .tmp file and then renames it, so the record appears complete or
        // not at all.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" << record.string()
               << ".tmp'\nprintf '%s' \"$1\" >> '" << record.string() << ".tmp'\nmv '" << record.string()
               << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);

    const fs::path cwd = fs::current_path();
    fs::current_path(dir_); // a shell running "touch MARKER" would leave it here
    App app;
    app.set_headless(false);
    app.set_url_opener(opener.string());
    for (const char* address : k_hostile_addresses) {
        SCOPED_TRACE(address);
        fs::remove(record);
        EXPECT_TRUE(app.open_url(address));
        ASSERT_TRUE(wait_for_helpers(app));
        // "  spaces  around  " must come back as "1\n  spaces  around  "; split by a shell it
        // would give a count of 2 and "spaces".
        EXPECT_EQ(read_file(record), std::string("1\n") + address);
    }
    fs::current_path(cwd);
    EXPECT_FALSE(fs::exists(dir_ / "MARKER"));
    EXPECT_FALSE(fs::exists(dir_ / "out"));
}

TEST_F(AppTest, OpenUrlReportsAnOpenerThatCannotStart) {
    App app;
    app.set_headless(false);
    app.set_url_opener((dir_ / "no-such-opener").string());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.open_url("https://example.com"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no-such-opener"), std::string::npos) << err;
    // A failed start must not stay counted, or wait_for_helpers would run to its deadline.
    EXPECT_EQ(app.running_helpers(), 0);
}

TEST(AppSettings, OfflineQuitAndStoreIdentifier) {
    App app;
    EXPECT_TRUE(app.internet_reachable());
    app.set_offline(true);
    EXPECT_FALSE(app.internet_reachable());
    app.set_offline(false);
    EXPECT_TRUE(app.internet_reachable());

    EXPECT_FALSE(app.quit_requested());
    app.quit();
    EXPECT_TRUE(app.quit_requested());

    EXPECT_EQ(app.store_identifier(), "com.studio.missionshooter");
    app.set_store_identifier("com.example.other");
    EXPECT_EQ(app.store_identifier(), "com.example.other");
}

bool is_hex_id(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(AppTest, DeviceIdentifierIsAStableHashOfTheMachineId) {
    const std::string raw_a = "0123456789abcdef0123456789abcdef";
    const std::string raw_b = "0123456789abcdef0123456789abcdee";
    // The temporary streams close at the end of their statements, so both files are complete
    // before an App reads them.
    std::ofstream(dir_ / "id-a") << raw_a << "\n";
    std::ofstream(dir_ / "id-b") << raw_b << "\n";

    App one, two;
    one.set_machine_id_path((dir_ / "id-a").string());
    two.set_machine_id_path((dir_ / "id-a").string());
    const std::string id = one.device_identifier();
    EXPECT_TRUE(is_hex_id(id)) << id;
    EXPECT_EQ(two.device_identifier(), id);
    EXPECT_NE(id, raw_a);

    // This App has already answered for id-a, so a new path must replace that earlier answer.
    two.set_machine_id_path((dir_ / "id-b").string());
    const std::string other = two.device_identifier();
    EXPECT_TRUE(is_hex_id(other)) << other;
    EXPECT_NE(other, id);
    // One changed digit must not leave most of the identifier the same.
    int same = 0;
    for (size_t i = 0; i < id.size(); ++i)
        same += id[i] == other[i];
    // Unrelated 32-digit hex strings agree in about 2 places (32 / 16), while the raw ids agree in
    // 31, so 12 separates the two cases clearly.
    EXPECT_LT(same, 12);
}

TEST_F(AppTest, DeviceIdentifierWithoutAMachineIdIsGeneratedOncePerProcess) {
    std::ofstream(dir_ / "blank") << "uninitialized\n";
    // One App has no file and the other has text that is no id; both must get the same generated
    // value, so it cannot belong to a single App.
    App one, two;
    one.set_machine_id_path((dir_ / "missing").string());
    two.set_machine_id_path((dir_ / "blank").string());
    const std::string id = one.device_identifier();
    EXPECT_TRUE(is_hex_id(id)) << id;
    EXPECT_EQ(one.device_identifier(), id);
    EXPECT_EQ(two.device_identifier(), id);
}

TEST(AppShare, PrintsSubjectAndTextWhenNothingCanTakeIt) {
    App app;
    testing::internal::CaptureStdout();
    app.share_text("Mission Shooter", "Play it: https://example.com/?id=1 & more");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "share: Mission Shooter: Play it: https://example.com/?id=1 & more\n");
    EXPECT_EQ(app.running_helpers(), 0);
}

} // namespace
