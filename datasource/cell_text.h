#pragma once
// The text of a worksheet cell, the same on every machine: whole numbers without
// decimals, other numbers in the shortest form that reads back equal (with '.'),
// dates "MM/DD/YYYY" with " HH:MM:SS" when there is a time, times "HH:MM:SS",
// booleans "True" and "False", errors as Excel shows them.
#include <cstdint>
#include <string>
#include <string_view>

std::string NumberText(double value);
// A date as an automation date converts to text: `days` since 30 December 1899 and the
// seconds of the day; a date without time gives the date alone, day 0 the time alone.
std::string DateText(int64_t days, int32_t seconds);
// A date cell's value, a serial number of Excel's 1900 system (or of its 1904 system).
std::string SerialDateText(double serial, bool date1904);
std::string BooleanText(bool value);
// The error cell of a binary workbook's code (0x2A: "#N/A").
std::string ErrorText(uint8_t code);
// Whether a number format shows a date or a time: the built-in formats 14 to 22 and 45
// to 47, or a format code with d, m, y, h or s outside quotes, escapes and colour or
// locale brackets.
bool IsDateFormat(int formatId, std::string_view formatCode);
