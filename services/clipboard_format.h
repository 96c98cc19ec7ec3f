#pragma once
// Registered clipboard formats: a name gets a number from 0xC000 up, the same for the
// whole run, and travels on the clipboard as the MIME type "application/x-<name>".
#include <QString>

#include <cstdint>
#include <string_view>

uint16_t RegisterClipboardFormat(std::string_view name);
// The MIME type of a registered format; empty for a number never registered.
QString ClipboardFormatMimeType(uint16_t format);
