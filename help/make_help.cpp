// Makes the help folder from the README's sections for users: a page for each topic of the
// topics file, the index page that lists them, a page for each help context that leads to
// its topic, and XHELPS.DEF, the messages whose box offers their page through a Help button.
//
//   make_help --readme README.md --topics topics.txt --out <folder> --xhelps <XHELPS.DEF>
//
// A section that the topics file names and the README lacks fails the run, so the help
// never goes out of step with the README unnoticed.
#include "platform/desktop_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TTopic {
    std::string Page;
    std::string Title;
    std::vector<std::string> Sections;
    std::vector<int> Contexts;
    std::vector<int> Messages;
};

struct TReadme {
    std::string Title;
    std::vector<std::string> Intro;
    std::map<std::string, std::vector<std::string>> Sections;
};

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside the target and renamed over it: a failed build leaves no half page.
bool writeFile(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << text)) return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Text with its `code` spans marked; everything else is plain text.
std::string markup(std::string_view text) {
    std::string out;
    bool code = false;
    size_t start = 0;
    for (size_t at = text.find('`'); at != std::string_view::npos; at = text.find('`', start)) {
        out += platform::EscapeXml(std::string(text.substr(start, at - start)));
        out += code ? "</code>" : "<code>";
        code = !code;
        start = at + 1;
    }
    out += platform::EscapeXml(std::string(text.substr(start)));
    if (code) out += "</code>";
    return out;
}

// The anchor of a heading: its letters and digits in lower case, words joined by '-'.
std::string anchorOf(std::string_view heading) {
    std::string anchor;
    for (char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!anchor.empty() && anchor.back() != '-') {
            anchor += '-';
        }
    }
    while (!anchor.empty() && anchor.back() == '-') anchor.pop_back();
    return anchor;
}

TReadme readReadme(const std::string& text) {
    TReadme readme;
    std::vector<std::string>* body = &readme.Intro;
    for (const std::string& line : linesOf(text)) {
        if (startsWith(line, "# ")) {
            readme.Title = trim(std::string_view(line).substr(2));
        } else if (startsWith(line, "## ")) {
            body = &readme.Sections[trim(std::string_view(line).substr(3))];
        } else {
            body->push_back(line);
        }
    }
    return readme;
}

std::vector<std::string> tableCells(std::string_view row) {
    std::vector<std::string> cells;
    row = row.substr(1);
    if (!row.empty() && row.back() == '|') row.remove_suffix(1);
    for (size_t bar = row.find('|'); bar != std::string_view::npos; bar = row.find('|')) {
        cells.push_back(trim(row.substr(0, bar)));
        row = row.substr(bar + 1);
    }
    cells.push_back(trim(row));
    return cells;
}

// The README's blocks as HTML: paragraphs, lists (items of "- " whose further lines are
// indented), code indented by four blanks, tables and "###" headings.
std::string toHtml(const std::vector<std::string>& lines) {
    std::string out;
    const size_t n = lines.size();
    size_t i = 0;
    auto startsBlock = [](const std::string& line) {
        return startsWith(line, "- ") || startsWith(line, "|") || startsWith(line, "#") || startsWith(line, "    ");
    };
    while (i < n) {
        const std::string& line = lines[i];
        if (blank(line)) {
            ++i;
        } else if (startsWith(line, "### ")) {
            const std::string heading = trim(std::string_view(line).substr(4));
            out += "<h3 id=\"" + anchorOf(heading) + "\">" + markup(heading) + "</h3>\n";
            ++i;
        } else if (startsWith(line, "    ")) {
            std::vector<std::string> code;
            while (i < n && (blank(lines[i]) || startsWith(lines[i], "    "))) code.push_back(lines[i++]);
            while (!code.empty() && blank(code.back())) code.pop_back();
            out += "<pre><code>";
            for (const std::string& c : code)
                out += platform::EscapeXml(c.size() > 4 ? c.substr(4) : std::string()) + "\n";
            out += "</code></pre>\n";
        } else if (startsWith(line, "|")) {
            out += "<table>\n";
            bool head = true;
            for (; i < n && startsWith(lines[i], "|"); ++i) {
                const std::vector<std::string> cells = tableCells(lines[i]);
                if (!cells.empty() && startsWith(cells.front(), "---")) continue;
                out += "<tr>";
                for (const std::string& cell : cells)
                    out += std::string(head ? "<th>" : "<td>") + markup(cell) + (head ? "</th>" : "</td>");
                out += "</tr>\n";
                head = false;
            }
            out += "</table>\n";
        } else if (startsWith(line, "- ")) {
            out += "<ul>\n";
            while (i < n && startsWith(lines[i], "- ")) {
                std::string item = trim(std::string_view(lines[i++]).substr(2));
                while (i < n && startsWith(lines[i], "  ") && !startsWith(lines[i], "- ") && !blank(lines[i]))
                    item += " " + trim(lines[i++]);
                out += "<li>" + markup(item) + "</li>\n";
            }
            out += "</ul>\n";
        } else {
            std::string paragraph = trim(line);
            for (++i; i < n && !blank(lines[i]) && !startsBlock(lines[i]); ++i) paragraph += " " + trim(lines[i]);
            out += "<p>" + markup(paragraph) + "</p>\n";
        }
    }
    return out;
}

