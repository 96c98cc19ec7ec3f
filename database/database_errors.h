#pragma once
// The password prompt of the database access and the engine's texts for an error.
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

inline constexpr int PasswordBufferSize = 51;  // 50 characters and the terminating zero

// Runs the password dialog on `parent` into `buffer` (PasswordBufferSize characters);
// true on OK. The dialogs set it at start-up.
using PasswordPrompt = std::function<bool(QWidget* parent, char* buffer)>;
void SetPasswordPrompt(PasswordPrompt prompt);

// Asks for a table or database password; false on Cancel or when no prompt is set,
// and the buffer keeps what it held.
bool AskTablePassword(QWidget* parent, char* buffer);

// Pushes the engine's texts for the error onto the error stack: the last error's
// contexts 4 to 1 (those that are not empty) and its text when it is that error, else
// the engine's text for the code.
void ReportDatabaseError(uint16_t code);
