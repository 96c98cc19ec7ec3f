#include "install_texts.h"

const std::vector<const char*>& InstallerTexts() {
#define INSTALLER_TEXT_ENTRY(id, text) text,
    static const std::vector<const char*> texts = {INSTALLER_TEXTS(INSTALLER_TEXT_ENTRY)};
#undef INSTALLER_TEXT_ENTRY
    return texts;
}
