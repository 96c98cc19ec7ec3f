#include "selection_frame.h"

#include "controls/TMyUIHandle.h"

void DrawSelectionFrame(TDC& dc, const TRect& windowRect, unsigned flags, unsigned char handleMask) {
    TMyUIHandle(windowRect, flags, FrameHandleSize, handleMask, -1).Paint(dc);
}
