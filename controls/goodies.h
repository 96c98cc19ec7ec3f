#pragma once
// The library's process-wide state for the dialogs built on its bases: the help
// file, the HTML Help binding, which resource module serves which calling module,
// and the screen size the centred dialogs share.
#include "THtmlHelpDll.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

class TModule;

struct TGoodiesState {
    static constexpr int MaxModulePairs = 10;

    std::string helpFile;
    std::string htmlHelpFile;
    std::unique_ptr<THtmlHelpDll> htmlHelp;  // present while HTML Help is usable
    // (calling module, resource module)
    std::array<std::pair<const TModule*, const TModule*>, MaxModulePairs> modulePairs{};
    int modulePairCount = 0;
    const TModule* defaultModule = nullptr;
    // Measured on the first centred dialog; -1 until then.
    int screenWidth = -1;
    int screenHeight = -1;

    // The resource module paired with the calling module; null when it has none.
    const TModule* ResourceModuleOf(const TModule* caller) const;
};

TGoodiesState& GoodiesState();

// Records the help file and the resource module that serves `caller`. A calling
// module beyond the tenth distinct one is not recorded (a trace line says so); the
// default resource module becomes `resources` in every case. HTML Help is used
// when the help file with its first ".hlp" (in any case) replaced by ".chm" exists;
// otherwise the binding is dropped and help is WinHelp with the ".hlp" name.
void InitGoodiesLibrary(const std::string& helpFile, const TModule* caller, const TModule* resources);
