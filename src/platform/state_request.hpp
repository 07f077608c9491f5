// A state and the request that waits for its owner to answer it, shown as one text.
#pragma once

#include "platform/fields.hpp"
#include "platform/named_enum.hpp"

#include <string_view>

namespace rf {

// Others post a request (R, whose R::none has no text); the owner answers it in its own step by
// entering a state (S). While a request waits, the text is the request's ("pause"); otherwise it
// is the state's ("paused"), and is() answers only then. Setting the text to a request's name
// posts it; to a state's name enters that state, dropping any request.
template <named_enum S, named_enum R> class state_request final : public text_field {
  public:
    explicit state_request(S initial) : state_(initial) {}

    void post(R r) { request_ = r; }
    void enter(S s) {
        state_ = s;
        request_ = R::none;
    }
    bool is(S s) const { return request_ == R::none && state_ == s; }
    bool pending(R r) const { return request_ == r; }
    R request() const { return request_; }

    std::string_view text() const override {
        return request_ != R::none ? name_of(request_) : name_of(state_);
    }
    std::string_view settled_text() const override { return name_of(state_); }
    bool set_text(std::string_view t) override {
        if (auto r = named<R>(t)) {
            post(*r);
            return true;
        }
        if (auto s = named<S>(t)) {
            enter(*s);
            return true;
        }
        return false;
    }

  private:
    S state_;
    R request_ = R::none;
};

} // namespace rf
