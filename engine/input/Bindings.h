#pragma once
// Which keys, mouse buttons and gamepad controls feed which named inputs. A table of text
// lines, the built-in one first (default_bindings()), then the player's own file, whose
// lines replace the built-in line of the same name:
//
//     button Fire         mouse:left pad:righttrigger
//     axis   "Mouse X"    mouse:x*0.1
//     axis   Horizontal   key:D -key:A pad:leftx
//
// `button NAME INPUT...` holds NAME while any input is down (a gamepad axis counts as down
// past half way). `axis NAME INPUT...` sums the inputs, each ±1 when down or the axis's
// value, times an optional `*SCALE`; a leading `-` flips one. Inputs: `key:NAME` (SDL key
// names, `_` for a space: key:Left_Shift), `mouse:left|right|middle|x1|x2` (buttons),
// `mouse:x|y|wheel` (motion since the last frame in pixels, wheel steps), `mouse:px|py` (where
// the pointer, the mouse or the latest finger, is: 0 at the window's left or top edge, 1 at
// the right or bottom edge; it stays put while the mouse is captured), `pad:NAME` (SDL
// game-controller buttons a, b, x, y, back, guide, start, leftstick, rightstick,
// leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright; axes leftx, lefty, rightx,
// righty, lefttrigger, righttrigger). A line with no inputs unbinds the name. '#' starts a
// comment; names with spaces are quoted.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct BindingInput {
    enum class Device { Key, MouseButton, MouseAxis, PadButton, PadAxis };
    Device device = Device::Key;
    int code = 0;      // SDL scancode, mouse button (1 left..5), mouse axis (0 x, 1 y, 2 wheel, 3 px, 4 py),
                       // pad button or axis
    float scale = 1.f; // includes the sign
};

struct Binding {
    std::string name;
    bool axis = false;
    std::vector<BindingInput> inputs;
};

class Bindings {
public:
    // The built-in table.
    Bindings();
    static std::string_view default_table();

    // Reads table text; each line replaces the binding of its name. A bad line is reported
    // through `report` as "LABEL:LINE: reason" and ignored. Returns the number of bad lines.
    int parse(std::string_view text, std::string_view label,
              const std::function<void(const std::string&)>& report);
    // The same from a file; a missing file is no error (returns 0).
    int load_file(const std::string& path, const std::function<void(const std::string&)>& report);

    const std::vector<Binding>& all() const { return bindings_; }
    const Binding* find(std::string_view name) const;

private:
    std::vector<Binding> bindings_;
};

} // namespace eng
