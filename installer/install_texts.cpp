#include "install_texts.h"

const std::vector<const char*>& InstallerTexts() {
#define INSTALLER_TEXT_ENTRY(id, text) text,
    // Texts that run over two lines are joined literals, not a missing comma.
    static const std::vector<const char*> texts = {
        INSTALLER_TEXTS(INSTALLER_TEXT_ENTRY)};  // NOLINT(bugprone-suspicious-missing-comma)
#undef INSTALLER_TEXT_ENTRY
    return texts;
}
