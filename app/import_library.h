#pragma once
// What an import library exports, by these names, for the label import: the format
// names and file masks it offers and the conversion of one file into a label in text
// form (*.lbt). A library is a shared object; the designer resolves each entry by name
// and calls none that is missing.
#include <cstdint>

namespace import_library {

// Each format has a name slot of 32 and a file-mask slot of 10 characters, zero-terminated.
inline constexpr int FormatNameSlot = 32;
inline constexpr int FileMaskSlot = 10;

inline constexpr const char* GetFormatNamesEntry = "GetFormatNames";
inline constexpr const char* GetFileMasksEntry = "GetFileMasks";
inline constexpr const char* ConvertFileEntry = "ConvertFile";
inline constexpr const char* ShowErrorMsgEntry = "ShowErrorMsg";
inline constexpr const char* GetErrorMsgEntry = "GetErrorMsg";

}  // namespace import_library

extern "C" {
// With null: the number n of formats; with n name slots: fills slot j with the name of format j.
typedef int32_t (*GetFormatNamesProc)(char* names);
// Fills slot j of n mask slots with the file mask of format j ("*.xyz").
typedef int32_t (*GetFileMasksProc)(char* masks);
// Converts `source` into a text-form label at `destination`; `format` counts from 1
// within the library. 0: done; below 0: the library's own error, which ShowErrorMsg
// shows; above 0: the id of a designer message to show.
typedef int32_t (*ConvertFileProc)(const char* source, const char* destination, int32_t format);
// Shows the library's last error with `message` and `title`; `owner` is the designer's main window.
typedef int32_t (*ShowErrorMsgProc)(void* owner, const char* message, const char* title);
// Copies the library's last error text into `buffer` of `size` bytes.
typedef int32_t (*GetErrorMsgProc)(char* buffer, int32_t size);
}
