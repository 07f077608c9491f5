// The kinds of the game: names, base kinds and factories.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rf {

class instance;

struct kind_info {
    std::string name;
    const kind_info* base = nullptr;
    std::function<std::unique_ptr<instance>()> make; // empty for abstract kinds

    bool is_a(std::string_view other) const {
        for (const kind_info* k = this; k; k = k->base)
            if (k->name == other) return true;
        return false;
    }
};

class registry {
  public:
    // Registers K under `name`, derived from the already registered `base` (or none).
    template <class K> void add(std::string name, std::string_view base = {}) {
        add_info(std::move(name), base, [] { return std::unique_ptr<instance>(new K()); });
    }
    void add_abstract(std::string name, std::string_view base = {});
    const kind_info* find(std::string_view name) const;

  private:
    void add_info(std::string name, std::string_view base,
                  std::function<std::unique_ptr<instance>()> make);
    std::map<std::string, std::unique_ptr<kind_info>, std::less<>> kinds_;
};

} // namespace rf
