// Registers the services' kinds: the services have none, the list stays with the others.
#pragma once

namespace rf {

class game;

void register_services_kinds(game& g);

} // namespace rf
