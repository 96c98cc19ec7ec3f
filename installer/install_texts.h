#pragma once
// The installer's message texts, written in English and translated through the
// dictionary when they are shown; the English text is the dictionary's key, spelt as the
// installer has always spelt it. Form texts (captions, labels, buttons) live on their forms.
#include <vector>

#define INSTALLER_TEXTS(X)                                                                                       \
    X(TextVitalFileMissing, "Unable to open vital file \"%s\".")                                                 \
    X(TextScriptIncludesItself, "The script \"%s\" includes itself through FILE=.")                              \
    X(TextItemNamedTwice, "The item \"%s\" is named more than once in the script.")                              \
    X(TextInvalidPath, "Path \"%s\" is write-protected, too long or not a valid path.")                          \
    X(TextSetupInterrupted,                                                                                      \
      "#DlgName Setup was interupted and did not finish. Are you sure you want to exit?")                        \
    X(TextTemporaryFile, "Error creating temporary file %s.")                                                    \
    X(TextInsertDisk, "Insert disk %d in drive %s")                                                              \
    X(TextSourceOlder, "- Source file is older than destination file")                                           \
    X(TextLanguagesNamed, "- Files support different languages : source %s, destination %s")                     \
    X(TextLanguages, "- Files support different languages")                                                      \
    X(TextCodePage, "- This version of Windows cannot display source file codepage")                             \
    X(TextDifferentType, "- Files have different type, subtype or operating system")                             \
    X(TextWriteProtected, "- Destination file is write-protected")                                               \
    X(TextOutOfSpace, "- Out of disk space on path %s")                                                          \
    X(TextOutOfMemory, "- Out of memory")                                                                        \
    X(TextCannotReadSource, "- Cannot read source file")                                                         \
    X(TextCannotReadDestination, "- Cannot read destination file")                                               \
    X(TextBufferTooSmall, "- INTERNAL ERROR: Buffer too small")                                                  \
    X(TextBackupFailed, "- Cannot move the existing file to the backup folder")                                  \
    X(TextCopyQuestion, "Copy file ?")                                                                           \
    X(TextRetryQuestion, "Retry ?")                                                                              \
    X(TextCannotReplace, "Cannot replace %s with %s.")                                                           \
    X(TextCannotDelete, "Cannot delete %s.")                                                                     \
    X(TextButtonYes, "&Yes")                                                                                     \
    X(TextButtonNo, "&No")                                                                                       \
    X(TextButtonOk, "OK")                                                                                        \
    X(TextButtonCancel, "Cancel")                                                                                \
    X(TextButtonAbort, "&Abort")                                                                                 \
    X(TextButtonRetry, "&Retry")                                                                                 \
    X(TextButtonIgnore, "&Ignore")                                                                               \
    X(TextButtonAll, "&All")                                                                                     \
    X(TextButtonNoToAll, "N&o to All")                                                                           \
    X(TextButtonYesToAll, "Yes to &All")                                                                         \
    X(TextButtonHelp, "&Help")

#define INSTALLER_TEXT_CONSTANT(id, text) inline constexpr const char* id = text;
INSTALLER_TEXTS(INSTALLER_TEXT_CONSTANT)
#undef INSTALLER_TEXT_CONSTANT

// Every text above.
const std::vector<const char*>& InstallerTexts();
