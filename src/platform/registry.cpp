// Kind registry.
#include "platform/registry.hpp"

#include "platform/instance.hpp"

#include <cstdio>
#include <cstdlib>

namespace rf {

// Atomic, so types first asked about on different threads still get distinct slots.
std::size_t detail::next_type_slot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void registry::add_info(std::string name, std::string_view base,
                        std::function<std::unique_ptr<instance>()> make, traits t) {
    auto info = std::make_unique<kind_info>();
    info->name = name;
    if (!base.empty()) {
        // A base must be registered before its derived kinds; an unknown one ends the program.
        info->base = find(base);
        if (!info->base) {
            std::fprintf(stderr, "rivetfall: kind '%s' derives from unknown kind '%.*s'\n",
                         name.c_str(), static_cast<int>(base.size()), base.data());
            std::abort();
        }
    }
    info->make = std::move(make);
    info->watches_view = t.watches_view;
    info->own_box = t.own_box;
    info->held_in_pause = t.held_in_pause;
    info->timers_in_pause = t.timers_in_pause;
    auto& slot = kinds_[name];
    // kinds_[name] has already added a new name, so the third kind gets 3 - 1 = 2; a name
    // registered again keeps its index.
    info->index = slot ? slot->index : kinds_.size() - 1;
    slot = std::move(info);
}

void registry::add_abstract(std::string name, std::string_view base) {
    add_info(std::move(name), base, {}, traits{});
}

// The pointer holds while other names are added; registering this name again replaces its
// kind_info.
const kind_info* registry::find(std::string_view name) const {
    auto it = kinds_.find(name);
    return it == kinds_.end() ? nullptr : it->second.get();
}

} // namespace rf
