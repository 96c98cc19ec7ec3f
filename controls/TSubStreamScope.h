#pragma once
// Makes sub-stream `n` of a stream current for the lifetime of the scope and puts the
// previous one back whatever happens (also when a read throws).
#include "controls/TIO.h"

class TSubStreamScope {
public:
    TSubStreamScope(TIO& io, int n) : io_(io) { io_.SetCurrentStream(n); }
    ~TSubStreamScope() { io_.ResetCurrentStream(); }
    TSubStreamScope(const TSubStreamScope&) = delete;
    TSubStreamScope& operator=(const TSubStreamScope&) = delete;

private:
    TIO& io_;
};
