#pragma once
// What the quendal program's exit code tells a script (see --help).
namespace quendal {

enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,          // a demo drive or a screenshot that did not come off
  kExitBadOptions = 2,      // the command line
  kExitAnotherGame = 3,     // another Quendal runs on the same data folder
  kExitDataFolder = 4,      // the data folder cannot be used (a file, read-only, ...)
  kExitNoWindow = 5,        // a window was asked for and none with usable graphics opened
};

}  // namespace quendal
