#include "TVordRecentFiles.h"

#include "services/TDeskTop.h"
#include "services/TRegProfile.h"
#include "services/menu_resource.h"
#include "services/textcompare.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kSection[] = "MRU";
constexpr char kCountValue[] = "Count";
// What an entry whose value does not exist reads as.
constexpr char kAbsent[] = "Default";
// The separator put in between the entries and Exit.
constexpr char kSeparatorName[] = "RecentFilesSeparator";

std::string entryName(int index) { return "MRU" + std::to_string(index); }

// The last item with `id`, searched from the end; -1 when there is none.
int lastPositionOf(const QMenu& menu, int id) {
    const QList<QAction*> actions = menu.actions();
    for (int i = int(actions.size()) - 1; i >= 0; --i)
        if (!actions[i]->isSeparator() && actions[i]->data().toInt() == id) return i;
    return -1;
}

bool isEntry(const QAction& action) {
    const int id = action.data().toInt();
    return !action.isSeparator() && id >= TVordRecentFiles::FirstCommand &&
           id < TVordRecentFiles::FirstCommand + TVordRecentFiles::MaxCapacity;
}

// The entries `menu` shows, in order: their commands and texts.
std::vector<std::pair<int, QString>> shownEntries(const QMenu& menu) {
    std::vector<std::pair<int, QString>> shown;
    for (const QAction* action : menu.actions())
        if (isEntry(*action)) shown.emplace_back(action->data().toInt(), action->text());
    return shown;
}

}  // namespace

TVordRecentFiles::TVordRecentFiles(int capacity)
    : Capacity(std::min(capacity, MaxCapacity)), Profile(std::make_unique<TRegProfile>(kSection, true, false)) {
    // A job saves only what its commands changed.
    if (!DeskTop().Silent) Profile->WriteInt(kCountValue, Capacity);
}

TVordRecentFiles::~TVordRecentFiles() = default;

int TVordRecentFiles::GetCount() { return Profile->GetInt(kCountValue, Capacity); }

std::string TVordRecentFiles::ReadEntry(int index) {
    // Whole: a path cut short would open another file.
    return Profile->GetText(entryName(index).c_str(), kAbsent);
}

void TVordRecentFiles::WriteEntry(int index, const std::string& text) {
    if (!Profile->WriteString(entryName(index).c_str(), text.c_str())) DeskTop().ReportNotSaved();
}

bool TVordRecentFiles::GetMenuText(int id, std::string& text) {
    const int index = id - FirstCommand;
    if (index < 0 || index >= GetCount()) return false;
    text = ReadEntry(index);
    if (text == kAbsent) text.clear();
    return true;
}

int TVordRecentFiles::FindEntry(const std::string& path) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const std::string entry = ReadEntry(i);
        if (entry != kAbsent && CompareTextNoCase(entry, path) == 0) return i;
    }
    return -1;
}

void TVordRecentFiles::RemoveEntry(int index) {
    const int count = GetCount();
    if (index < 0 || index >= count) return;
    for (int i = index; i + 1 < count; ++i) {
        const std::string next = ReadEntry(i + 1);
        WriteEntry(i, next == kAbsent ? std::string() : next);
    }
    WriteEntry(count - 1, std::string());
}

void TVordRecentFiles::MoveToTop(const std::string& path) {
    // A name relative to the folder of this run would lead a later run elsewhere.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::string entry = error ? path : absolute.lexically_normal().native();
    RemoveEntry(FindEntry(entry));
    for (int i = GetCount() - 2; i >= 0; --i) {
        const std::string earlier = ReadEntry(i);
        if (earlier != kAbsent) WriteEntry(i + 1, earlier);
    }
    WriteEntry(0, entry);
}

bool TVordRecentFiles::CmMruFile(int id) {
    if (id < FirstCommand || id >= FirstCommand + MaxCapacity) return false;
    if (MessageHandler) MessageHandler(id);
    return true;
}

void TVordRecentFiles::RebuildMenu(QMenu* menu) {
    if (!menu) return;
    // The entries as the profile holds them now.
    std::vector<std::pair<int, QString>> wanted;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const std::string entry = ReadEntry(i);
        if (entry.empty() || entry == kAbsent) continue;
        // An entry is a path of this system, in UTF-8.
        wanted.emplace_back(FirstCommand + i,
                            QString("&%1 %2").arg(QString::number(i + 1), FileMenuText(QString::fromStdString(entry))));
    }
    // The enabler runs while the menu is open: items made again under the pointer or the
    // keyboard's highlight could never be chosen, so a list that has not changed stays.
    // Each menu that shows the entries (the designer's and a label window's) has its own
    // separator.
    QAction* separator = menu->findChild<QAction*>(kSeparatorName, Qt::FindDirectChildrenOnly);
    if (shownEntries(*menu) == wanted && (separator != nullptr) == !wanted.empty()) return;

    // Take the old entries and their separator out.
    delete separator;
    for (QAction* action : menu->actions())
        if (isEntry(*action)) delete action;

    // Put the current ones in above Exit.
    const int exitPosition = lastPositionOf(*menu, ExitCommand);
    auto actionAt = [menu](int position) {
        const QList<QAction*> actions = menu->actions();
        return position >= 0 && position < actions.size() ? actions[position] : nullptr;
    };
    int inserted = 0;
    for (const auto& [id, text] : wanted) {
        auto* action = new QAction(text, menu);
        action->setData(id);
        QObject::connect(action, &QAction::triggered, menu, [this, id = id] { CmMruFile(id); });
        // Entries only ever go empty at the end; counting the inserted ones keeps a
        // gap from placing an entry below Exit.
        menu->insertAction(actionAt(exitPosition + inserted), action);
        ++inserted;
    }
    if (inserted > 0) {
        auto* made = new QAction(menu);
        made->setSeparator(true);
        made->setObjectName(kSeparatorName);
        menu->insertAction(actionAt(exitPosition + inserted), made);
    }
}
