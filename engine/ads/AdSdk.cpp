/*
 * Simulates an ad network locally: loads, shows and clicks change a few state fields and queue
 * events, and the handlers run later, from update(). One field, showing_, records which ad fills
 * the screen, so at most one plays at a time and rewarded availability depends on it. The path is
 * init() first, then a load or show call, then repeated update() calls that age the ad, close it
 * when its time is up, settle a requested interstitial load and drain the queue.
 */
#include "engine/ads/AdSdk.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace eng {

namespace {

// Codes follow the usual mediation numbering: 5xx for "nothing to show", 6xx for misuse.
constexpr AdError k_not_initialised{601, "the ad SDK is not initialised"};
// Tested before the load and fill errors, so a show during another ad, or during a banner's
// landing screen, reports 602 even when nothing is loaded.
constexpr AdError k_busy{602, "another full-screen ad is showing"};
constexpr AdError k_no_interstitial{520, "no interstitial is loaded"};
constexpr AdError k_no_fill{509, "no ad to show (no fill)"};

// A handler that keeps causing new events (showing again on every failure, say) is given a
// few rounds per update and continues on the next one instead of spinning here.
constexpr int k_max_delivery_rounds = 8;

// Handlers are optional: invoking an empty std::function would throw, so an unset one is skipped
// and its event dropped.
template <class F, class... Args>
void call(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}

} // namespace

BannerDimensions banner_dimensions(BannerSize size) {
    switch (size) {
    case BannerSize::banner:
        return {320, 50};
    case BannerSize::large:
        return {320, 90};
    case BannerSize::rectangle:
        return {300, 250};
    case BannerSize::smart:
        break;
    }
    return {320, 50}; // smart is the phone banner on a phone-sized screen
}

bool AdSdk::validate_integration() const {
    bool ok = true;
    if (!client_side_callbacks_) {
        std::fprintf(stderr,
                     "ads: client-side callbacks are off, so rewarded events will not reach the game\n");
        ok = false;
    }
    return ok;
}

bool AdSdk::init(std::string app_key) {
    if (initialized_) return true;
    if (app_key.empty()) {
        std::fprintf(stderr, "ads: no application key configured; ads stay off\n");
        return false;
    }
    app_key_ = std::move(app_key);
    initialized_ = true;
    report_availability();
    return true;
}

bool AdSdk::is_rewarded_video_available() const {
    return initialized_ && rewarded_fill_ && showing_ == Showing::none;
}

// Posts only on a change from the last value reported, so callers may run it after any state
// change. It must come after showing_ is updated, since the value is computed from it.
void AdSdk::report_availability() {
    const bool now = is_rewarded_video_available();
    if (now == reported_available_) return;
    reported_available_ = now;
    post(Event::rewarded_availability_changed, now);
}

// Before init() the setting is only stored, and init() reports it. Turning fill off during a
// rewarded video doesn't stop it: false was already reported when it opened, and no event follows
// its close.
void AdSdk::set_available(bool available) {
    rewarded_fill_ = available;
    if (initialized_) report_availability();
}

void AdSdk::load_banner(BannerSize size, BannerPosition position) {
    if (!initialized_) return post(Event::banner_load_failed, false, k_not_initialised);
    banner_size_ = size;
    banner_position_ = position;
    banner_loaded_ = true;
    banner_visible_ = false;
    post(Event::banner_loaded);
}

void AdSdk::show_banner() {
    if (banner_loaded_) banner_visible_ = true;
}

void AdSdk::hide_banner() {
    banner_visible_ = false;
}

void AdSdk::destroy_banner() {
    banner_loaded_ = false;
    banner_visible_ = false;
}

// A tap that leaves the app keeps showing_ at none, so no dismissal follows and rewarded videos
// stay available. The landing screen occupies showing_ and is timed like a full-screen ad.
void AdSdk::click_banner(bool leaves_app) {
    if (!banner_visible() || showing_ != Showing::none) return;
    post(Event::banner_clicked);
    if (leaves_app) {
        post(Event::banner_left_application);
        return;
    }
    showing_ = Showing::banner_screen;
    shown_for_ = 0.f;
    post(Event::banner_screen_presented);
    report_availability();
}

void AdSdk::load_interstitial() {
    if (!initialized_) return post(Event::interstitial_load_failed, false, k_not_initialised);
    // An interstitial already loaded is kept and no second ready event is sent. Repeated calls
    // before the next update() set the same flag and yield one event.
    if (interstitial_ready_) return;
    interstitial_loading_ = true;
}

void AdSdk::show_interstitial() {
    if (!initialized_) return post(Event::interstitial_show_failed, false, k_not_initialised);
    if (showing_ != Showing::none) return post(Event::interstitial_show_failed, false, k_busy);
    if (!interstitial_ready_) return post(Event::interstitial_show_failed, false, k_no_interstitial);
    // Showing uses up the loaded ad, so each show needs its own load.
    interstitial_ready_ = false;
    showing_ = Showing::interstitial;
    shown_for_ = 0.f;
    post(Event::interstitial_opened);
    post(Event::interstitial_show_succeeded);
    report_availability();
}

