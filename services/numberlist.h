#pragma once
// Lists of decimal numbers and ranges in definition files, such as the character
// codes of a character format: "1,2,3", "48..57", "65 , 66".

// Sets the `max` entries of `values` to 0, then stores the numbers of `text` in
// order: a number (up to 10 digits, clamped to the int range) followed by the end,
// by ',' or by '.' (a range up to the next number: every value from the first to
// the second in rising order, none when the first is greater). Between a separator
// and the next number anything that is not a digit is skipped. At most `max` values
// are stored. Returns their count, or -1 when another character follows a number.
int ParseNumberList(const char* text, int* values, int max);
