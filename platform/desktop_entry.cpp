/*
 * Builds the text of desktop entries and escapes values for them and for XML. A shortcut's command
 * passes two layers: ExecLine quotes each argument for the Exec syntax, and WriteDesktopShortcut
 * then escapes the whole value for the file. Neither layer replaces the other, and their order
 * cannot be swapped.
 */
#include "desktop_entry.h"

#include "paths.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace platform {

// The path a$b 5% becomes "a\$b 5%%"; EscapeEntryValue later doubles that backslash in the file.
std::string QuoteExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A field code's "%" is doubled even inside quotes.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string EscapeEntryValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

std::string DesktopShortcutFile(const std::string& shortcutPath) {
    std::string path = shortcutPath;
    // The size test leaves a bare ".lnk" whole, which gives ".lnk.desktop". The comparison is
    // case-sensitive.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".lnk") == 0) path.resize(path.size() - 4);
    return path + ".desktop";
}

std::string ExecLine(const std::string& program, const std::string& parameters) {
    std::string line = QuoteExecArgument(program);
    std::string word;
    bool inWord = false, quoted = false;
    // The added blank ends a last word that has none after it. inWord is kept apart from `word` so
    // that "" still yields an empty argument: a "b c" "" gives three arguments. A backslash is an
    // ordinary character here.
    for (char c : parameters + ' ') {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) line += ' ' + QuoteExecArgument(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    return line;
}

void WriteDesktopShortcut(const std::string& shortcutPath, const TDesktopShortcut& shortcut) {
    std::string entry = "[Desktop Entry]\nType=" + shortcut.Type + "\n";
    const auto add = [&entry](const char* key, const std::string& value) {
        if (!value.empty()) entry += std::string(key) + "=" + EscapeEntryValue(value) + "\n";
    };
    add("Name", shortcut.Name);
    add("Exec", shortcut.Exec);
    add("Path", shortcut.Path);
    add("URL", shortcut.Url);
    add("Icon", shortcut.Icon);
    const std::string file = DesktopShortcutFile(shortcutPath);
    std::error_code reason;
    // A shortcut goes into a folder that is there; it makes none.
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare file name has an empty parent and is written relative to the current folder.
    if (!folder.empty() && !std::filesystem::is_directory(folder, reason))
        throw std::runtime_error("The shortcut " + file + " cannot be written: its folder does not exist.");
    if (!WriteFileAtomically(file, entry, &reason))
        throw std::runtime_error("The shortcut " + file + " cannot be written: " + reason.message());
}

std::string EscapeXml(const std::string& text) {
    std::string out;
    // One pass over the source, so the "&" of an entity just written is not escaped again.
    // Apostrophes stay, so attribute values must stand in double quotes.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace platform
