/*
 * Replaces macros in text with script values and applies that to the labels of a window.
 * ExpandMacros scans the text once and hands each collected name to LookupMacro, whose result goes
 * straight to the output and is not scanned again. The script must be loaded first, since without
 * one every macro becomes empty text.
 */
#include "install_macros.h"

#include "TScriptIni.h"
#include "install_engine.h"

#include <QLabel>
#include <QWidget>

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string LookupMacro(const std::string& name) {
    const TScriptIni* script = GetScriptIni();
    if (!script || name.empty()) return {};
    const std::string& language = GetLanguageSection();
    // A value of "aa" in the language section counts as missing there.
    std::string value = script->ReadString(language, name, "aa");
    if (value != "aa") return value;
    return script->ReadString("SETUP", name, name);
}

std::string ExpandMacros(const std::string& text) {
    std::string out, name;
    bool inName = false;
    for (char c : text) {
        if (!inName) {
            if (c == '#') {
                inName = true;
                name.clear();
            } else {
                out += c;
            }
            continue;
        }
        if (c == '#') {
            if (name.empty()) {
                out += '#';
                inName = false;
            } else {
                out += LookupMacro(name);
                // The sign that ends one name also opens the next, so inName stays set: "#A#B"
                // gives both values.
                name.clear();
            }
        } else if (isLetter(c)) {
            name += c;
        } else {
            // Any character but a letter or "#" ends the name and is kept: "#Dir2" gives the value
            // of Dir, then "2". A "#" directly before such a character has an empty name and
            // vanishes.
            out += LookupMacro(name);
            out += c;
            inName = false;
        }
    }
    if (inName) out += LookupMacro(name);
    size_t at = out.find("DlgName");
    if (at != std::string::npos) {
        size_t from = at;
        if (from > 0) --from;
        // One character, which may take several bytes.
        while (from > 0 && (static_cast<unsigned char>(out[from]) & 0xC0) == 0x80) --from;
        out.erase(from, at + 7 - from);
    }
    return out;
}

void ExpandLabelMacros(QWidget* control) {
    if (!control) return;
    for (QLabel* label : control->findChildren<QLabel*>())
        label->setText(QString::fromStdString(ExpandMacros(label->text().toStdString())));
}
