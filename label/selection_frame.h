#pragma once
// The frames label objects draw around themselves on the screen: a drag frame while
// moved, the sizing handles while selected or resized.
#include "platform/geometry.h"

class TDC;

// Frame flags of the selection handles: a solid frame; a solid frame with outside handles.
inline constexpr unsigned DragFrameFlags = 2;
inline constexpr unsigned HandleFrameFlags = 11;
inline constexpr int FrameHandleSize = 5;

// Paints the frame (exclusive-or: painting it twice removes it).
void DrawSelectionFrame(TDC& dc, const TRect& windowRect, unsigned flags, unsigned char handleMask);
