#include "game/enemies/PlayAudioAtPos.h"

namespace PlayAudioAtPos {

eng::AudioSource* PlayClipAt(const eng::AssetRef&, glm::vec3, float, float, float, float, float) { return nullptr; }

} // namespace PlayAudioAtPos
