#include "vordlib_library.h"

#include "platform/TXAuto.h"

#include <thread>

namespace {

// Set when the module is loaded, on the loading thread.
const std::thread::id kLoadingThread = std::this_thread::get_id();

}  // namespace

void CheckModuleThread() {
    if (std::this_thread::get_id() != kLoadingThread)
        throw TXAuto(RPC_E_WRONG_THREAD, "The record selection library is used only on the thread that loaded it.");
}
