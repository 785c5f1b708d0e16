#pragma once

namespace lumora {

// The whole of lumora-cli: handles the signals, reads the command line, runs the problem and
// writes the outputs. The exit status.
int cli_main(int argc, char* argv[]);

}  // namespace lumora
