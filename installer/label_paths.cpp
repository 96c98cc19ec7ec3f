#include "label_paths.h"

#include "install_paths.h"

#include <QFontMetrics>
#include <QLabel>

#include <string>
#include <vector>

namespace {

// Room the label keeps free beside its text.
constexpr int kMargin = 20;
constexpr const char* kEllipsis = "/.../";

}  // namespace

QString ShortenPathForLabel(const QLabel& label, const QString& text) {
    QFontMetrics metrics(label.font());
    auto width = [&](const std::string& s) { return metrics.horizontalAdvance(QString::fromStdString(s)); };
    if (metrics.horizontalAdvance(text) < label.width() - kMargin) return text;
    int room = label.width() - kMargin - width(kEllipsis);
    std::string path = text.toStdString(), root;
    std::vector<std::string> names;
    if (!ValidatePath(PATHRULES_LONG, path, &root, &names) || names.size() < 2) return text;
    room -= width(names.back());
    std::string built = root;
    size_t appended = 0;
    bool tooWide = width(built) >= room;
    while (!tooWide && appended + 1 < names.size()) {
        built = JoinPath(built, names[appended++]);
        tooWide = width(built) >= room;
    }
    // k names were appended when the text grew too wide (all before the last when it never
    // did); k - 1 of them stay, or one when the root alone was too wide.
    size_t k = tooWide ? appended : names.size() - 1;
    size_t kept = k == 0 ? 1 : k - 1;
    std::string shortened = root;
    for (size_t i = 0; i < kept; ++i) shortened = JoinPath(shortened, names[i]);
    return QString::fromStdString(JoinPath(JoinPath(shortened, "..."), names.back()));
}
