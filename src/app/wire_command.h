#pragma once
// `stickfield wire encode NAME netid=N PARAM=VALUE...` and `stickfield wire decode HEX...`:
// the two-player battle's messages by hand, for reading and making packet captures.
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace sf {

struct WireOptions {
    std::vector<std::string> encodeArgs;
    std::vector<std::string> decodeArgs;
    CLI::App* encode = nullptr;
    CLI::App* decode = nullptr;
};

CLI::App* AddWireCommand(CLI::App& app, WireOptions& options);
// Prints the result on stdout; 2 with a one-line reason on stderr for malformed input.
int RunWire(const WireOptions& options);

// The pieces, for tests: hex bytes from NAME and PARAM=VALUE words, or JSON from hex words.
bool WireEncode(const std::vector<std::string>& args, std::string& out, std::string& err);
bool WireDecode(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace sf
