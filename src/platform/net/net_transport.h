#pragma once
// One ENet host per process: a server that listens, or a client that connects to one. Polled
// from the frame loop with a zero timeout; every packet goes reliable and ordered on channel 0
// and carries ENet's CRC32 checksum; datagrams are compressed with ENet's range coder. Counts
// the bytes it hands to ENet and receives from it, and the datagrams' own bytes on the wire
// (ENet's headers, acknowledgements and pings included, after compression; UDP/IP headers not).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace sf {

class NetTransport {
  public:
    enum class EventType { Connected, Received, Disconnected };
    struct Event {
        EventType type;
        uint32_t peer;  // our own number for the peer, from 1
        std::span<const uint8_t> data;
    };

    NetTransport() = default;
    ~NetTransport();
    NetTransport(const NetTransport&) = delete;
    NetTransport& operator=(const NetTransport&) = delete;

    // `bind` empty or "0.0.0.0": every address. False with a reason when it cannot listen.
    bool Listen(const std::string& bind, uint16_t port, size_t maxPeers, std::string& err);
    bool Connect(const std::string& address, uint16_t port, std::string& err);
    void Close();
    bool open() const { return host_ != nullptr; }

    // Delivers every waiting event; returns without waiting.
    void Service(const std::function<void(const Event&)>& onEvent);
    void Send(uint32_t peer, std::span<const uint8_t> data);
    // Queues a graceful disconnect after what has been sent.
    void Disconnect(uint32_t peer);
    void Flush();

    uint64_t bytesSent() const { return bytesSent_; }
    void ResetCounters() { bytesSent_ = bytesReceived_ = wireSent_ = wireReceived_ = 0; }
    uint64_t bytesReceived() const { return bytesReceived_; }
    uint64_t wireBytesSent() const { return wireSent_; }
    uint64_t wireBytesReceived() const { return wireReceived_; }
    // The port actually bound (useful with port 0).
    uint16_t port() const;

  private:
    _ENetPeer* PeerFor(uint32_t id) const;
    void Configure();
    void TakeWireCounts();
    _ENetHost* host_ = nullptr;
    std::vector<std::pair<uint32_t, _ENetPeer*>> peers_;
    uint32_t nextPeer_ = 1;
    uint64_t bytesSent_ = 0, bytesReceived_ = 0;
    uint64_t wireSent_ = 0, wireReceived_ = 0;
};

}  // namespace sf
