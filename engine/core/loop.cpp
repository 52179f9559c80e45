// The frame, top to bottom. Everything the game does happens inside one of these steps.
#include "engine/ads/AdSdk.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/App.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace eng {

void Engine::frame(float real_dt) {
    Scene* scene = scenes_.active();

    // Clocks. Game time follows the scale; a long hitch is capped so physics never has to
    // catch up on more than max_delta of game time.
    time_.unscaled_delta = real_dt;
    time_.unscaled_now += real_dt;
    time_.delta = std::min(real_dt, time_.max_delta) * time_.scale;
    time_.now += time_.delta;
    time_.smooth_delta += (time_.delta - time_.smooth_delta) * 0.2f;
    ++time_.frame_count;

    // 1. Input.
    input_->begin_frame(real_dt);

    // 2. Fixed steps: fixed_update, the physics step and its contact events, and routines
    //    waiting for a physics step.
    run_fixed_steps();

    // 3. Starts for components that need one, then update.
    persistent_->run_starts();
    if (scene) scene->run_starts();
    nav_->step_frame(time_.frame_count, time_.delta); // agents move with the frame
    persistent_->run_update();
    if (scene) scene->run_update();

    // 4. Routines (next frame, seconds elapsed) and tweens.
    routines_.resume(RoutineScheduler::Phase::Frame);
    tweens_->update(time_.delta, time_.unscaled_delta);

    // 5. Delayed calls that are due.
    invoker_.run_due(time_.now);

    // 6. late_update.
    persistent_->run_late_update();
    if (scene) scene->run_late_update();

    // 7. Render and sound.
    renderer_->render();
    audio_->update(time_.delta, time_.unscaled_delta);
    ads_->update(real_dt);
    app_->update();

    // 8. End of frame.
    end_frame();
}

void Engine::run_fixed_steps() {
    if (time_.fixed_delta <= 0) return;
    accumulator_ += time_.delta;
    while (accumulator_ >= time_.fixed_delta) {
        accumulator_ -= time_.fixed_delta;
        ++time_.fixed_step_count;
        time_.in_fixed_step = true;
        Scene* scene = scenes_.active();
        persistent_->run_fixed_update();
        if (scene) scene->run_fixed_update();
        physics_->step(time_.fixed_delta);
        physics_->dispatch_events();
        time_.in_fixed_step = false;
        routines_.resume(RoutineScheduler::Phase::FixedStep);
    }
}

void Engine::end_frame() {
    routines_.resume(RoutineScheduler::Phase::EndOfFrame);
    for (size_t i = 0; i < end_of_frame_.size(); ++i) end_of_frame_[i]();
    end_of_frame_.clear();
    persistent_->end_of_frame(time_.now);
    if (Scene* scene = scenes_.active()) scene->end_of_frame(time_.now);
    scenes_.end_of_frame();
}

} // namespace eng
