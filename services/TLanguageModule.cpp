/*
 * Builds a language module from a text table and dialog templates, read from files by Load or
 * handed over as strings by FromText. Both fill a fresh object first and then trace the problems
 * gathered while reading it, but a failed file read returns null before anything is traced.
 */
#include "TLanguageModule.h"

#include "tracelog.h"

#include "platform/paths.h"

std::string TLanguageModule::ModuleName(std::string_view currentModule) {
    // "LEXRES32.DLL" gives "LEXRES" and so "LEXRES3.dll"; substr stops at the end of a shorter
    // name instead of throwing.
    return std::string(currentModule.substr(0, 6)) + "3.dll";
}

std::string TLanguageModule::DefaultFolder() {
    return platform::NativePath(platform::JoinPath(platform::ProgramFolder(), "resources/lang"));
}

std::unique_ptr<TLanguageModule> TLanguageModule::Load(std::string_view moduleName, const std::string& folder) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<TLanguageModule> module(new TLanguageModule(std::string(moduleName)));
    if (!module->ReadFiles(folder.empty() ? DefaultFolder() : folder)) return nullptr;
    // Its pictures (the about box's) lie with the program's own.
    module->SetBitmapFolder(platform::JoinPath(platform::ProgramFolder(), "resources/bitmaps"));
    module->TraceProblems();
    return module;
}

std::unique_ptr<TLanguageModule> TLanguageModule::FromText(std::string_view moduleName, std::string_view table,
                                                           std::string_view templates) {
    std::unique_ptr<TLanguageModule> module(new TLanguageModule(std::string(moduleName)));
    module->ReadText(table, templates);
    module->TraceProblems();
    return module;
}

void TLanguageModule::TraceProblems() const {
    for (const std::string& problem : LoadProblems())
        TraceLog(".....Language module %s: %s\r\n", Name().c_str(), problem.c_str());
}
