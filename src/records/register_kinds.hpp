// Registers the records' kinds: the records have none, the list stays with the others.
#pragma once

namespace rf {

class game;

void register_records_kinds(game& g);

} // namespace rf
