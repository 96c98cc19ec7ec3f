#pragma once
// Small program-wide services: finding a file a label refers to after it moved, the
// My Documents macro of folder settings, texts of numbers and truth values, and the
// progress hooks of long operations.
#include <string>
#include <vector>

class QWidget;

// The macro that folder settings may begin with, followed by a backslash and a path.
inline constexpr char kMyDocumentsMacro[] = "%MyDocumentsDir%";

// Where a stored file name is looked for, in order: the stored path; the default folder
// and the stored path (a relative one); the default folder and the file name; with a
// document, the document's folder and the file name, and the sub-folder of the document
// folder's parent and the file name. Paths may be Windows paths.
std::vector<std::string> FileCandidates(const std::string& storedPath, const std::string& documentPath,
                                        const std::string& subFolder, const std::string& defaultFolder);
// The first of the candidates that exists as a file, else the last one.
std::string LocateFile(const std::string& storedPath, const std::string& documentPath, const std::string& subFolder,
                       const std::string& defaultFolder);

// The user's documents folder: the value "Personal" of the user's shell folders in
// the registry, else the desktop's documents folder.
std::string GetMyDocumentsFolder();

// A folder setting that begins with the macro becomes the real path below the
// documents folder; the folders are created on the way, with shortcuts to the
// installed samples in them. Failures to create them are ignored.
void ExpandMyDocumentsFolder(std::string& folder);

// A shortcut (a desktop link file) to a folder of the installed samples: "Samples"
// itself, or the named folder below it. Nothing is made when the installation folder
// (the machine value "DESTINATION") is unknown; failures are ignored.
void CreateSampleShortcut(const std::string& shortcutPath, const std::string& sampleFolder);

std::string IntToText(int value);
std::string BoolToText(bool value);

// Hooks around long steps; they do nothing and keep no state.
void ProgressBegin(QWidget* window, int titleTextId);
void ProgressStep();
void ProgressSetText(int textId, int value);
void ProgressSetPos(int percent);
