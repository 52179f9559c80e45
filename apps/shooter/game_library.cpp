// Anchors the game library so it always has an object file, whatever components exist.
namespace game_library {
int linked = 1;
}
