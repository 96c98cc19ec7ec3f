#pragma once
// Fields of a delimited text line, as the subset function and the text-table reader
// take them apart.
#include <string>

// Field `field` (counted from 1) of `text`: fields end at the separator or CR unless
// quoted. A quote character toggles quoting and is dropped; two quote characters in
// a row give one quote character when the field already holds text or is quoted.
// The quoting carries over from field to field. `start` and `end` (each may be null)
// receive where the field's text stands in `text` (both 0 when it is not found
// there); beyond the last field the result is empty and they are left as they are.
std::string ExtractDelimitedField(const std::string& text, int field, char quote, char separator, int* start,
                                  int* end);
// The same over UTF-16 text, for lines read in Unicode.
std::u16string ExtractDelimitedField(const std::u16string& text, int field, char16_t quote, char16_t separator);

// Entry `entry` (counted from 1) of a list of names: quoted names joined by ',' as the
// database engine gives them, or the data source server's lines, each ended by CR LF;
// empty beyond the last.
std::string ExtractListEntry(const std::string& list, int entry);