void AdSdk::click_interstitial() {
    if (showing_ == Showing::interstitial) post(Event::interstitial_clicked);
}

void AdSdk::show_rewarded_video(std::string_view placement) {
    if (!initialized_) return post(Event::rewarded_show_failed, false, k_not_initialised);
    if (showing_ != Showing::none) return post(Event::rewarded_show_failed, false, k_busy);
    if (!rewarded_fill_) return post(Event::rewarded_show_failed, false, k_no_fill);
    // Copied because the reward event is delivered later, when the caller's text may be gone.
    placement_.name.assign(placement);
    showing_ = Showing::rewarded_video;
    shown_for_ = 0.f;
    post(Event::rewarded_opened);
    report_availability();
    post(Event::rewarded_started);
}

float AdSdk::ad_seconds_left() const {
    // Clamped because ad_seconds_ can be lowered below the time already shown.
    return showing_ == Showing::none ? 0.f : std::max(0.f, ad_seconds_ - shown_for_);
}

// Shared end for ads that run out (completed true) and ads closed early. Only a rewarded video
// tells the two apart; a completed one queues ended, rewarded if callbacks are on, then closed.
void AdSdk::finish_showing(bool completed) {
    switch (showing_) {
    case Showing::none:
        return;
    case Showing::rewarded_video:
        if (completed) {
            post(Event::rewarded_ended);
            if (client_side_callbacks_) post(Event::rewarded_rewarded);
        }
        post(Event::rewarded_closed);
        break;
    case Showing::interstitial:
        post(Event::interstitial_closed);
        break;
    case Showing::banner_screen:
        post(Event::banner_screen_dismissed);
        break;
    }
    // Cleared before the report, which would otherwise still see an ad on screen. Handlers run
    // later still, so a closed handler can show the next ad at once.
    showing_ = Showing::none;
    shown_for_ = 0.f;
    report_availability();
}

void AdSdk::close_ad() {
    finish_showing(false);
}

void AdSdk::update(float real_dt) {
    if (showing_ != Showing::none && real_dt > 0.f) {
        shown_for_ += real_dt;
        // With 3 seconds and steps of 0.5, the sixth update closes the ad. Closing before the
        // delivery loop lets its events go out in this same call.
        if (shown_for_ >= ad_seconds_) finish_showing(true);
    }
    // Settled before delivery, so a load requested by a handler waits for the next update().
    if (interstitial_loading_) {
        interstitial_loading_ = false;
        if (interstitial_fill_) {
            interstitial_ready_ = true;
            post(Event::interstitial_ready);
        } else {
            post(Event::interstitial_load_failed, false, k_no_fill);
        }
    }
    for (int round = 0; round < k_max_delivery_rounds && !queue_.empty(); ++round) {
        // Handlers may post while we deliver: they append to the (swapped, empty) queue.
        delivering_.swap(queue_);
        for (const Pending& p : delivering_)
            deliver(p);
        delivering_.clear();
    }
}

// A new Event needs a case here, or it is dropped silently.
void AdSdk::deliver(const Pending& p) {
    switch (p.event) {
    case Event::banner_loaded:
        return call(banner_events.on_loaded);
    case Event::banner_load_failed:
        return call(banner_events.on_load_failed, p.error);
    case Event::banner_clicked:
        return call(banner_events.on_clicked);
    case Event::banner_screen_presented:
        return call(banner_events.on_screen_presented);
    case Event::banner_screen_dismissed:
        return call(banner_events.on_screen_dismissed);
    case Event::banner_left_application:
        return call(banner_events.on_left_application);
    case Event::interstitial_ready:
        return call(interstitial_events.on_ready);
    case Event::interstitial_load_failed:
        return call(interstitial_events.on_load_failed, p.error);
    case Event::interstitial_show_succeeded:
        return call(interstitial_events.on_show_succeeded);
    case Event::interstitial_show_failed:
        return call(interstitial_events.on_show_failed, p.error);
    case Event::interstitial_clicked:
        return call(interstitial_events.on_clicked);
    case Event::interstitial_opened:
        return call(interstitial_events.on_opened);
    case Event::interstitial_closed:
        return call(interstitial_events.on_closed);
    case Event::rewarded_opened:
        return call(rewarded_video_events.on_opened);
    case Event::rewarded_closed:
        return call(rewarded_video_events.on_closed);
    case Event::rewarded_availability_changed:
        return call(rewarded_video_events.on_availability_changed, p.flag);
    case Event::rewarded_started:
        return call(rewarded_video_events.on_started);
    case Event::rewarded_ended:
        return call(rewarded_video_events.on_ended);
    case Event::rewarded_rewarded:
        // The placement is read at delivery, not stored with the queued event.
        return call(rewarded_video_events.on_rewarded, placement_);
    case Event::rewarded_show_failed:
        return call(rewarded_video_events.on_show_failed, p.error);
    }
}

} // namespace eng
