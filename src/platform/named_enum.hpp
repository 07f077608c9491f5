// Enums whose values have texts: the one table of names an enum keeps for the dump, the scripts
// and the logs.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace rf {

// Specialised beside each enum that has texts:
//   template <> struct enum_names<fade> {
//       static constexpr std::array<std::pair<fade, std::string_view>, 2> table{
//           {{fade::rest, "rest"}, {fade::out, "out"}}};
//   };
template <class E> struct enum_names;

template <class E>
concept named_enum = std::is_enum_v<E> && requires {
    enum_names<E>::table;
};

// The value's text; empty for a value the table leaves out (a request slot's "none").
template <named_enum E> constexpr std::string_view name_of(E e) {
    for (const auto& [value, name] : enum_names<E>::table)
        if (value == e) return name;
    return {};
}

template <named_enum E> constexpr std::optional<E> named(std::string_view text) {
    for (const auto& [value, name] : enum_names<E>::table)
        if (name == text) return value;
    return std::nullopt;
}

} // namespace rf
