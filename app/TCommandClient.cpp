#include "TCommandClient.h"

void TCommandClient::DocumentClosed(const vordDocument* document) {
    if (!document || document != CmdDoc) return;
    CmdDoc = nullptr;
    CmdView = nullptr;
    CmdDocOwned = false;
}
