#pragma once
// One entry of a label's zoom history: the zoom and the point at the centre of the
// window, in label units from the top-left corner of the virtual work area.
#include <cstdint>

#include "platform/geometry.h"

struct TZoomState {
    TPoint Centre;
    int32_t Zoom = 100;

    TZoomState() = default;
    TZoomState(int32_t zoom, TPoint centre) : Centre(centre), Zoom(zoom) {}
};
