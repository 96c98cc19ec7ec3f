#pragma once
// A Qt application for a fuzz target, as a run with nobody at the screen has it: the
// offscreen platform, settings in a folder of the run's own, messages answered by their
// defaults and dropped, and no printer of this machine.
void StartQuietApplication(int* argc, char*** argv);
