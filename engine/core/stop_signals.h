#pragma once
// The system asking the program to end: SIGTERM (a shutdown, `kill`), SIGINT (Ctrl+C) and
// SIGHUP (the terminal closed). Each is turned into a request the frame loop sees, so the
// program ends as when the player quits: progress saved, recordings and files closed.
// A second signal of the same kind, while the first is being seen to, ends the program
// at once. Other platforms (the browser) give their own version of this file.
namespace engine {

// Installs the handlers (once; later calls do nothing).
void catch_stop_signals();
// The signal that asked the program to stop, or 0 while none has.
int stop_signal();

}  // namespace engine
