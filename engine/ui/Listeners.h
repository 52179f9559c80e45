#pragma once
// Code subscribers of a widget's change event. A subscriber registered on behalf of a
// component is tied to it: once that component is destroyed it is skipped and dropped,
// so a widget that outlives a screen's controller never calls into freed memory.
//
// Subscribing or unsubscribing from inside a notification is allowed: new subscribers
// are held aside until the outermost notification ends, so the one being called is never
// moved while it runs.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace eng {

template <class... Args>
class ListenerList {
public:
    using Fn = std::function<void(Args...)>;

    int add(Fn fn) { return add_entry(Entry{next_id_++, nullptr, false, std::move(fn)}); }
    int add(Component& owner, Fn fn) {
        return add_entry(Entry{next_id_++, Ref<Component>(&owner), true, std::move(fn)});
    }

    void remove(int id) {
        for (auto* list : {&entries_, &adding_})
            for (auto& e : *list)
                if (e.id == id) e.removed = true;
        if (notifying_ == 0) compact();
    }

    void clear() {
        for (auto& e : entries_)
            e.removed = true;
        adding_.clear();
        if (notifying_ == 0) compact();
    }

    void notify(Args... args) {
        ++notifying_;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.removed) continue;
            if (e.owned && (!e.owner || e.owner->destroyed())) {
                e.removed = true;
                continue;
            }
            e.fn(args...);
        }
        if (--notifying_ == 0) compact();
    }

    // Subscribers that would still be called.
    size_t size() const {
        size_t n = 0;
        for (auto* list : {&entries_, &adding_})
            for (auto& e : *list)
                if (!e.removed && !(e.owned && (!e.owner || e.owner->destroyed()))) ++n;
        return n;
    }

private:
    struct Entry {
        int id;
        Ref<Component> owner;
        bool owned;
        Fn fn;
        bool removed = false;
    };

    int add_entry(Entry e) {
        int id = e.id;
        (notifying_ ? adding_ : entries_).push_back(std::move(e));
        return id;
    }

    void compact() {
        std::erase_if(entries_, [](const Entry& e) {
            return e.removed || (e.owned && (!e.owner || e.owner->destroyed()));
        });
        for (auto& e : adding_)
            if (!e.removed) entries_.push_back(std::move(e));
        adding_.clear();
    }

    std::vector<Entry> entries_;
    std::vector<Entry> adding_;
    int next_id_ = 1;
    int notifying_ = 0;
};

} // namespace eng
