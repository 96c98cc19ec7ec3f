#pragma once
// Tests that drive windows by clicks under the offscreen platform count as attended
// while this is set (IsUnattended answers false); SetUnattended(true) still wins.

namespace platform {

void SetAttendedForTests(bool attended);

}  // namespace platform
