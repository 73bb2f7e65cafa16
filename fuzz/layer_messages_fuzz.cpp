// The networking layer's own messages: the first byte is the layer message's type, as on the
// wire, and the rest goes to that type's reader (a batch: its entries must stay inside it).
#include "platform/net/net_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    sf::NetReader r(std::span<const uint8_t>(data + 1, size - 1));
    switch (static_cast<sf::LayerMessage>(data[0] % 10)) {
        case sf::LayerMessage::Hello: {
            sf::HelloMessage m;
            if (sf::ReadHello(r, m).ok() && m.classes.size() > sf::kMaxNetworkedClasses)
                __builtin_trap();
            break;
        }
        case sf::LayerMessage::Spawn: {
            sf::SpawnMessage m;
            if (sf::ReadSpawn(r, m).ok() && m.netId == 0) __builtin_trap();
            break;
        }
        case sf::LayerMessage::Sync: {
            sf::SyncMessage m;
            (void)sf::ReadSync(r, m);
            break;
        }
        case sf::LayerMessage::Batch: {
            // Every entry lies inside the input, one after another.
            std::vector<sf::BatchEntry> entries;
            (void)sf::ReadBatch(std::span<const uint8_t>(data + 1, size - 1), entries);
            const uint8_t* at = data + 1;
            for (auto& e : entries) {
                if (e.body.data() < at || e.body.data() + e.body.size() > data + size)
                    __builtin_trap();
                at = e.body.data() + e.body.size();
            }
            break;
        }
        case sf::LayerMessage::Refuse: {
            std::string why;
            (void)sf::ReadRefuse(r, why);
            break;
        }
        case sf::LayerMessage::Game: {
            sf::GameMessageHeader h;
            (void)sf::ReadGameMessageHeader(r, size - 1, h);
            break;
        }
        default: {
            uint32_t id = 0;
            (void)sf::ReadId(r, id);
            break;
        }
    }
    return 0;
}
