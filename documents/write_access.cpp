#include "write_access.h"

#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

bool HasReadOnlyAttribute(const std::string& path) {
    struct stat info {};
    if (::stat(platform::NativePath(path).c_str(), &info) != 0) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool IsWriteProtected(const std::string& path) {
    if (HasReadOnlyAttribute(path)) return true;
    const std::string native = platform::NativePath(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) return false;
    return ::access(native.c_str(), W_OK) != 0;
}
