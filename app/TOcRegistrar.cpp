#include "TOcRegistrar.h"

#include "commandline.h"

#include "services/application_module.h"

#include "platform/TModule.h"
#include "platform/automation.h"
#include "platform/desktop_database.h"
#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include <cstdlib>

namespace {

void setValue(const std::string& keyPath, const char* name, const std::string& value) {
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                  static_cast<uint32_t>(value.size() + 1));
    RegCloseKey(key);
}

bool fileExists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

// The sizes the theme has folders for ("32x32"): an icon of the program may lie in any of them.
std::vector<int> themeSizes(const std::string& dataFolder) {
    std::vector<int> sizes;
    const QDir theme(QString::fromStdString(platform::JoinPath(dataFolder, "icons/hicolor")));
    for (const QString& name : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QStringList sides = name.split(QLatin1Char('x'));
        bool ok = sides.size() == 2 && sides[0] == sides[1];
        const int size = ok ? sides[0].toInt(&ok) : 0;
        if (ok) sizes.push_back(size);
    }
    return sizes;
}

void writeIcon(const std::string& dataFolder) {
    const QPixmap icon = ApplicationModule().LoadBitmap(kProgramIcon);
    if (icon.isNull() || icon.width() != icon.height()) return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (icon.save(&buffer, "PNG"))
        platform::WriteFileAtomically(TOcRegistrar::IconPath(dataFolder, icon.width()),
                                      std::string_view(bytes.constData(), size_t(bytes.size())));
}

void removeIcons(const std::string& dataFolder) {
    for (int size : themeSizes(dataFolder)) {
        const std::string path = TOcRegistrar::IconPath(dataFolder, size);
        QFile::remove(QString::fromStdString(path));
        platform::RemoveEmptyFolders(QFileInfo(QString::fromStdString(path)).path().toStdString(), dataFolder);
    }
}

}  // namespace

const char* const TOcRegistrar::OptionNames[OptionCount] = {"RegServer",     "UnregServer", "Automation", "Embedding",
                                                            "Language",      "TypeLib",     "NoRegValidate",
                                                            "QuietReg",      "Debug",       "Unregister"};

TOcRegistrar::TOcRegistrar(TRegList& appReg, TAppRunner runner, std::vector<std::string>& commandLine,
                           std::vector<TDocTemplateInfo*> templates, std::string programPath)
    : AppRegistration(appReg), Runner(std::move(runner)), Templates(std::move(templates)),
      ProgramFile(std::move(programPath)) {
    std::vector<std::string> rest;
    for (const std::string& argument : commandLine) {
        std::string name;
        bool mine = false;
        if (ParseOption(argument, name))
            for (int option = 0; option < OptionCount && !mine; ++option)
                if (MatchesOptionPrefix(name, OptionNames[option])) Options[option] = mine = true;
        if (!mine) rest.push_back(argument);
    }
    commandLine = std::move(rest);

    if (IsUnregistering())
        RemoveRegistration();
    else if (IsRegistering()) {
        WriteRegistration(true);
        platform::UpdateDesktopDatabases(DataFolder());
    } else if (!Options[NoRegValidate])
        WriteRegistration(fileExists(DesktopEntryPath(DataFolder())));
}

int TOcRegistrar::Run() {
    return Runner ? Runner(IsEmbedded()) : 0;
}

std::string TOcRegistrar::DataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return data;
    return platform::JoinPath(QDir::homePath().toStdString(), ".local/share");
}

std::string TOcRegistrar::MimePackagePath(const std::string& dataFolder) {
    return platform::JoinPath(dataFolder, "mime/packages/brimvale-vordlabel.xml");
}

std::string TOcRegistrar::DesktopEntryPath(const std::string& dataFolder) {
    return platform::JoinPath(dataFolder, "applications/brimvale-vordlabel.desktop");
}

std::string TOcRegistrar::IconPath(const std::string& dataFolder, int size) {
    const std::string side = std::to_string(size);
    return platform::JoinPath(dataFolder, "icons/hicolor/" + side + "x" + side + "/apps/" + IconName + ".png");
}

