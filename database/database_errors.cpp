/*
 * Holds the installed password prompt and turns engine error codes into texts on the error stack.
 */
#include "database/database_errors.h"

#include "services/TVordError.h"

#include "platform/db_engine.h"

#include <utility>

namespace {

PasswordPrompt& prompt() {
    static PasswordPrompt installed;
    return installed;
}

}  // namespace

void SetPasswordPrompt(PasswordPrompt installed) { prompt() = std::move(installed); }

// The prompt is tested first because calling an empty std::function throws.
bool AskTablePassword(QWidget* parent, char* buffer) { return prompt() && prompt()(parent, buffer); }

void ReportDatabaseError(uint16_t code) {
    const TDbiErrorInfo info = DbiGetErrorInfo();
    // The engine's details describe its last error only; under another code they would explain the
    // wrong failure.
    if (info.code != code) {
        ErrorStack().PushString(DbiGetErrorString(code));
        return;
    }
    for (auto context = info.contexts.rbegin(); context != info.contexts.rend(); ++context) {
        if (!context->empty()) ErrorStack().PushString(*context);
    }
    ErrorStack().PushString(info.text);
}
