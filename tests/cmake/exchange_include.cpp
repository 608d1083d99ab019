// Compiled with one target's include roots only: it builds for what links
// roster_exchange and fails for what links roster alone.
#include "roster/exchange/csv_table.h"