std::string page(const std::string& title, const std::string& body, const std::string& head = {}) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" + head + "<title>" +
           platform::EscapeXml(title) +
           "</title>\n<style>\n"
           "body { font-family: sans-serif; max-width: 48em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }\n"
           "code, pre { font-family: monospace; background: #f2f2f2; }\n"
           "pre { padding: 0.5em; }\n"
           "table { border-collapse: collapse; }\n"
           "th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; }\n"
           // The help window gives a list's bottom margin to its last item, which would
           // push the sections of the index's last topic away from it.
           "ul { margin-bottom: 0; }\n"
           "</style>\n</head>\n<body>\n" +
           body + "</body>\n</html>\n";
}

// "a" or "a-b", separated by blanks.
bool readIds(std::istream& in, std::vector<int>& ids) {
    for (std::string token; in >> token;) {
        const size_t dash = token.find('-', 1);
        try {
            const int first = std::stoi(token.substr(0, dash));
            const int last = dash == std::string::npos ? first : std::stoi(token.substr(dash + 1));
            if (last < first) return false;
            for (int id = first; id <= last; ++id) ids.push_back(id);
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

// The topics file: "page <file> <title>" starts a topic; "section <README heading>",
// "contexts <ids>" and "messages <ids>" add to it. Lines that start with '#' are comments.
std::optional<std::vector<TTopic>> readTopics(const std::string& text, std::string& error) {
    std::vector<TTopic> topics;
    int number = 0;
    for (const std::string& line : linesOf(text)) {
        ++number;
        if (blank(line) || startsWith(line, "#")) continue;
        std::istringstream in(line);
        std::string keyword;
        in >> keyword;
        std::string rest;
        std::getline(in, rest);
        rest = trim(rest);
        std::istringstream values(rest);
        bool ok = !rest.empty();
        if (keyword == "page") {
            TTopic topic;
            values >> topic.Page;
            std::getline(values, topic.Title);
            topic.Title = trim(topic.Title);
            ok = ok && !topic.Title.empty();
            topics.push_back(topic);
        } else if (topics.empty()) {
            ok = false;
        } else if (keyword == "section") {
            topics.back().Sections.push_back(rest);
        } else if (keyword == "contexts") {
            ok = ok && readIds(values, topics.back().Contexts);
        } else if (keyword == "messages") {
            ok = ok && readIds(values, topics.back().Messages);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": " + line;
            return std::nullopt;
        }
    }
    return topics;
}

// A context's page takes the reader on to its topic at once.
std::string contextPage(const TTopic& topic) {
    const std::string target = platform::EscapeXml(topic.Page);
    return page(topic.Title, "<p><a href=\"" + target + "\">" + platform::EscapeXml(topic.Title) + "</a></p>\n",
                "<meta http-equiv=\"refresh\" content=\"0; url=" + target + "\">\n");
}

std::string indexPage(const TReadme& readme, const std::vector<TTopic>& topics) {
    std::string body = "<h1>" + markup(readme.Title) + "</h1>\n";
    // The README's first paragraph says what the suite does.
    std::vector<std::string> first;
    for (const std::string& line : readme.Intro) {
        if (blank(line) && !first.empty()) break;
        if (!blank(line)) first.push_back(line);
    }
    body += toHtml(first) + "<ul>\n";
    for (const TTopic& topic : topics) {
        body += "<li><a href=\"" + platform::EscapeXml(topic.Page) + "\">" + markup(topic.Title) + "</a>";
        if (topic.Sections.size() > 1) {
            body += "\n<ul>\n";
            for (const std::string& section : topic.Sections)
                body += "<li><a href=\"" + platform::EscapeXml(topic.Page) + "#" + anchorOf(section) + "\">" +
                        markup(section) + "</a></li>\n";
            body += "</ul>\n";
        }
        body += "</li>\n";
    }
    return page(readme.Title, body + "</ul>\n");
}

std::string topicPage(const TReadme& readme, const TTopic& topic) {
    std::string body = "<p><a href=\"index.html\">Contents</a></p>\n<h1>" + markup(topic.Title) + "</h1>\n";
    for (const std::string& section : topic.Sections) {
        if (topic.Sections.size() > 1) body += "<h2 id=\"" + anchorOf(section) + "\">" + markup(section) + "</h2>\n";
        body += toHtml(readme.Sections.at(section));
    }
    return page(topic.Title, body);
}

int fail(const std::string& text) {
    std::fprintf(stderr, "make_help: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    for (const char* name : {"--readme", "--topics", "--out", "--xhelps"})
        if (!options.count(name))
            return fail("usage: make_help --readme README.md --topics topics.txt --out FOLDER --xhelps XHELPS.DEF");

    const std::optional<std::string> readmeText = readFile(options["--readme"]);
    if (!readmeText) return fail("cannot read " + options["--readme"]);
    const std::optional<std::string> topicsText = readFile(options["--topics"]);
    if (!topicsText) return fail("cannot read " + options["--topics"]);
    std::string error;
    const std::optional<std::vector<TTopic>> topics = readTopics(*topicsText, error);
    if (!topics) return fail(options["--topics"] + " " + error);
    const TReadme readme = readReadme(*readmeText);

    std::set<int> contexts;
    for (const TTopic& topic : *topics) {
        for (const std::string& section : topic.Sections)
            if (!readme.Sections.count(section)) return fail("the README has no section \"" + section + "\"");
        for (const std::vector<int>* ids : {&topic.Contexts, &topic.Messages})
            for (int id : *ids)
                if (!contexts.insert(id).second) return fail("help context " + std::to_string(id) + " given twice");
    }

    // The pages of contexts that went out of the topics file go too.
    const fs::path out = options["--out"];
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(out, ec))
        if (entry.path().extension() == ".html") fs::remove(entry.path(), ec);
    if (!writeFile(out / "index.html", indexPage(readme, *topics))) return fail("cannot write " + out.string());
    std::string xhelps =
        "; The messages whose box offers a page of the help folder through its Help button; made\n"
        "; with the help pages from the README.\n[HelpIDs]\n";
    int known = 0;
    for (const TTopic& topic : *topics) {
        if (!writeFile(out / topic.Page, topicPage(readme, topic))) return fail("cannot write " + topic.Page);
        for (const std::vector<int>* ids : {&topic.Contexts, &topic.Messages})
            for (int id : *ids)
                if (!writeFile(out / (std::to_string(id) + ".html"), contextPage(topic)))
                    return fail("cannot write the page of context " + std::to_string(id));
        for (int id : topic.Messages) xhelps += "ID" + std::to_string(++known) + "=" + std::to_string(id) + "\n";
    }
    const fs::path definitions = options["--xhelps"];
    fs::create_directories(definitions.parent_path(), ec);
    if (!writeFile(definitions, xhelps)) return fail("cannot write " + definitions.string());
    return 0;
}
