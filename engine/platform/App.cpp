#include "engine/platform/App.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string_view>

extern char** environ;

namespace eng {

namespace {

// 64-bit FNV-1a over a salt and the data, finished with the splitmix64 mixer so that
// near-identical inputs give unrelated outputs. Not a cryptographic hash; it only has to
// keep the machine id from being handed out as it is.
std::uint64_t keyed_hash(std::string_view salt, std::string_view data) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::string_view part : {salt, data})
        for (unsigned char c : part) {
            h ^= c;
            h *= 1099511628211ull;
        }
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return h;
}

std::string hex128(std::uint64_t hi, std::uint64_t lo) {
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(hi),
                  static_cast<unsigned long long>(lo));
    return buf;
}

// A machine id is 32 hex digits; an empty or "uninitialized" file (first boot, some
// containers) does not identify anything.
std::string read_machine_id(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    const bool hex = line.size() == 32 && std::all_of(line.begin(), line.end(),
                                                      [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (!hex || line.find_first_not_of('0') == std::string::npos) return {};
    return line;
}

// One value per process, so every App (tests make several) agrees on the identifier.
const std::string& process_random_id() {
    static const std::string id = [] {
        std::random_device rd;
        std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
        const std::uint64_t hi = gen();
        return hex128(hi, gen());
    }();
    return id;
}

void print_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

App::~App() {
    update();
}

int App::spawn(const std::vector<const char*>& argv, int stdin_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);

    // The helper starts with a clean signal state (the game may ignore SIGPIPE) and in its
    // own process group, so a Ctrl+C meant for the game does not close the browser.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t restore;
    sigemptyset(&restore);
    sigaddset(&restore, SIGPIPE);
    sigaddset(&restore, SIGINT);
    posix_spawnattr_setsigmask(&attr, &empty);
    posix_spawnattr_setsigdefault(&attr, &restore);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = -1;
    const int rc =
        posix_spawnp(&pid, argv[0], &actions, &attr, const_cast<char* const*>(argv.data()), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) helpers_.push_back(pid);
    return rc;
}

void App::update() {
    std::erase_if(helpers_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool App::open_url(const std::string& address) {
    update();
    if (headless_) {
        print_line("open url: " + address);
        return true;
    }
    const int rc = spawn({url_opener_.c_str(), address.c_str(), nullptr}, -1);
    if (rc != 0) {
        std::fprintf(stderr, "app: could not start %s to open %s (%s)\n", url_opener_.c_str(),
                     address.c_str(), std::strerror(rc));
        return false;
    }
    return true;
}

void App::set_machine_id_path(std::string path) {
    machine_id_path_ = std::move(path);
    device_id_.clear();
}

const std::string& App::device_identifier() const {
    if (!device_id_.empty()) return device_id_;
    std::string machine_id;
    if (!machine_id_path_.empty()) {
        machine_id = read_machine_id(machine_id_path_);
    } else {
        machine_id = read_machine_id("/etc/machine-id");
        if (machine_id.empty()) machine_id = read_machine_id("/var/lib/dbus/machine-id");
    }
    if (machine_id.empty())
        device_id_ = process_random_id();
    else
        device_id_ = hex128(keyed_hash("mission-shooter/device/1", machine_id),
                            keyed_hash("mission-shooter/device/2", machine_id));
    return device_id_;
}

void App::share_text(const std::string& subject, const std::string& text) {
    update();
    if (!headless_) {
        // Under XWayland both may work; the native tool is tried first.
        std::vector<std::vector<const char*>> tools;
        if (const char* w = std::getenv("WAYLAND_DISPLAY"); w != nullptr && *w != '\0')
            tools.push_back({"wl-copy", nullptr});
        if (const char* x = std::getenv("DISPLAY"); x != nullptr && *x != '\0')
            tools.push_back({"xclip", "-selection", "clipboard", nullptr});

        // The text reaches the tool's stdin through an unlinked temporary file rather than a
        // pipe: nothing can block the game and a tool that exits early raises no SIGPIPE.
        for (const auto& argv : tools) {
            std::FILE* tmp = std::tmpfile();
            if (tmp == nullptr) break;
            const bool written = std::fwrite(text.data(), 1, text.size(), tmp) == text.size() &&
                                 std::fflush(tmp) == 0 && lseek(fileno(tmp), 0, SEEK_SET) == 0;
            const int rc = written ? spawn(argv, fileno(tmp)) : EIO;
            std::fclose(tmp);
            if (rc == 0) {
                print_line("share: " + subject + ": copied to the clipboard");
                return;
            }
        }
    }
    print_line("share: " + subject + ": " + text);
}

} // namespace eng
