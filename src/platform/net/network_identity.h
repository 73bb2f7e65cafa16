#pragma once
// Networked objects. A NetworkIdentity on an object's root gives it a network id, an owner and
// its place on this device (server copy, client copy, local player); the NetworkBehaviours on
// the object and its children are the classes that send and receive commands, RPCs and
// synchronised-variable blocks through it.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/net/net_buffer.h"

namespace sf {

class NetworkBehaviour;

// Who owns a networked object: nobody (the server's own), the host's own client, or a remote
// connection by its number.
inline constexpr int kNoOwner = -1;
inline constexpr int kHostConnection = 0;

class NetworkIdentity : public Component {
    SF_COMPONENT(NetworkIdentity)
  public:
    uint32_t netId() const { return netId_; }
    bool isServer() const;
    bool isClient() const;
    bool isLocalPlayer() const { return isLocalPlayer_; }
    // This device may send commands on the object: its own player object, or an object
    // spawned with its authority.
    bool hasAuthority() const { return hasAuthority_; }
    bool isPlayer() const { return isPlayer_; }
    int ownerConnection() const { return owner_; }
    bool spawned() const { return netId_ != 0; }

    // The behaviours of the object and its children, in a fixed order (sync blocks use it).
    std::vector<NetworkBehaviour*> Behaviours() const;

    void OnDestroy() override;

  private:
    friend class NetworkLayer;
    uint32_t netId_ = 0;
    int owner_ = kNoOwner;
    bool isLocalPlayer_ = false;
    bool hasAuthority_ = false;
    bool isPlayer_ = false;
};

class NetworkBehaviour : public Component {
  public:
    NetworkIdentity* identity() const {
        return gameObject().GetComponentInParent<NetworkIdentity>();
    }
    uint32_t netId() const;
    bool isServer() const;  // this device runs the server
    bool isClient() const;  // this device runs a client (the host does too)
    bool isLocalPlayer() const;
    bool hasAuthority() const;

    // Called on the local player's object right after it is created, before its Start.
    virtual void OnStartLocalPlayer() {}

    // The synchronised block: the full state when `initial`, else the update for the dirty
    // bits. Returns whether anything changed (an empty update returns false).
    virtual bool OnSerialize(NetWriter&, bool /*initial*/) { return false; }
    // False when the block is malformed; the state is then left as it was.
    virtual bool OnDeserialize(NetReader&, bool /*initial*/) { return true; }

    uint32_t syncVarDirtyBits() const { return dirtyBits_; }
    void SetDirtyBit(uint32_t bits) { dirtyBits_ |= bits; }
    void ClearAllDirtyBits() { dirtyBits_ = 0; }
    // Dirty bits to keep out of the update for now, because no client reads those fields at the
    // moment. They stay dirty: they go with the first update after that, or with the object's
    // next RPC (just ahead of it), so a client never acts on an RPC with a held value.
    virtual uint32_t SyncBitsHeldBack() const { return 0; }

    // Hands one encoded command or RPC (header and parameters) to the layer on channel 0.
    void SendCommandInternal(std::vector<uint8_t> message);
    void SendRPCInternal(std::vector<uint8_t> message);

  private:
    friend class NetworkLayer;
    uint32_t dirtyBits_ = 0;
};

}  // namespace sf
