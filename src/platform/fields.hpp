// Named access to an object's fields, for the state dump and for scripted writes.
#pragma once

#include "platform/color.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace rf {

// A reference to another instance by id; reads as missing once that instance is gone.
struct instance_ref {
    std::int64_t id = -1;
    bool empty() const { return id < 0; }
};

class field_visitor {
  public:
    virtual ~field_visitor() = default;
    virtual void field(std::string_view name, double& v) = 0;
    virtual void field(std::string_view name, int& v) = 0;
    virtual void field(std::string_view name, std::string& v) = 0;
    virtual void field(std::string_view name, color& v) = 0;
    virtual void field(std::string_view name, instance_ref& v) = 0;
    // Fields with no setter (derived or read-only values) are dumped only.
    virtual void read_only(std::string_view name, double v) {
        double copy = v;
        field(name, copy);
    }
    virtual void read_only(std::string_view name, const std::string& v) {
        std::string copy = v;
        field(name, copy);
    }
};

// Anything with fields: instances, and the game's globals.
class has_fields {
  public:
    virtual ~has_fields() = default;
    virtual void fields(field_visitor& v) = 0;
};

} // namespace rf
