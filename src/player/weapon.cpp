// The base kind of thrown weapons.
#include "player/weapon.hpp"

namespace rf {

void weapon::on_create() {
    destroy = 0;
}

void weapon::fields(field_visitor& v) {
    instance::fields(v);
    v.field("destroy", destroy);
}

} // namespace rf
