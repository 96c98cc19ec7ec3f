/*
 * Keeps the installer's messages in one macro list, so that a text and its name are written once
 * and expanded wherever they are needed. Here the list becomes string constants, which callers
 * hand to functions such as ShowError together with the values for the placeholders.
 * InstallerTexts expands the same list into a vector that is built on the first call and returned
 * by reference from then on, in list order. A line added to or taken from the list therefore
 * changes the constants and the vector together, with no second edit.
 */
#pragma once
// The installer's message texts, written in English and translated through the
// dictionary when they are shown; the English text is the dictionary's key, spelt as the
// installer has always spelt it. Form texts (captions, labels, buttons) live on their forms.
#include <vector>

// X stands for a macro that takes an identifier and a string literal; whoever expands the list
// decides what a pair becomes. Each line but the last must end in a backslash, and a // comment
// inside the list would swallow the entries after it, because lines are joined before comments are
// removed. Where a text is split into adjacent literals, the space between the words must stand
// inside one of them. Placeholders set the order of the values: TextInsertDisk takes a number,
// then a string. TextServerHelp3 stops in mid-sentence and TextServerHelp4 continues it, so their
// wording must change together.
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
    X(TextExecRegParams, "WARNING: ExecReg - unknown number of parameters")                                      \
    X(TextNeedAdministrator, "Current user must have administrator privileges!")                                 \
    X(TextNeedServicePack, "NT Service pack 3 or greater is required.")                                          \
    X(TextFileTooOld, "File %s is too old. Operating system needs to be updated.")                               \
    X(TextProgramRunning, "%s is currently running. Please close the application and run setup again.")          \
    X(TextDeleteFileQuestion, "Delete file ?")                                                                   \
    X(TextSharedNoLongerUsed,                                                                                    \
      "Shared files may be used by other applications. According to system information this file is no "       \
      "longer used and should be deleted.")                                                                      \
    X(TextSharedAnswers,                                                                                         \
      "Press \"Yes\" if you want to delete this file, \"No\" if the file should be left untouched, \"All\" to "  \
      "delete all such files without asking this question again and \"None\" if all such files should be left " \
      "untouched.")                                                                                              \
    X(TextNotAdministrator, "You need to belong to Administrator Group to install this software.")             \
    X(TextApplicationNotFound, "Cannot find application. Terminating...")                                      \
    X(TextInitializationError, "Initialization error")                                                         \
    X(TextWizardHelp,                                                                                          \
      "Select <Next> to move through the setup process. Select <Previous> to review or change responses. "     \
      "Select <Exit> to end the installation process.")                                                        \
    X(TextUpdatingVersion,                                                                                     \
      "A different version of the application is already installed. Application will now be updated. "        \
      "Previous settings and data files will be preserved.")                                                   \
    X(TextDifferentVersionInstalled,                                                                           \
      "There is a different version of the application on your computer. You must uninstall it before "        \
      "installing this version.")                                                                              \
    X(TextAreYouSure, "Are you sure?")                                                                         \
    X(TextSourceNotFound,                                                                                      \
      "Installation files not found at \"%s\". Would you like to specify a new installation source path?")     \
    X(TextCreateFolderQuestion, "Path \"%s\" does not exist. Do you want to create it?")                       \
    X(TextServerSetupDone,                                                                                     \
      "Server setup succedded. You should now run WORKSTAT.EXE program from your network installation on "     \
      "each workstation to complete the #DlgName installation.")                                               \
    X(TextRestartWindows, "Setup must restart windows in order to complete the installation process.")         \
    X(TextRestartNow, "If you want setup to restart now click \"Yes\" otherwise click \"No\".")                \
    X(TextRestartBeforeUse, "Note that you must restart windows before using %s.")                             \
    X(TextRestartYourself, "Please restart the computer before you use %s.")                                   \
    X(TextCannotStartProgram, "Cannot start the program \"%s\".")                                              \
    X(TextUpdateFailed, "The system update did not succeed: %s")                                               \
    X(TextItemAlreadyInstalled,                                                                                \
      "Item is already installed. It's uninstall information will be lost if destination path is changed. "    \
      "Proceed?")                                                                                              \
    X(TextServerHelp1,                                                                                         \
      "This is only a server portion of #DlgName installation. You must choose the the installation path "    \
      "that is located on a shared network disk (Install to option). ")                                       \
    X(TextServerHelp2,                                                                                         \
      "If possible, this server installation should be run on network server (if the server is Windows "     \
      "based system). I.e. you should run SETUP.EXE on a server machine. ")                                   \
    X(TextServerHelp3,                                                                                         \
      "If this is not possible, use the workstation used by system administrator. Once the server setup is "  \
      "completed, you must run WORKSTAT.EXE program from the specified ")                                     \
    X(TextServerHelp4, "network installation path on each workstation to install the software on workstations.") \
    X(TextSelectOneLanguage, "Please select at least one language.")                                           \
    X(TextLanguageMixup, "INTERNAL ERROR : language mixup - use FULL install")                                 \
    X(TextLanguagesUnknown, "Cannot determine installed languages. Please select them again")                  \
    X(TextInsufficientSpace, "Insufficient space on drive(s): ")                                              \
    X(TextGroupRequires, "Group %s requires group %s to be installed.")                                        \
    X(TextAbortCopying, "Do you want to abort copying files?")                                                 \
    X(TextRegistryWriteErrors, "Error(s) occurred while writing registry information")                        \
    X(TextIconErrors, "Error(s) occurred while creating groups or icons")                                      \
    X(TextRegistryDeleteErrors, "Error(s) occured while deleting registry entries")                            \
    X(TextIconDeleteErrors, "Error(s) occured while deleting icons and groups")                                \
    X(TextFileDeleteErrors, "Error(s) occured while deleting files")                                           \
    X(TextBackupMoveErrors, "Error(s) occured while moving backup files")                                      \
    X(TextFolderDeleteErrors, "Error(s) occured while deleting folders")                                       \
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

// Turns one pair into a definition: X(TextOutOfMemory, "- Out of memory") gives a constant
// TextOutOfMemory that points to that literal. The inline keyword lets the header be included in
// many source files without duplicate definitions at link time. The semicolon belongs to this
// macro because the list puts nothing between its entries; the vector's macro supplies a comma in
// the same place. Compare texts by content and not by pointer, since equal literals in the
// constants and in the vector need not share an address.
#define INSTALLER_TEXT_CONSTANT(id, text) inline constexpr const char* id = text;
// The constants land in the global namespace, so an identifier in the list must not clash with
// other global names in code that includes this header. An identifier used twice in the list stops
// the build here as a redefinition. The same text under two identifiers compiles, and then appears
// twice in the vector. The helper macro is undefined straight afterwards so that it does not leak
// into the including code.
INSTALLER_TEXTS(INSTALLER_TEXT_CONSTANT)
#undef INSTALLER_TEXT_CONSTANT

// Every text above.
const std::vector<const char*>& InstallerTexts();
