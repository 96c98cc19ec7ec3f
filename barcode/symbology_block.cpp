#include "symbology_block.h"

#include "controls/TIO.h"

TSubStreamScope::TSubStreamScope(TIO& io, int n) : io_(io) { io_.SetCurrentStream(n); }

TSubStreamScope::~TSubStreamScope() { io_.ResetCurrentStream(); }
