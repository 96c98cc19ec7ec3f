#pragma once
// What a number edit's validator tells an owner that is not an edit when its value
// is out of range: a text of the owner's module, with the bounds written in.
#include "platform/TWindow.h"

#include <string>

// The text with the bounds for its conversions: %d, %i, %ld and %u take them as
// whole numbers, %f, %g and %e (with flags, width and precision) as decimals, in
// order; "%%" gives '%'; anything else after a '%' stands as it is.
std::string FormatRange(const std::string& format, double min, double max);
// Shows the text in a message box with the application's name as caption and the
// exclamation icon, through the message service.
void ShowRangeMessage(TWindow* owner, const std::string& text);
// The text `id` of the owner's module; "Unknown string %d." when it has none.
std::string OwnerText(TWindow* owner, int id);
