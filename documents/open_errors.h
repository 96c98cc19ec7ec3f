#pragma once
// The application's open-error-reported flag: set by the label reader when it has
// shown its own message for a failed open, so that the document manager adds no
// generic cannot-open message after it.
void SetOpenErrorReported(bool reported);
bool IsOpenErrorReported();
