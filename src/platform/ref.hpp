// A typed reference to an instance: what it points at, held by the instance's id.
#pragma once

#include "platform/fields.hpp"

#include <type_traits>

namespace rf {

// The room hands out ids in creation order and never hands one out twice, so a reference
// outlives what it names safely: once that instance is destroyed, room::get answers null, and
// no later instance, of whatever kind, can answer to the same id. An instance keeps its id
// through a change of kind; a ref<K> then reads as missing unless the new kind is a K too.
//
// A ref<K> is an instance_ref (the dump shows it and scripts set it as one); room::get(r)
// resolves it to a K*, or null. K is a kind, or a face some kinds show (a struct they derive
// from besides instance). Inside a kind, instance::ref() hides the name: write rf::ref<K>.
template <class K> struct ref : instance_ref {
    ref() = default;
    // Of an instance that is a K.
    template <class D>
    requires std::is_base_of_v<K, D>
    explicit ref(const D& d) : instance_ref{d.id()} {}
    // A reference to a derived kind reads as a reference to its base.
    template <class D>
    requires std::is_base_of_v<K, D> ref(const ref<D>& d) : instance_ref(d) {}
};

} // namespace rf
