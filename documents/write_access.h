#pragma once
// Whether the designer may write a document's file. A file counts as read-only when
// no one may write it (its permission bits, the stand-in of the read-only attribute)
// or when this process may not write it; a file that cannot be examined counts as
// writable, so that the open itself reports what is wrong.
#include <string>

// The read-only "attribute": no write permission bit is set. Paths go through NativePath.
bool HasReadOnlyAttribute(const std::string& path);
// The attribute, or the process lacks the right to write the file.
bool IsWriteProtected(const std::string& path);
