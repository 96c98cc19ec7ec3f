#pragma once
// The registrar of the automation layer: it takes its own options off the command
// line, registers or unregisters the application and its document templates, and runs
// the application.
//
// Registration writes, under HKEY_CLASSES_ROOT of the registry store: the
// application's ProgID (default value its description, sub-key "CLSID"), the key
// "CLSID\<clsid>" (default value the description, "ProgID", "LocalServer32" the
// program path followed by the table's "cmdline", value "Usage"), and for each
// template its ProgID (default value the description, "DataFormats\GetSet\<n>" its
// formats) and, when the template registers its extension, ".<extension>" naming the
// ProgID. For the desktop it writes a freedesktop MIME package (one type per
// registered extension), the program's icon in the icon theme and an application entry
// that opens those files without a menu entry of its own (the menu entries are the
// installer's), under the XDG data folder, and brings the desktop's caches up to date.
// Unregistering removes all of it. An ordinary start refreshes the registry part, and
// the desktop files only where a registration left them.
#include "registration.h"

#include <functional>
#include <string>
#include <vector>

class TOcRegistrar {
public:
    // In the order of the prefix test: the first option that matches wins.
    enum TOption {
        RegServer,
        UnregServer,
        Automation,
        Embedding,
        Language,
        TypeLib,
        NoRegValidate,
        QuietReg,
        Debug,
        Unregister,
        OptionCount
    };
    static const char* const OptionNames[OptionCount];

    // Creates, starts and runs the application (hidden when `embedded`); returns its result.
    using TAppRunner = std::function<int(bool embedded)>;

    // Takes the registrar's options off `commandLine` (the arguments after the
    // program), then registers, unregisters or refreshes as they say.
    TOcRegistrar(TRegList& appReg, TAppRunner runner, std::vector<std::string>& commandLine,
                 std::vector<TDocTemplateInfo*> templates, std::string programPath);

    bool IsOptionSet(TOption option) const { return Options[option]; }
    bool IsRegistering() const { return Options[RegServer]; }
    bool IsUnregistering() const { return Options[UnregServer] || Options[Unregister]; }
    // Register, unregister or type library: the run ends after registration.
    bool AnyRegOption() const { return IsRegistering() || IsUnregistering() || Options[TypeLib]; }
    bool IsEmbedded() const { return Options[Embedding]; }
    void ClearEmbedded() { Options[Embedding] = false; }

    // Runs the application through the runner; returns its result, the program's exit status.
    int Run();

    // The files the desktop registration writes below `dataFolder`.
    static std::string MimePackagePath(const std::string& dataFolder);
    static std::string DesktopEntryPath(const std::string& dataFolder);
    // The program's icon of `size` pixels in the hicolor theme; its name is IconName.
    static std::string IconPath(const std::string& dataFolder, int size);
    static constexpr const char* IconName = "brimvale-vordlabel";
    // The XDG data folder: $XDG_DATA_HOME, else ~/.local/share.
    static std::string DataFolder();
    // The MIME type of a document template, made from its ProgID.
    static std::string MimeType(const TDocTemplateInfo& docTemplate);

private:
    void WriteRegistration(bool desktopFiles) const;
    void RemoveRegistration() const;
    void WriteDesktopFiles() const;

    TRegList& AppRegistration;
    TAppRunner Runner;
    std::vector<TDocTemplateInfo*> Templates;
    std::string ProgramFile;
    bool Options[OptionCount] = {};
};
