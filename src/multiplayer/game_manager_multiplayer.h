#pragma once
// One two-player match, on each player's object next to its army: who is player 1 and 2, the
// castle tags and flag colours of each side, time standing still until both players are here,
// both castles' strength, the end of the match (decided on the host) and the result screen.
#include <string>

#include "multiplayer/network_messages.h"
#include "platform/net/network_identity.h"

namespace sf {

class Text;

struct MatchResult {
    bool shown = false;
    std::string title;
    float player1Castle = 0, player2Castle = 0, duration = 0;
    int32_t player1kills = 0, player2kills = 0;
};

class GameManagerMultiplayer : public NetworkBehaviour {
    SF_COMPONENT(GameManagerMultiplayer)
  public:
    // Set by templates.
    float fadespeed = 1.0f;
    Ref<Object> cam;

    // State at run time.
    Ref<Object> leftCastleStrengthText;
    Ref<Object> rightCastleStrengthText;
    Ref<Object> leftCastleStrengthBar;
    Ref<Object> rightCastleStrengthBar;
    float player1CastleStrengthStart = 0.0f;
    float player2CastleStrengthStart = 0.0f;
    float player1CastleStrength = 0.0f;
    float player2CastleStrength = 0.0f;
    static inline Ref<Object> connectionPanel;
    bool fading = false;
    float alpha = 1.0f;
    static inline bool battleEnded = false;
    Ref<Object> battleResultPanel;
    Ref<Object> battleResultTitle;
    Ref<Text> battleResultDuration;
    Ref<Text> battleResultKilledEnemies;
    Ref<Text> battleResultKilledAllies;
    float battleDuration = 0.0f;

    template <class R>
    void Describe(R& r) {
        r("fadespeed", fadespeed, 1.0f);
        r("cam", cam);
        r.Method("backToMenu", &GameManagerMultiplayer::backToMenu);
        r.Method("RpcEndBattle", &GameManagerMultiplayer::RpcEndBattle);
    }

    // The match managers on this device: 2 once both players are here.
    static size_t Count();

    void OnStartLocalPlayer() override;
    void Start() override;
    void Update() override;

    void GetCastleStrength();
    void endBattle(float player1Castle, float player2Castle, float duration, int32_t player1kills,
                   int32_t player2kills);
    void backToMenu();
    // What backToMenu does: the connection overlay again, over a fresh copy of the scene.
    static void LeaveMatch();
    void RpcEndBattle(float player1Castle, float player2Castle, float duration,
                      int32_t player1kills, int32_t player2kills);

    // What the result screen showed, for the headless run's closing line.
    using Result = MatchResult;
    static inline MatchResult lastResult;

  private:
    void TagCastleAndFlags(const char* castleTag, const Color& flagColour);
    void ShowStrength(bool host);
};

}  // namespace sf
