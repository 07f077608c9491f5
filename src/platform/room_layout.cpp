// The room file (docs/assets.md) read into a layout, and fields written from their text.
#include "platform/room_layout.hpp"

#include "platform/engine.hpp"
#include "platform/num.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>

namespace rf {

namespace {

// Splits room text into lines and each line into words; the first word picks the line's form, and
// the parsed values are appended to a layout. Kinds and sprites are looked up in the engine as
// they are met, so both must be registered before parsing. Settings stay plain text here; writing
// one means handing a visitor to an object's fields(), where the overload chosen by the field's
// type converts the text and two flags report the outcome.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Leaves `out` as it was when the text is no number, so a default survives a failed parse.
bool to_double(const std::string& s, double& out) {
    auto d = num::parse_real(s);
    if (d) out = *d;
    return d.has_value();
}

} // namespace

// Resets `out` first, so nothing from an earlier parse remains. The first malformed line ends the
// parse with false and, if `error` is not null, a message; `out` then still holds what the lines
// before it gave, so use it only after true. Empty text is valid and yields the default size.
bool parse_room(std::string_view name, std::string_view text, const engine& eng, room_layout& out,
                std::string* error) {
    out = room_layout{};
    out.name = std::string(name);
    std::size_t line_no = 0;
    std::size_t start = 0;
    auto bad = [&](const std::string& msg) {
        if (error)
            *error =
                "rooms/" + std::string(name) + ".room line " + std::to_string(line_no) + ": " + msg;
        return false;
    };
    // `<=` lets a last line without a newline be read; text ending in a newline gives one more
    // empty line, which is skipped. At the end, start becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(start, nl - start);
        start = nl + 1;
        ++line_no;
        // Cut before the split into words, so a ';' inside a setting's value starts a comment too.
        if (auto c = line.find(';'); c != std::string_view::npos) line = line.substr(0, c);
        auto w = words(line);
        if (w.empty()) continue;
        if (w[0] == "size") {
            if (w.size() != 3 || !to_double(w[1], out.width) || !to_double(w[2], out.height))
                return bad("size W H");
        } else if (w[0] == "tiles") {
            tile_layer t;
            double f = 0;
            if (w.size() != 8 || !to_double(w[2], f) || !to_double(w[3], t.x1) ||
                !to_double(w[4], t.y1) || !to_double(w[5], t.x2) || !to_double(w[6], t.y2) ||
                !to_double(w[7], t.depth))
                return bad("tiles SPRITE FRAME X1 Y1 X2 Y2 DEPTH");
            // The layout keeps this pointer without owning it, so the sprite must outlive the
            // layout.
            t.pic = eng.sprites.find(w[1]);
            if (!t.pic) return bad("unknown sprite '" + w[1] + "'");
            t.frame = static_cast<int>(f);
            out.tiles.push_back(t);
        } else if (w[0] == "instance") {
            placed_instance pi;
            if (w.size() < 4 || !to_double(w[2], pi.x) || !to_double(w[3], pi.y))
                return bad("instance KIND X Y [field=value ...]");
            pi.kind = w[1];
            const kind_info* k = eng.kinds.find(pi.kind);
            // A registered kind with no `make` cannot be created and is treated like an unknown
            // one. Its settings are not checked.
            if (!k || !k->make) {
                // The room still opens; the line is reported so the missing kind is noticed.
                out.unknown_kinds.push_back(pi.kind);
                std::fprintf(stderr,
                             "rivetfall: rooms/%.*s.room line %zu: unknown kind '%s' left out\n",
                             static_cast<int>(name.size()), name.data(), line_no, pi.kind.c_str());
                continue;
            }
            for (std::size_t i = 4; i < w.size(); ++i) {
                // The first '=' divides: "a=b=c" gives field "a" and value "b=c".
                auto eq = w[i].find('=');
                if (eq == std::string::npos)
                    return bad("setting '" + w[i] + "' is not field=value");
                pi.settings.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
            }
            out.instances.push_back(std::move(pi));
        } else {
            return bad("unknown line '" + w[0] + "'");
        }
    }
    return true;
}

namespace {

// Visits every field of an object but acts on the one whose name matches. `found` says the name
// exists, `ok` that the text fitted; numbers and colors change only when it did.
class setter final : public field_visitor {
  public:
    setter(std::string_view name, std::string_view value) : name_(name), value_(value) {
        // The length test keeps a lone quote from counting as both opening and closing.
        if (value_.size() >= 2 && value_.front() == '"' && value_.back() == '"')
            value_ = value_.substr(1, value_.size() - 2);
    }
    bool found = false, ok = false;

    void field(std::string_view n, double& v) override {
        if (n != name_) return;
        found = true;
        ok = parse(v);
    }
    void field(std::string_view n, int& v) override {
        if (n != name_) return;
        found = true;
        double d = 0;
        // Read as a real first, then narrowed; a value to_integer turns down leaves `v` untouched.
        auto i = parse(d) ? num::to_integer<int>(d) : std::nullopt;
        ok = i.has_value();
        if (ok) v = *i;
    }
    void field(std::string_view n, std::string& v) override {
        if (n != name_) return;
        found = ok = true;
        v = std::string(value_);
    }
    void field(std::string_view n, color& v) override {
        if (n != name_) return;
        found = true;
        // "R,G,B", each from 0 to 255.
        std::uint8_t c[3] = {};
        std::string_view rest = value_;
        ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            // The last part takes all that remains. For "255,0,16" the commas are found at 3 and
            // 1, then the end at 2 serves as the third. A missing comma gives npos, which fails
            // the test below even if the digits parsed.
            const auto comma = k < 2 ? rest.find(',') : rest.size();
            auto part = num::parse_digits(rest.substr(0, comma), 255);
            ok = part.has_value() && comma != std::string_view::npos;
            if (ok) {
                c[k] = static_cast<std::uint8_t>(*part);
                rest.remove_prefix(std::min(rest.size(), comma + 1));
            }
        }
        if (ok) v = {c[0], c[1], c[2]};
    }
    void field(std::string_view n, instance_ref& v) override {
        if (n != name_) return;
        found = true;
        double d = 0;
        auto id = parse(d) ? num::to_integer<std::int64_t>(d) : std::nullopt;
        ok = id.has_value();
        if (ok) v.id = *id;
    }
    void field(std::string_view n, text_field& v) override {
        if (n != name_) return;
        found = true;
        ok = v.set_text(value_);
    }
    // Sets `found` but never `ok`, so set_field answers false for a read-only field.
    void read_only(std::string_view n, double) override {
        if (n == name_) found = true;
    }
    void read_only(std::string_view n, const std::string&) override {
        if (n == name_) found = true;
    }

  private:
    bool parse(double& v) {
        auto d = num::parse_real(value_);
        if (d) v = *d;
        return d.has_value();
    }
    std::string_view name_;
    std::string_view value_;
};

} // namespace

bool set_field(has_fields& obj, std::string_view field, std::string_view value) {
    setter s(field, value);
    obj.fields(s);
    return s.found && s.ok;
}

} // namespace rf
