// Registers the fence and the scenery kinds, base kinds first.
#include "scenery/register_kinds.hpp"

#include "scenery/back_effect_back.hpp"
#include "scenery/back_sky.hpp"
#include "scenery/barrier.hpp"
#include "scenery/bottom_prop.hpp"
#include "scenery/bricks.hpp"
#include "scenery/cat.hpp"
#include "scenery/cloud.hpp"
#include "scenery/tree_pot.hpp"
#include "scenery/window.hpp"
#include "world/game.hpp"

namespace rf {

// Adds the fence and scenery classes to the game's kind registry, each under the name that its
// class also carries as kind_name_v.
void register_scenery_kinds(game& g) {
    g.kinds.add<barrier>("barrier");
    // The second name is the base kind, so "barrier" has to be registered on the line before this
    // one.
    g.kinds.add<barrier_fence_1>("barrier_fence_1", "barrier");
    g.kinds.add<back_sky>("back_sky");
    g.kinds.add<back_effect_back>("back_effect_back");
    g.kinds.add<bottom_prop>("bottom_prop");
    g.kinds.add<cloud>("cloud");
    g.kinds.add<tree_pot>("tree_pot");
    g.kinds.add<window>("window");
    g.kinds.add<bricks>("bricks");
    g.kinds.add<cat>("cat");
}

} // namespace rf
