/*
 * Takes the program from start to exit status: signal handlers go in first, then parsing yields
 * either a status to return at once or the options handed to run_cli, and memory exhausted in
 * either becomes exit_out_of_memory.
 */
#include "cli/cli_main.h"

#include <iostream>
#include <new>
#include <variant>

#include "cli/cli_options.h"
#include "cli/exit_status.h"
#include "cli/run_cli.h"
#include "cli/signal_guard.h"

namespace lumora {

int cli_main(int argc, char* argv[]) {
    install_signal_handlers();
    try {
        const parsed_command_line parsed = parse_command_line(argc, argv, std::cout, std::cerr);
        if (const int* status = std::get_if<int>(&parsed)) {
            return *status;
        }
        return run_cli(std::get<cli_options>(parsed), std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        // Every output still pending was removed on the way here.
        std::cerr << "Out of memory.\n";
        return exit_out_of_memory;
    }
}

}  // namespace lumora
