/*
 * Parses the line-based text of dialog templates into records, collecting errors instead of
 * stopping at the first. ParseDialogTemplates drops blank and comment lines and feeds the rest to
 * a Reader, which is either between blocks or inside one. A header opens a block, each further
 * line adds a control, and Close files the finished template. A faulty block is remembered with
 * its first reason and skipped up to its END, so the templates after it are still read. Finish
 * must come last, as it closes a block left open and gives the result away.
 */
#include "dialog_templates.h"

#include "TResId.h"
#include "numbers.h"
#include "text_table.h"
#include "window_styles.h"

#include <charconv>
#include <limits>

namespace platform {
namespace {

constexpr size_t MaxCreationData = 65534;  // the size word counts itself in the 16-bit field

// The line's words; the font's face name may hold blanks, so `rest` keeps the text
// after the first `restAfter` words.
std::vector<std::string_view> splitWords(std::string_view line, size_t restAfter, std::string_view* rest) {
    // The words are views into `line` and live no longer than its text. With a null `rest` the
    // whole line is split and `restAfter` has no effect.
    std::vector<std::string_view> words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        if (rest && words.size() == restAfter) {
            *rest = line.substr(at);
            while (!rest->empty() && (rest->back() == ' ' || rest->back() == '\t')) rest->remove_suffix(1);
            break;
        }
        const size_t end = line.find_first_of(" \t", at);
        words.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return words;
}

// Takes decimal or 0x-prefixed text and requires that all of it is used: "12a" and a lone "0x"
// fail. The prefix is cut off here because std::from_chars does not accept it. The range is
// checked on the wide number before the cast, and `value` is untouched on failure.
template <typename T>
bool parseInteger(std::string_view text, T& value, long long low, long long high) {
    long long number = 0;
    int base = 10;
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    if (digits.empty()) return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    if (ec != std::errc() || end != digits.data() + digits.size() || number < low || number > high) return false;
    value = static_cast<T>(number);
    return true;
}

bool parseCoordinate(std::string_view text, int16_t& value) {
    return parseInteger(text, value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

// Holds the state between lines: open_ says whether a block is being read, failed_ whether that
// block is already lost. A key ends up in `templates` or in `broken`, not in both. The file name
// and the lookup are held by reference and must outlive the reader.
class Reader {
public:
    Reader(const std::string& fileName, const TemplateTextLookup& texts) : fileName_(fileName), texts_(texts) {}

    void Line(int number, std::string_view line) {
        number_ = number;
        // The line must hold at least one word, since front() is called below;
        // ParseDialogTemplates sees to that by skipping blank lines.
        std::vector<std::string_view> words = splitWords(line, 0, nullptr);
        if (!open_) {
            if (words.front() == "DIALOG")
                Header(line);
            else
                file_.strayLines.push_back(Where() + "not inside a template");
            return;
        }
        if (words.size() == 1 && words.front() == "END") {
            Close();
            return;
        }
        // A new header also ends a block whose END is missing. The old block is reported and
        // closed first, because Header overwrites current_.
        if (words.front() == "DIALOG") {
            Fail("END missing before the next template");
            Close();
            Header(line);
            return;
        }
        // The controls of a failed block are passed over, but its END is still noticed above.
        if (!failed_) Item(words);
    }

    // Moves the collected result out, so it is to be called once, after the last line.
    DialogTemplateFile Finish() {
        if (open_) {
            Fail("END missing at the end of the file");
            Close();
        }
        return std::move(file_);
    }

private:
    std::string Where() const { return fileName_ + " line " + std::to_string(number_) + ": "; }

    void Fail(const std::string& why) {
        // Only the first reason is kept, since later ones may merely follow from it. The entry
        // goes under current_.key, so Header sets failed_ directly while there is no key of the
        // block's own to use.
        if (!failed_) file_.broken[current_.key] = Where() + why;
        failed_ = true;
    }

    void Header(std::string_view line) {
        std::string_view face;
        // Ten words come before the face name: DIALOG, name, count, four coordinates, style,
        // caption and point size. `face` stays empty if the line ends sooner.
        std::vector<std::string_view> words = splitWords(line, 10, &face);
        open_ = true;
        failed_ = false;
        current_ = TDialogTemplate();
        headerLine_ = number_;
        if (words.size() < 2 || words[1].size() > MaxTemplateName) {
            // Without a name the block cannot be found; its lines are skipped up to END.
            failed_ = true;
            file_.strayLines.push_back(Where() + "a template without a usable name");
            return;
        }
        current_.key = TResId(words[1]).Key();
        // The first template of a key stays, even if it was broken. Setting failed_ without
        // calling Fail keeps the repeat from marking that first one as broken.
        if (file_.templates.count(current_.key) || file_.broken.count(current_.key)) {
            failed_ = true;
            file_.strayLines.push_back(Where() + "a second template " + current_.key);
            return;
        }
        if (words.size() < 9) return Fail("a template needs name, count, x, y, cx, cy, style and caption");
        if (!parseInteger(words[2], expected_, 0, 65535)) return Fail("bad control count");
        if (!parseCoordinate(words[3], current_.x) || !parseCoordinate(words[4], current_.y) ||
            !parseCoordinate(words[5], current_.cx) || !parseCoordinate(words[6], current_.cy))
            return Fail("bad position or size");
        if (!ParseStyle(words[7], current_.style)) return Fail("bad style");
        // The null pointers mean that a caption takes no ordinal: "#5" is a bad title here. Title
        // has already recorded the reason when it returns false.
        if (!Title(words[8], 0, current_.caption, nullptr, nullptr)) return;
        const bool hasFont = (current_.style & DS_SETFONT) != 0;
        if (!hasFont) {
            if (words.size() > 9) Fail("a font without DS_SETFONT");
            return;
        }
        // The style is what decides: with DS_SETFONT both size and face are required, without it a
        // tenth word is an error.
        if (words.size() < 10 || face.empty()) return Fail("DS_SETFONT without point size and face name");
        if (!parseInteger(words[9], current_.pointSize, 1, std::numeric_limits<int16_t>::max()))
            return Fail("bad point size");
        if (face.size() > MaxFaceName) return Fail("face name longer than 31 characters");
        current_.faceName = std::string(face);
    }

    // A caption or title field; false (the template failed) when it is bad.
    bool Title(std::string_view field, int id, std::string& text, bool* isOrdinal, uint16_t* ordinal) {
        // "-" leaves `text` as it was, which is empty in a fresh record.
        if (field == "-") return true;
        if (field == "@") {
            // A missing entry, or no lookup function at all, gives an empty text and not a
            // failure. The length limit counts bytes.
            text = texts_ ? texts_(current_.key, id).value_or(std::string()) : std::string();
            if (text.size() > MaxTitle) {
                Fail("the text of control " + std::to_string(id) + " is longer than 255 characters");
                return false;
            }
            return true;
        }
        // `ordinal` is written through only when `isOrdinal` is given, so callers pass both or
        // neither. "#70000" is out of range and falls through to the error.
        if (isOrdinal && field.size() > 1 && field.front() == '#' &&
            parseInteger(field.substr(1), *ordinal, 0, 65535)) {
            *isOrdinal = true;
            return true;
        }
        Fail("bad title");
        return false;
    }

    void Item(const std::vector<std::string_view>& words) {
        // Catches a surplus control at its own line; too few can only be known at the end, in
        // Close.
        if (current_.items.size() >= expected_) return Fail("more controls than the count says");
        if (words.size() < 9 || words.size() > 10)
            return Fail("a control needs class, id, style, extended style, x, y, cx, cy and title");
        // Filled locally and added last, so that current_.items holds complete controls only.
        TDialogItemTemplate item;
        uint16_t ordinal = 0;
        // A number is tried first, so a field such as 0x80 is read as an ordinal and not as a
        // class name.
        if (parseInteger(words[0], ordinal, 0, 65535)) {
            if (PredefinedClassName(ordinal).empty()) return Fail("class ordinal outside 0x80 to 0x85");
            item.classOrdinal = ordinal;
        } else {
            if (words[0].size() > MaxClassName) return Fail("class name longer than 79 characters");
            item.className = std::string(words[0]);
        }
        int id = 0;
        if (!parseInteger(words[1], id, -1, 65535)) return Fail("bad control id");
        // -1 becomes 65535 here, and it is this value that the text lookup below receives.
        item.id = static_cast<uint16_t>(id);
        if (!ParseStyle(words[2], item.style) || !ParseStyle(words[3], item.exStyle)) return Fail("bad style");
        if (!parseCoordinate(words[4], item.x) || !parseCoordinate(words[5], item.y) ||
            !parseCoordinate(words[6], item.cx) || !parseCoordinate(words[7], item.cy))
            return Fail("bad position or size");
        if (!Title(words[8], item.id, item.title, &item.titleIsOrdinal, &item.titleOrdinal)) return;
        if (words.size() == 10 && !CreationData(words[9], item.creationData)) return;
        current_.items.push_back(std::move(item));
    }

    // Reads "<size>:<hex>": "3:0A1B2C" gives the bytes 10, 27 and 44. A size of 0 is refused; a
    // control without data leaves the field out.
    bool CreationData(std::string_view field, std::vector<uint8_t>& data) {
        const size_t colon = field.find(':');
        size_t size = 0;
        if (colon == std::string_view::npos || !parseInteger(field.substr(0, colon), size, 1, MaxCreationData)) {
            Fail("bad creation data size");
            return false;
        }
        const std::string_view hex = field.substr(colon + 1);
        // Two digits per byte. This check also makes the length even, which the loop relies on
        // when it reads hex[i + 1].
        if (hex.size() != 2 * size) {
            Fail("creation data of " + std::to_string(hex.size() / 2) + " bytes where the size says " +
                 std::to_string(size));
            return false;
        }
        data.reserve(size);
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
            if (high < 0 || low < 0) {
                Fail("creation data that is not hexadecimal");
                return false;
            }
            data.push_back(static_cast<uint8_t>(high * 16 + low));
        }
        return true;
    }

    void Close() {
        // A block that failed earlier is not counted, as its controls were skipped and expected_
        // may still be that of a previous template.
        if (!failed_ && current_.items.size() != expected_) {
            const int line = number_;
            // Where() uses number_, so it is set to the header's line for this one message: the
            // count stands there, not at END.
            number_ = headerLine_;
            Fail("the count says " + std::to_string(expected_) + " controls, the template has " +
                 std::to_string(current_.items.size()));
            number_ = line;
        }
        // current_ is moved from after this; Header assigns a fresh one before it is used again.
        if (!failed_) file_.templates.emplace(current_.key, std::move(current_));
        open_ = false;
        failed_ = false;
    }

    const std::string& fileName_;
    const TemplateTextLookup& texts_;
    DialogTemplateFile file_;
    TDialogTemplate current_;
    // The control count that the header announced, checked by Item and Close.
    size_t expected_ = 0;
    int number_ = 0;
    int headerLine_ = 0;
    bool open_ = false;
    bool failed_ = false;
};

}  // namespace

DialogTemplateFile ParseDialogTemplates(std::string_view text, const std::string& fileName,
                                        const TemplateTextLookup& texts) {
    Reader reader(fileName, texts);
    int number = 0;
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        // Counted before blank and comment lines are skipped, so that the reasons give the line as
        // it stands in the file.
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        // A '#' marks a comment only as the first character after blanks; further along a line it
        // can begin an ordinal title.
        if (first == std::string_view::npos || line[first] == '#') continue;
        reader.Line(number, line);
    }
    return reader.Finish();
}

}  // namespace platform
