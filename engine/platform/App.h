#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace eng {

// Application services the game asks the operating system for: quitting, opening a web
// address, network reachability, identifiers and sharing a line of text.
//
// Helper programs (the URL opener, the clipboard tools) are started with posix_spawnp and
// their arguments as separate argv elements, never through a shell, so nothing in an
// address or a shared text is ever interpreted. They run in their own process group and
// the game never waits for them; update() collects the ones that have finished.
//
// A new App is headless: it prints what it would do instead of starting programs. The
// windowed build calls set_headless(false).
class App {
public:
    App() = default;
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Asks the main loop to stop after the current frame.
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    void set_headless(bool headless) { headless_ = headless; }
    bool headless() const { return headless_; }

    // Headless: prints "open url: <address>". Otherwise starts the opener (xdg-open) with the
    // address as its only argument. Returns false when the opener could not be started.
    bool open_url(const std::string& address);
    // The program open_url starts; a name is looked up on PATH, a path is used as it is.
    void set_url_opener(std::string program) { url_opener_ = std::move(program); }

    // The desktop build has nothing that needs the network (ads are simulated locally), so
    // reachability is the --offline setting and stays the same from run to run.
    void set_offline(bool offline) { offline_ = offline; }
    bool internet_reachable() const { return !offline_; }

    // The application's identifier on the app store, used to build its product page address.
    void set_store_identifier(std::string id) { store_identifier_ = std::move(id); }
    const std::string& store_identifier() const { return store_identifier_; }

    // A 32-character lowercase hex value, stable per machine: a keyed hash of the machine id
    // (the raw id is never handed out, as its documentation asks). Without a readable machine
    // id, a random value generated once per process.
    const std::string& device_identifier() const;
    // Where the machine id is read from; by default /etc/machine-id, then
    // /var/lib/dbus/machine-id. Takes effect for the next device_identifier() call.
    void set_machine_id_path(std::string path);

    // Headless: prints "share: <subject>: <text>". On the desktop the text goes to the
    // clipboard through wl-copy (Wayland) or xclip (X11) when one can be started, and the
    // line is printed otherwise.
    void share_text(const std::string& subject, const std::string& text);

    // Collects helper programs that have exited. Cheap; the main loop calls it every frame.
    void update();
    // Helper programs started and not yet collected.
    int running_helpers() const { return static_cast<int>(helpers_.size()); }

private:
    // Starts argv[0] (argv ends with nullptr); returns 0 or the errno of the failure.
    int spawn(const std::vector<const char*>& argv, int stdin_fd);

    std::vector<pid_t> helpers_;
    std::string url_opener_ = "xdg-open";
    std::string store_identifier_ = "com.studio.missionshooter";
    std::string machine_id_path_;
    mutable std::string device_id_;
    bool quit_requested_ = false;
    bool headless_ = true;
    bool offline_ = false;
};

} // namespace eng
