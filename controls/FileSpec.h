#pragma once
// A path together with its parts (drive, directory, name, extension), so that a
// caller can replace one part and get the rebuilt path. Paths may be Windows paths:
// both separators split, and a drive part exists only for a leading "X:".
#include <string>
#include <string_view>
#include <vector>

class FileSpec {
public:
    // Which parts the last split found.
    enum : int { WILDCARDS = 0x01, EXTENSION = 0x02, FILENAME = 0x04, DIRECTORY = 0x08, DRIVE = 0x10 };

    FileSpec() = default;
    explicit FileSpec(std::string_view fullPath) { path(fullPath); }

    // Copies the path and splits it.
    void path(std::string_view fullPath);
    // Each replaces one part and rebuilds the path. A drive becomes its letter and a
    // colon, a directory gets a trailing separator, an extension a leading dot.
    void drive(std::string_view part);
    void dir(std::string_view part);
    void file(std::string_view part);
    void ext(std::string_view part);
    // A name with its extension: the text from its first dot on is the extension.
    void fileext(std::string_view nameAndExtension);

    const std::string& path() const { return path_; }
    const std::string& drive() const { return drive_; }
    const std::string& dir() const { return dir_; }
    const std::string& file() const { return name_; }
    const std::string& ext() const { return ext_; }
    int flags() const { return flags_; }

    // The parts from the path; the extension starts at the name's last dot, and the
    // names "." and ".." have none.
    void split();
    // The path from the parts.
    void merge();

    // Searches for normal files matching the path (wildcards * and ?, letters without
    // regard to case); a hit becomes the name and extension. False when none (is left).
    bool first();
    bool next();

    // True when the path, without one trailing separator, names a directory.
    bool isDirectory() const;
    // The drive letters compared without regard to case; a path without a drive lies
    // on C:, the drive the file tree is found under by default.
    bool sameDrive(const FileSpec& other) const;
    // Removes one trailing separator and splits again.
    void stripTrailingSlash();
    // Appends a separator ('\' when the path uses backslashes, else '/') when the path
    // ends in neither, and splits again.
    void addTrailingSlash();

private:
    char separator() const;
    bool takeMatch();

    std::string path_;
    std::string drive_;
    std::string dir_;
    std::string name_;
    std::string ext_;
    int flags_ = 0;
    std::vector<std::string> matches_;
    size_t nextMatch_ = 0;
};
