// Named access to an object's fields, for the state dump and for scripted writes.
#pragma once

#include "platform/color.hpp"
#include "platform/named_enum.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace rf {

// A reference to another instance by id; reads as missing once that instance is gone.
struct instance_ref {
    std::int64_t id = -1;
    bool empty() const { return id < 0; }
};

// A field kept as a value of its own type (a named enum, a state with its pending request) that
// the dump shows and scripts set as a text.
class text_field {
  public:
    virtual std::string_view text() const = 0;
    // False, changing nothing, when no value has that text.
    virtual bool set_text(std::string_view t) = 0;
    // What the text stands over when it shows something waiting (a state under its pending
    // request): setting this text and then text() gives the value back whole.
    virtual std::string_view settled_text() const { return text(); }

  protected:
    ~text_field() = default;
};

// A named enum seen as a text field.
template <named_enum E> class enum_text final : public text_field {
  public:
    explicit enum_text(E& e) : e_(e) {}
    std::string_view text() const override { return name_of(e_); }
    bool set_text(std::string_view t) override {
        auto v = named<E>(t);
        if (v) e_ = *v;
        return v.has_value();
    }

  private:
    E& e_;
};

class field_visitor {
  public:
    virtual ~field_visitor() = default;
    virtual void field(std::string_view name, double& v) = 0;
    virtual void field(std::string_view name, int& v) = 0;
    virtual void field(std::string_view name, std::string& v) = 0;
    virtual void field(std::string_view name, color& v) = 0;
    virtual void field(std::string_view name, instance_ref& v) = 0;
    // Seen as a text field by default: written back only when the text changed.
    virtual void field(std::string_view name, text_field& v) {
        std::string copy(v.text());
        field(name, copy);
        if (copy != v.text()) v.set_text(copy);
    }
    template <named_enum E> void field(std::string_view name, E& e) {
        enum_text<E> t(e);
        field(name, static_cast<text_field&>(t));
    }
    // Fields with no setter (derived or read-only values) are dumped only.
    virtual void read_only(std::string_view name, double v) {
        double copy = v;
        field(name, copy);
    }
    virtual void read_only(std::string_view name, const std::string& v) {
        std::string copy = v;
        field(name, copy);
    }
    // State that no dump shows and no script sets, yet that play depends on (what a replay must
    // carry): passed over unless a visitor asks for it.
    virtual void unshown(std::string_view /*name*/, bool& /*v*/) {}
};

// Anything with fields: instances, and the game's globals.
class has_fields {
  public:
    virtual ~has_fields() = default;
    virtual void fields(field_visitor& v) = 0;
};

} // namespace rf
