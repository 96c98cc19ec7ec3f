#pragma once
// The version-aware finder and installer the copy engine asks, with the result bits of
// the calls it was written against. The finder recommends the application folder. The
// installer expands the distribution file into a temporary file beside the target,
// compares the two through their version records, and renames it over the target when
// nothing conflicts or the call forces it; a file in use is replaced by the rename, so
// no file is ever in use. Installed files take the distribution file's mode bits, less
// the umask.
#include <cstdint>
#include <string>

// Finder flags and results.
inline constexpr uint32_t VFFF_ISSHAREDFILE = 0x0001;
inline constexpr uint32_t VFF_CURNEDEST = 0x0001;
inline constexpr uint32_t VFF_FILEINUSE = 0x0002;
inline constexpr uint32_t VFF_BUFFTOOSMALL = 0x0004;

// Installer flags.
inline constexpr uint32_t VIFF_FORCEINSTALL = 0x0001;
inline constexpr uint32_t VIFF_DONTDELETEOLD = 0x0002;

// Installer results.
inline constexpr uint32_t VIF_TEMPFILE = 0x00000001;
inline constexpr uint32_t VIF_MISMATCH = 0x00000002;
inline constexpr uint32_t VIF_SRCOLD = 0x00000004;
inline constexpr uint32_t VIF_DIFFLANG = 0x00000008;
inline constexpr uint32_t VIF_DIFFCODEPG = 0x00000010;
inline constexpr uint32_t VIF_DIFFTYPE = 0x00000020;
inline constexpr uint32_t VIF_WRITEPROT = 0x00000040;
inline constexpr uint32_t VIF_FILEINUSE = 0x00000080;
inline constexpr uint32_t VIF_OUTOFSPACE = 0x00000100;
inline constexpr uint32_t VIF_ACCESSVIOLATION = 0x00000200;
inline constexpr uint32_t VIF_SHARINGVIOLATION = 0x00000400;
inline constexpr uint32_t VIF_CANNOTCREATE = 0x00000800;
inline constexpr uint32_t VIF_CANNOTDELETE = 0x00001000;
inline constexpr uint32_t VIF_CANNOTRENAME = 0x00002000;
inline constexpr uint32_t VIF_CANNOTDELETECUR = 0x00004000;
inline constexpr uint32_t VIF_OUTOFMEMORY = 0x00008000;
inline constexpr uint32_t VIF_CANNOTREADSRC = 0x00010000;
inline constexpr uint32_t VIF_CANNOTREADDST = 0x00020000;
inline constexpr uint32_t VIF_BUFFTOOSMALL = 0x00040000;

struct TFoundFolders {
    std::string Destination;  // where the file should go
    std::string Current;      // where a copy of it is now, or empty
};

uint32_t VerFindFile(uint32_t flags, const std::string& fileName, const std::string& windowsFolder,
                     const std::string& applicationFolder, TFoundFolders& found);

// Installs sourceFolder/sourceName as destinationFolder/destinationName. `tempFile` names
// the temporary file left beside the target (with VIF_TEMPFILE); a forced call installs
// that file when it is still there.
uint32_t VerInstallFile(uint32_t flags, const std::string& sourceName, const std::string& destinationName,
                        const std::string& sourceFolder, const std::string& destinationFolder,
                        const std::string& currentFolder, std::string& tempFile);
