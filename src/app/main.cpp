#include "app/cli.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
    const int status = sf::RunCommandLine(argc, argv);
    // A log file that could not be written fails the run, however the rest went.
    return status == 0 && sf::FileSink::failedAny() ? 1 : status;
}
