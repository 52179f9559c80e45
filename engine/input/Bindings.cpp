/*
 * Turns a text table of key, mouse and gamepad inputs into named buttons and axes. The constructor
 * parses the built-in table, and load_file sends a file through the same parser, where a line with
 * a known name replaces the earlier binding whole. parse cuts the text into lines, split cuts a
 * line into words, and parse_input decodes each input word. A bad line is counted, reported and
 * skipped, and the rest still apply.
 */
#include "engine/input/Bindings.h"

#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {
namespace {

// The desktop's controls. Movement feeds the plain axes and the ones the game's stick reads
// (not also the movement buttons, which would count a key twice); "Escape" is the device
// back key.
constexpr std::string_view defaults = R"(
axis   Horizontal            key:D -key:A key:Right -key:Left pad:leftx
axis   Vertical              key:W -key:S key:Up -key:Down -pad:lefty
axis   "Joystick Move X"     key:D -key:A key:Right -key:Left pad:leftx
axis   "Joystick Move Y"     key:W -key:S key:Up -key:Down -pad:lefty
axis   "Joystick Look X"     pad:rightx
axis   "Joystick Look Y"     -pad:righty
axis   "Mouse X"             mouse:x*0.1
axis   "Mouse Y"             -mouse:y*0.1
axis   "Mouse Scroll Wheel"  mouse:wheel*0.1
axis   "Pointer X"           mouse:px
axis   "Pointer Y"           mouse:py
axis   "Xbox R Trigger"      pad:righttrigger
axis   "Xbox L Trigger"      pad:lefttrigger
axis   "Xbox Dpad X"         pad:dpright -pad:dpleft
axis   "Xbox Dpad Y"         pad:dpup -pad:dpdown
button Fire                  mouse:left pad:righttrigger
button Zoom                  mouse:right pad:lefttrigger
button Reload                key:R pad:x
button Jump                  key:Space pad:a
button Crouch                key:C pad:b
button Prone                 key:Z pad:rightstick
button "Lean Left"           key:Q
button "Lean Right"          key:E
button "Throw Grenade"       key:G pad:rightshoulder
button Use                   key:F pad:y
button "Fire Mode"           key:B
button "Toggle Camera"       key:V
button "Melee Attack"        key:T
button "Toggle Flashlight"   key:L
button "Bullet Time"         key:X
button "Select Next Weapon"  pad:leftshoulder
button "Select Next Grenade" key:N
button Pause                 key:P pad:start
button Escape                key:Escape pad:back
button FullScreen            key:F11
button Slot1 key:1
button Slot2 key:2
button Slot3 key:3
button Slot4 key:4
button Slot5 key:5
button Slot6 key:6
button Slot7 key:7
button Slot8 key:8
button Slot9 key:9
button "Select Weapon 1" key:1
button "Select Weapon 2" key:2
button "Select Weapon 3" key:3
button "Select Weapon 4" key:4
button "Select Weapon 5" key:5
button "Select Weapon 6" key:6
button "Select Weapon 7" key:7
button "Select Weapon 8" key:8
button "Select Weapon 9" key:9
button "Select Weapon 0" key:0
)";

// Splits a line into words; "quoted words" may hold spaces. False on an unclosed quote.
bool split(std::string_view line, std::vector<std::string>& out) {
    // The caller reuses one vector for all lines, so the words of the previous line must go first.
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        // Counting a carriage return as blank lets files with Windows line endings parse the same
        // way.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // A # starts a comment at the beginning of a word; inside one, as in a#b, it is an
        // ordinary character.
        if (line[i] == '#') break;
        std::string word;
        bool quoted = false;
        // Quotes are dropped and may open in mid-word, so key:"Left Shift" becomes the single word
        // key:Left Shift. An empty pair of quotes yields an empty word.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                word += line[i];
            ++i;
        }
        if (quoted) return false;
        out.push_back(std::move(word));
    }
    return true;
}

