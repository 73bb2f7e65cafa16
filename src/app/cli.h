#pragma once
// The command line: `stickfield run|play|simulate ...`. Exit status 2 for a bad command line.

namespace sf {
int RunCommandLine(int argc, char** argv);
}  // namespace sf
