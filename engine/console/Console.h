#pragma once
// The developer console: commands over reflection, one per line ('#' starts a comment).
// It is how developers poke a running scene and how end-to-end tests are written.
//
//   load N                 load scene N of the build list now
//   frames N               run N frames of the frame step
//   advance S              run whole frames until at least S seconds of real frame time passed
//   get REF                print "REF = VALUE"
//   set REF VALUE
//   call OBJ:Type.Operation [ARG]
//   expect REF VALUE       print "ok REF" or "FAIL REF: got X, want Y"
//   press NAME | release NAME | axis NAME VALUE
//   echo TEXT
//   quit
//
// REF starts at a static class (PlayerPref), Time, pref.int:KEY, pref.float:KEY,
// pref.has:KEY, or OBJ[:Type]; then .field (into records and through references), [i],
// /Child, :Type, and .active for an object's own flag. Names with spaces are quoted.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Engine;

class Console {
public:
    explicit Console(Engine& engine);

    // Runs one line. False when the command failed (an error or a FAIL).
    bool run_line(std::string_view line);
    // Runs every line of a script; returns the number of failed commands.
    int run_script(const std::string& text, const std::string& label);
    int run_file(const std::string& path);

    int failures() const { return failures_; }
    bool quit_requested() const { return quit_; }
    // A scene file was refused by a `load`.
    bool load_failed() const { return load_failed_; }

    // Where output goes (stdout by default).
    std::function<void(const std::string&)> out;

private:
    bool error(const std::string& message);
    Engine& engine_;
    int failures_ = 0;
    bool quit_ = false;
    bool load_failed_ = false;
    std::string label_;
    int line_no_ = 0;
};

} // namespace eng
