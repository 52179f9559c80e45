#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Error passed to the "failed" events. The message is a static text.
struct AdError {
    int code = 0;
    std::string_view message;
};

// What a finished rewarded video pays out, as the mediation network describes it. The game
// decides its own reward; this is for logging and for placements that carry one.
struct AdPlacement {
    std::string name;
    std::string reward_name = "Reward";
    int reward_amount = 1;
};

enum class BannerSize { banner, large, rectangle, smart };
enum class BannerPosition { top, bottom };

// Standard sizes in density-independent pixels.
struct BannerDimensions {
    int width;
    int height;
};
BannerDimensions banner_dimensions(BannerSize size);

struct BannerEvents {
    std::function<void()> on_loaded;
    std::function<void(const AdError&)> on_load_failed;
    std::function<void()> on_clicked;
    std::function<void()> on_screen_presented;
    std::function<void()> on_screen_dismissed;
    std::function<void()> on_left_application;
};

struct InterstitialEvents {
    std::function<void()> on_ready;
    std::function<void(const AdError&)> on_load_failed;
    std::function<void()> on_show_succeeded;
    std::function<void(const AdError&)> on_show_failed;
    std::function<void()> on_clicked;
    std::function<void()> on_opened;
    std::function<void()> on_closed;
};

struct RewardedVideoEvents {
    std::function<void()> on_opened;
    std::function<void()> on_closed;
    std::function<void(bool available)> on_availability_changed;
    std::function<void()> on_started;
    std::function<void()> on_ended;
    std::function<void(const AdPlacement&)> on_rewarded;
    std::function<void(const AdError&)> on_show_failed;
};

// A local stand-in for the ad-mediation SDK: the same operations and events, no network.
//
// - Events are never called from inside the operation that causes them. They are queued
//   and delivered by update(), in order, on the main thread, so a handler may call back
//   into the SDK (an interstitial "closed" handler loading the next one, for instance);
//   whatever such a call queues is delivered by the same update().
// - Full-screen ads (interstitial, rewarded video) "play" for a few seconds of real time,
//   advanced by update(real_dt); the renderer draws an overlay while one is showing.
// - Fill is a setting: set_available() says whether the network has a rewarded video to
//   give, set_interstitial_available() the same for interstitials; both start filled. The
//   banner strip is drawn locally and always fills.
// - The rewarded event reaches the game only with client-side callbacks enabled; without
//   them a real network would report the reward to a server instead.
// - Nothing works before init(): loads and shows report their "failed" event. The
//   application key is kept but never printed.
class AdSdk {
public:
    BannerEvents banner_events;
    InterstitialEvents interstitial_events;
    RewardedVideoEvents rewarded_video_events;

    // Configuration, set before init().
    void set_client_side_callbacks(bool enabled) { client_side_callbacks_ = enabled; }
    bool client_side_callbacks() const { return client_side_callbacks_; }
    // Checks the configuration and prints what is missing to stderr; true when complete.
    bool validate_integration() const;
    void set_user_id(std::string id) { user_id_ = std::move(id); }
    const std::string& user_id() const { return user_id_; }

    // Starts the SDK with the application's key (a setting, never built in). Returns false,
    // and stays uninitialised, for an empty key. A second call changes nothing.
    bool init(std::string app_key);
    bool initialized() const { return initialized_; }
    const std::string& app_key() const { return app_key_; }

    // Simulation settings.
    void set_available(bool available);
    bool available() const { return rewarded_fill_; }
    void set_interstitial_available(bool available) { interstitial_fill_ = available; }
    // How long a full-screen ad plays, in real seconds.
    void set_ad_seconds(float seconds) { ad_seconds_ = seconds > 0.f ? seconds : 0.f; }
    float ad_seconds() const { return ad_seconds_; }

    // Banner. A new load replaces the previous strip and starts hidden.
    void load_banner(BannerSize size, BannerPosition position);
    void show_banner();
    void hide_banner();
    void destroy_banner();
    bool banner_loaded() const { return banner_loaded_; }
    bool banner_visible() const { return banner_loaded_ && banner_visible_; }
    BannerSize banner_size() const { return banner_size_; }
    BannerPosition banner_position() const { return banner_position_; }
    // The player taps the visible strip. An in-app landing screen is presented and dismissed
    // after ad_seconds(); with `leaves_app` the tap opens the browser instead.
    void click_banner(bool leaves_app = false);

    // Interstitial. Loading resolves on the next update(): ready, or load failed without fill.
    void load_interstitial();
    bool is_interstitial_ready() const { return interstitial_ready_; }
    void show_interstitial();
    void click_interstitial();

    // Rewarded video. Available when initialised, filled, and no full-screen ad is showing.
    bool is_rewarded_video_available() const;
    void show_rewarded_video(std::string_view placement = "DefaultRewardedVideo");

    // Full-screen ad state, for the overlay.
    bool showing_interstitial() const { return showing_ == Showing::interstitial; }
    bool showing_rewarded_video() const { return showing_ == Showing::rewarded_video; }
    float ad_seconds_left() const;
    // The player closes the full-screen ad early: a rewarded video closed before its end
    // pays nothing.
    void close_ad();

    // Advances the playing ad by `real_dt` seconds and delivers the queued events.
    void update(float real_dt);

private:
    enum class Event {
        banner_loaded,
        banner_load_failed,
        banner_clicked,
        banner_screen_presented,
        banner_screen_dismissed,
        banner_left_application,
        interstitial_ready,
        interstitial_load_failed,
        interstitial_show_succeeded,
        interstitial_show_failed,
        interstitial_clicked,
        interstitial_opened,
        interstitial_closed,
        rewarded_opened,
        rewarded_closed,
        rewarded_availability_changed,
        rewarded_started,
        rewarded_ended,
        rewarded_rewarded,
        rewarded_show_failed,
    };
    struct Pending {
        Event event;
        bool flag = false;
        AdError error{};
    };
    enum class Showing { none, interstitial, rewarded_video, banner_screen };

    void post(Event e, bool flag = false, AdError error = {}) { queue_.push_back({e, flag, error}); }
    void deliver(const Pending& p);
    void report_availability();
    void finish_showing(bool completed);

    std::vector<Pending> queue_;
    std::vector<Pending> delivering_;
    std::string app_key_;
    std::string user_id_;
    AdPlacement placement_;
    BannerSize banner_size_ = BannerSize::banner;
    BannerPosition banner_position_ = BannerPosition::top;
    Showing showing_ = Showing::none;
    float ad_seconds_ = 3.f;
    float shown_for_ = 0.f;
    bool initialized_ = false;
    bool client_side_callbacks_ = false;
    bool rewarded_fill_ = true;
    bool interstitial_fill_ = true;
    bool interstitial_loading_ = false;
    bool interstitial_ready_ = false;
    bool banner_loaded_ = false;
    bool banner_visible_ = false;
    // Last availability reported, so the event fires on changes only.
    bool reported_available_ = false;
};

} // namespace eng
