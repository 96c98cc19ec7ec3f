#include "variables/TFilterValidator.h"

bool TFilterValidator::IsValidInput(std::string& text, bool) { return allowed_.HasAll(text); }

bool TFilterValidator::IsValid(const std::string& text) { return allowed_.HasAll(text); }