std::string TOcRegistrar::MimeType(const TDocTemplateInfo& docTemplate) {
    std::string type = "application/x-";
    for (char c : docTemplate.Value("progid")) type += c == '.' ? '-' : static_cast<char>(std::tolower(c));
    return type;
}

void TOcRegistrar::WriteRegistration(bool desktopFiles) const {
    const std::string progid = *AppRegistration.Lookup("progid");
    const std::string clsid = *AppRegistration.Lookup("clsid");
    const std::string description = *AppRegistration.Lookup("description");
    const std::string* cmdline = AppRegistration.Lookup("cmdline");
    const std::string* usage = AppRegistration.Lookup("usage");
    setValue(progid, nullptr, description);
    setValue(progid + "\\CLSID", nullptr, clsid);
    const std::string classKey = "CLSID\\" + clsid;
    setValue(classKey, nullptr, description);
    setValue(classKey + "\\ProgID", nullptr, progid);
    setValue(classKey + "\\LocalServer32", nullptr, ProgramFile + (cmdline ? " " + *cmdline : ""));
    if (usage) setValue(classKey, "Usage", *usage);

    for (const TDocTemplateInfo* docTemplate : Templates) {
        const std::string docProgid = docTemplate->Value("progid");
        setValue(docProgid, nullptr, docTemplate->Value("description"));
        for (int n = 0; const std::string* format = docTemplate->Reg.Lookup("format" + std::to_string(n)); ++n)
            setValue(docProgid + "\\DataFormats\\GetSet\\" + std::to_string(n), nullptr, *format);
        if (docTemplate->DocFlags & dtRegisterExt) setValue("." + docTemplate->Value("extension"), nullptr, docProgid);
    }
    if (desktopFiles) WriteDesktopFiles();
}

void TOcRegistrar::WriteDesktopFiles() const {
    std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    std::string types;
    for (const TDocTemplateInfo* docTemplate : Templates) {
        if (!(docTemplate->DocFlags & dtRegisterExt)) continue;
        package += "  <mime-type type=\"" + MimeType(*docTemplate) + "\">\n    <comment>" +
                   platform::EscapeXml(docTemplate->Value("description")) + "</comment>\n    <glob pattern=\"" +
                   platform::EscapeXml(docTemplate->Value("docfilter")) + "\"/>\n  </mime-type>\n";
        types += MimeType(*docTemplate) + ";";
    }
    package += "</mime-info>\n";
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + *AppRegistration.Lookup("appname") +
                              "\nExec=" + platform::QuoteExecArgument(ProgramFile) + " %F\nMimeType=" + types +
                              "\nIcon=" + IconName + "\nTerminal=false\nCategories=Office;\nNoDisplay=true\n";
    const std::string data = DataFolder();
    platform::WriteFileAtomically(MimePackagePath(data), package);
    platform::WriteFileAtomically(DesktopEntryPath(data), entry);
    writeIcon(data);
}

void TOcRegistrar::RemoveRegistration() const {
    const std::string progid = *AppRegistration.Lookup("progid");
    RegDeleteTree(HKEY_CLASSES_ROOT, progid.c_str());
    RegDeleteTree(HKEY_CLASSES_ROOT, ("CLSID\\" + *AppRegistration.Lookup("clsid")).c_str());
    platform::DeleteEmptyClassesKey("CLSID");
    for (const TDocTemplateInfo* docTemplate : Templates) {
        RegDeleteTree(HKEY_CLASSES_ROOT, docTemplate->Value("progid").c_str());
        if (docTemplate->DocFlags & dtRegisterExt)
            RegDeleteTree(HKEY_CLASSES_ROOT, ("." + docTemplate->Value("extension")).c_str());
    }
    const std::string data = DataFolder();
    QFile::remove(QString::fromStdString(MimePackagePath(data)));
    QFile::remove(QString::fromStdString(DesktopEntryPath(data)));
    removeIcons(data);
    platform::UpdateDesktopDatabases(data);
}
