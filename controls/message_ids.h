#pragma once
// Texts of the language module that several libraries raise or compare, each named
// once. A library's own texts stay beside the code that uses them.
constexpr int TextNoTarget = 10002;             // the stream has nothing to read or write
constexpr int TextReadFailed = 10003;           // "The file cannot be read: its data is damaged."
constexpr int TextWriteFailed = 10004;          // "The data cannot be written."
constexpr int TextTooLong = 10005;              // a stored text is longer than its field
constexpr int TextFixedSizeOutOfRange = 10008;  // a size the object's fixed sizes lack
constexpr int TextFormatRefuses = 15003;        // the character format refuses the value
constexpr int TextNotAllowedHere = 32521;       // "This character is not allowed here."
constexpr int TextRange = 32522;                // "Value is not in the range %ld to %ld."
constexpr int TextOutOfMemory = 32761;          // "Out of memory"
constexpr int TextNotInstalled = 1063;          // the installation is not complete
constexpr int TextClosePrompting = 1161;        // a label still takes values for printing