// Reads an optional sign, then device:name, then an optional *scale. For -mouse:y*0.1 the sign
// sets the scale to -1, the factor makes it -0.1, and mouse:y is left to look up. On failure error
// is set and in may be half filled, so the caller must drop it.
bool parse_input(std::string word, BindingInput& in, std::string& error) {
    in.scale = 1.f;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        if (word[0] == '-') in.scale = -1.f;
        word.erase(0, 1);
    }
    if (size_t star = word.find('*'); star != std::string::npos) {
        // This view points into word, so it has to be used up before the resize below cuts the
        // number off.
        std::string_view num(word.c_str() + star + 1);
        float s = 0.f;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), s);
        // The number must run to the end of the word, so *0.1x and a bare * are refused.
        // from_chars takes no leading plus either, so *+2 fails too.
        if (ec != std::errc() || p != num.data() + num.size())
            return error = "bad scale in \"" + word + "\"", false;
        in.scale *= s;
        word.resize(star);
    }
    size_t colon = word.find(':');
    if (colon == std::string::npos) return error = "\"" + word + "\" is not key:, mouse: or pad:", false;
    std::string dev = word.substr(0, colon), what = word.substr(colon + 1);
    if (dev == "key") {
        // SDL key names can contain spaces, so key:Left_Shift is a way to write "Left Shift"
        // without quotes.
        for (char& c : what)
            if (c == '_') c = ' ';
        // A scancode stands for a physical key position, so a binding stays in place when the
        // keyboard layout changes.
        SDL_Scancode sc = SDL_GetScancodeFromName(what.c_str());
        if (sc == SDL_SCANCODE_UNKNOWN) return error = "unknown key \"" + what + "\"", false;
        in.device = BindingInput::Device::Key;
        in.code = sc;
        return true;
    }
    if (dev == "mouse") {
        // The order follows SDL's button numbers, since the code stored below is the index plus
        // one.
        const char* buttons[] = {"left", "middle", "right", "x1", "x2"};
        for (int b = 0; b < 5; ++b)
            if (what == buttons[b]) {
                in.device = BindingInput::Device::MouseButton;
                in.code = b + 1; // SDL_BUTTON_LEFT is 1
                return true;
            }
        const char* axes[] = {"x", "y", "wheel", "px", "py"};
        for (int a = 0; a < 5; ++a)
            if (what == axes[a]) {
                in.device = BindingInput::Device::MouseAxis;
                // This is the index into axes, not an SDL constant: x is 0, y 1, wheel 2, px 3 and
                // py 4. Code that reads it depends on this order.
                in.code = a;
                return true;
            }
        return error = "unknown mouse input \"" + what + "\"", false;
    }
    if (dev == "pad") {
        // Button names are tried first and axis names second, so righttrigger, which is no SDL
        // button, ends up as an axis.
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(what.c_str());
        if (b != SDL_CONTROLLER_BUTTON_INVALID) {
            in.device = BindingInput::Device::PadButton;
            in.code = b;
            return true;
        }
        SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(what.c_str());
        if (a != SDL_CONTROLLER_AXIS_INVALID) {
            in.device = BindingInput::Device::PadAxis;
            in.code = a;
            return true;
        }
        return error = "unknown gamepad input \"" + what + "\"", false;
    }
    return error = "\"" + dev + "\" is not key, mouse or pad", false;
}

} // namespace

Bindings::Bindings() {
    // The message is passed as an argument to "%s", so a percent sign in it is not taken for a
    // format.
    parse(defaults, "built-in bindings", [](const std::string& e) { SDL_Log("%s", e.c_str()); });
}

// The view refers to a constant with static lifetime, so it stays valid for the whole run.
std::string_view Bindings::default_table() {
    return defaults;
}

// Names must match exactly, including case. The pointer leads into bindings_, where a later parse
// may overwrite the entry, so it should not be kept across one.
const Binding* Bindings::find(std::string_view name) const {
    for (const Binding& b : bindings_)
        if (b.name == name) return &b;
    return nullptr;
}

// Returns the number of bad lines, 0 when all were accepted. An empty report is allowed; lines are
// then counted without a message.
int Bindings::parse(std::string_view text, std::string_view label,
                    const std::function<void(const std::string&)>& report) {
    int bad = 0, line_no = 0;
    std::vector<std::string> words;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline; the rest then becomes empty and the loop ends.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++line_no;
        auto fail = [&](const std::string& why) {
            ++bad;
            if (report) report(std::string(label) + ":" + std::to_string(line_no) + ": " + why);
        };
        if (!split(line, words)) {
            fail("unclosed quote");
            continue;
        }
        if (words.empty()) continue;
        if (words[0] != "button" && words[0] != "axis") {
            fail("a line starts with button or axis, not \"" + words[0] + "\"");
            continue;
        }
        // The second test catches a name written as an empty pair of quotes, which split passes on
        // as an empty word.
        if (words.size() < 2 || words[1].empty()) {
            fail("no input name");
            continue;
        }
        // Built apart from the table and stored after all its inputs have parsed, so a bad line
        // leaves an earlier binding of that name as it was.
        Binding b;
        b.axis = words[0] == "axis";
        b.name = words[1];
        std::string error;
        bool ok = true;
        // Stops at the first bad word. A line with just a name runs no pass and stores a binding
        // without inputs, so "button Zoom" unbinds Zoom.
        for (size_t i = 2; i < words.size() && ok; ++i) {
            BindingInput in;
            ok = parse_input(words[i], in, error);
            // Gamepad axes do pass for buttons, as Fire on the right trigger in the default table
            // shows.
            if (ok && !b.axis && in.device == BindingInput::Device::MouseAxis) {
                ok = false;
                error = "mouse motion cannot hold a button";
            }
            if (ok) b.inputs.push_back(in);
        }
        if (!ok) {
            fail(error);
            continue;
        }
        // Replacing in place keeps names unique and the order stable. Buttons and axes share one
        // set of names, so an axis line also replaces a button of the same name. The const_cast is
        // valid because parse itself is not const.
        if (Binding* existing = const_cast<Binding*>(find(b.name)))
            *existing = std::move(b);
        else
            bindings_.push_back(std::move(b));
    }
    return bad;
}

int Bindings::load_file(const std::string& path, const std::function<void(const std::string&)>& report) {
    std::ifstream in(path);
    // A file that cannot be opened counts as having no bad lines and leaves the current bindings
    // alone, so the file is optional.
    if (!in) return 0;
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, report);
}

} // namespace eng
