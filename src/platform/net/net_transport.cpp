/*
 * Drives one ENet host and gives each peer a small number, kept in the peer's data pointer and
 * paired with it in peers_. Listen and Connect first close whatever is open, then create the host
 * and set its checksum and compression before any traffic flows. After that the owner calls
 * Service to receive, Send to queue and Flush to push datagrams out. Close takes leave of the
 * connected peers and destroys the host; from then on Service, Send and Flush do nothing.
 */
#include "platform/net/net_transport.h"

#include <enet/enet.h>

#include <algorithm>

namespace sf {
namespace {

bool InitOnce(std::string& err) {
    // The static keeps the first result, so ENet starts once and a failed start is reported again
    // on each later call.
    static const int status = [] {
        const int s = enet_initialize();
        if (s == 0) std::atexit(enet_deinitialize);
        return s;
    }();
    if (status != 0) err = "the network library could not start";
    return status == 0;
}

bool Resolve(const std::string& address, uint16_t port, ENetAddress& out, std::string& err) {
    out.port = port;
    if (address.empty() || address == "0.0.0.0") {
        out.host = ENET_HOST_ANY;
        return true;
    }
    if (enet_address_set_host(&out, address.c_str()) != 0) {
        err = "unknown address '" + address + "'";
        return false;
    }
    return true;
}

}  // namespace

NetTransport::~NetTransport() {
    Close();
}

bool NetTransport::Listen(const std::string& bind, uint16_t port, size_t maxPeers,
                          std::string& err) {
    Close();
    ENetAddress addr{};
    if (!InitOnce(err) || !Resolve(bind, port, addr, err)) return false;
    host_ = enet_host_create(&addr, maxPeers, 1, 0, 0);
    if (!host_) {
        err = "cannot listen on port " + std::to_string(port) + " (is it in use?)";
        return false;
    }
    Configure();
    return true;
}

// Both ends run this program, so both check and both compress the same way.
void NetTransport::Configure() {
    host_->checksum = enet_crc32;
    enet_host_compress_with_range_coder(host_);
}

bool NetTransport::Connect(const std::string& address, uint16_t port, std::string& err) {
    Close();
    ENetAddress addr{};
    if (!InitOnce(err) || !Resolve(address, port, addr, err)) return false;
    // Resolve turns an empty address into ENET_HOST_ANY, which can be listened on but not
    // connected to.
    if (addr.host == ENET_HOST_ANY) {
        err = "no address to join";
        return false;
    }
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host_) {
        err = "cannot open a network socket";
        return false;
    }
    Configure();
    ENetPeer* peer = enet_host_connect(host_, &addr, 1, 0);
    if (!peer) {
        err = "cannot start connecting";
        Close();
        return false;
    }
    // The number is stored now, so the connect event finds a non-zero id and does not number this
    // peer again.
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(nextPeer_));
    peers_.push_back({nextPeer_++, peer});
    return true;
}

void NetTransport::Close() {
    if (!host_) return;
    // Say goodbye after what is still queued, so a last message (the end of a match) is not
    // cut off; wait a short while for the other side to agree, then go regardless.
    size_t open = 0;
    for (auto& [id, peer] : peers_)
        if (peer->state == ENET_PEER_STATE_CONNECTED) {
            enet_peer_disconnect_later(peer, 0);
            ++open;
        }
    ENetEvent e;
    // Each pass waits at most 10 ms and there are at most 30, so leaving takes about 300 ms at
    // worst. Data that arrives meanwhile is discarded, not delivered.
    for (int waited = 0; open > 0 && waited < 300; waited += 10) {
        const int got = enet_host_service(host_, &e, 10);
        if (got < 0) break;
        if (got == 0) continue;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) --open;
    }
    // Peers that did not answer in time, or were still connecting, are dropped by force.
    for (auto& [id, peer] : peers_)
        if (peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(peer);
    // The last traffic is counted before the host and its counters go.
    TakeWireCounts();
    enet_host_destroy(host_);
    host_ = nullptr;
    peers_.clear();
}

ENetPeer* NetTransport::PeerFor(uint32_t id) const {
    for (auto& [pid, peer] : peers_)
        if (pid == id) return peer;
    return nullptr;
}

void NetTransport::Service(const std::function<void(const Event&)>& onEvent) {
    ENetEvent e;
    // host_ is tested on every turn because the callback may call Close.
    while (host_ && enet_host_service(host_, &e, 0) > 0) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.peer->data));
                if (id == 0) {  // an incoming peer
                    id = nextPeer_++;
                    e.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                    peers_.push_back({id, e.peer});
                }
                onEvent({EventType::Connected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const uint32_t id =
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.peer->data));
                bytesReceived_ += e.packet->dataLength;
                std::span<const uint8_t> data(e.packet->data, e.packet->dataLength);
                // The span points into the packet, which is destroyed right after the callback, so
                // a receiver that needs the bytes later must copy them.
                onEvent({EventType::Received, id, data});
                enet_packet_destroy(e.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const uint32_t id =
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.peer->data));
                // The peer is forgotten before the callback, which can then call Close without
                // meeting it again. Its number is cleared because ENet reuses peer slots, and a
                // newcomer in this one must look unnumbered.
                std::erase_if(peers_, [&](auto& p) { return p.second == e.peer; });
                e.peer->data = nullptr;
                if (id != 0) onEvent({EventType::Disconnected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    TakeWireCounts();
}

void NetTransport::Send(uint32_t peer, std::span<const uint8_t> data) {
    ENetPeer* p = PeerFor(peer);
    if (!p || p->state != ENET_PEER_STATE_CONNECTED) return;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    // ENet takes over the packet only when the send succeeds; otherwise it is still ours to
    // destroy.
    if (enet_peer_send(p, 0, packet) == 0)
        bytesSent_ += data.size();
    else
        enet_packet_destroy(packet);
}

void NetTransport::Disconnect(uint32_t peer) {
    // From here the peer no longer counts as connected, so Send ignores it, while packets already
    // queued still go out.
    if (ENetPeer* p = PeerFor(peer)) enet_peer_disconnect_later(p, 0);
}

void NetTransport::Flush() {
    if (!host_) return;
    enet_host_flush(host_);
    TakeWireCounts();
}

void NetTransport::TakeWireCounts() {
    if (!host_) return;
    // ENet's totals are 32-bit, so they are moved into 64-bit sums and zeroed each time: takes of
    // 500 and then 300 bytes add up to 800.
    wireSent_ += host_->totalSentData;
    wireReceived_ += host_->totalReceivedData;
    host_->totalSentData = host_->totalReceivedData = 0;
}

uint16_t NetTransport::port() const {
    return host_ ? host_->address.port : 0;
}

}  // namespace sf
