#pragma once
// The widget part of the message service: boxes shown to a person as Qt message boxes.
namespace platform {

// Makes the message service show its boxes as modal Qt message boxes when somebody is
// at the screen. The shell calls it once at start-up.
void InstallMessageBoxes();

}  // namespace platform
