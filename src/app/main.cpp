#include "app/cli.h"

int main(int argc, char** argv) {
    return sf::RunCommandLine(argc, argv);
}
