// The castle battle's side of the producer: the timed build queue and its button bar.
#include <algorithm>
#include <charconv>
#include <string>

#include "battle/character_manager.h"
#include "model/game_model.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "sound/game_sounds.h"

namespace sf {

namespace {
// Gives null both for an index outside the list and for an empty entry, so callers need a single
// test.
template <class T>
T* At(const std::vector<Ref<T>>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get()
                                                          : nullptr;
}

// The bar button's troop index, from its name.
bool IndexFromName(const std::string& name, int32_t& out) {
    // The whole name must be a number: "12" gives 12, while "3x" and an empty name are refused.
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, out);
    return ec == std::errc() && p == end;
}

// Also true for the unit under construction, which stays at the front of the queue until it is
// finished.
bool Contains(const std::vector<int32_t>& queue, int32_t i) {
    return std::find(queue.begin(), queue.end(), i) != queue.end();
}

void SetOutline(Object* buttonObject, bool on) {
    if (!buttonObject) return;
    if (Outline* o = buttonObject->GetComponent<Outline>()) o->SetEnabled(on);
}

// The price label: the first text of the button that is not its queue badge.
Text* PriceLabel(Object& buttonObject, const buttonStats* stats) {
    // Climbs from each text through its parents to see whether it sits inside the badge. Without a
    // badge no parent matches, and the first text is taken.
    const Object* badge = stats ? stats->BuildQueueVisuals.get() : nullptr;
    for (Text* t : buttonObject.GetComponentsInChildren<Text>(true)) {
        bool inBadge = false;
        for (Object* o = &t->gameObject(); o && !inBadge; o = o->parent()) inBadge = o == badge;
        if (!inBadge) return t;
    }
    return nullptr;
}
}  // namespace

float CharacterManager::CurrentBuildProgress() const {
    // Avoids dividing by zero before the first build and for troops with no build time. Otherwise
    // a maximum of 10 with 2.5 remaining gives 0.75.
    if (_currentCharacterBuildTimeMax <= 0.0f) return 0.0f;
    return 1.0f - _currentCharacterBuildTimeRemaining / _currentCharacterBuildTimeMax;
}

// The price is that of selectedUnit, while the queue receives characterIndex. The two must agree,
// so a caller sets the selection first, as selectUnit does.
void CharacterManager::AddCharacterToBuildQueue(int32_t characterIndex) {
    if (onUnitPressed) onUnitPressed(characterIndex);  // before the gold check
    if (GameSounds* s = GameSounds::Instance.get()) s->PlayButtonSound();
    const Troop* t = SelectedTroop();
    if (!t) return;
    if (GameModel::Gold < t->troopCosts) {
        StartCoroutine(GoldWarning());
        return;
    }
    GameModel::Gold -= t->troopCosts;
    buildQueue.push_back(characterIndex);
    // Started only when nothing is being built; a later order waits its turn. Ordering 2 while 0
    // is under way leaves the queue as 0, 2 and the running timer untouched.
    if (_characterBuildAction == &CharacterManager::ActionNoBuild) NextCharacterBuildStart();
    UpdateBuildQueueVisuals();
    UpdateCharacterButtonsGrey();
}

// Sets up the timer for the front entry without removing it, so the badge counts include the unit
// being built.
void CharacterManager::NextCharacterBuildStart() {
    if (buildQueue.empty()) return;
    _currentCharacterBuildIndex = buildQueue.front();
    const auto i = static_cast<size_t>(_currentCharacterBuildIndex);
    // An index without a troop gets a build time of 0 and is finished at the next step with a
    // positive time delta.
    const float time = i < troops.size() ? troops[i].buildTime : 0.0f;
    _currentCharacterBuildTimeRemaining = _currentCharacterBuildTimeMax = time;
    _characterBuildAction = &CharacterManager::ActionBuildCharacter;
    // Hides every progress bar before showing one, so only the slot being built has a visible bar.
    for (auto& s : characterBuildSliders)
        if (Slider* slider = s.get()) slider->gameObject().SetActive(false);
    if (Slider* slider = At(characterBuildSliders, _currentCharacterBuildIndex))
        slider->gameObject().SetActive(true);
    UpdateBuildQueueVisuals();
}

void CharacterManager::ActionBuildCharacter() {
    _currentCharacterBuildTimeRemaining -= Time::deltaTime;
    // Finished strictly below zero. The overshoot is not carried over: the next unit starts with
    // its full build time.
    if (!(_currentCharacterBuildTimeRemaining < 0.0f)) return;
    // Reading the front of an empty queue would be undefined behaviour, so the producer goes idle
    // instead.
    if (buildQueue.empty()) {
        _characterBuildAction = &CharacterManager::ActionNoBuild;
        return;
    }
    // Must come before SpawnCharacter, which takes the troop, its sound and its scale from the
    // selection.
    selectedUnit = buildQueue.front();  // the selection follows the unit just built
    SpawnCharacter();
    // Removed after spawning and before the next start, which reads the front again and would
    // otherwise build the same unit twice.
    buildQueue.erase(buildQueue.begin());
    if (buildQueue.empty())
        _characterBuildAction = &CharacterManager::ActionNoBuild;
    else
        NextCharacterBuildStart();
    UpdateBuildQueueVisuals();
    UpdateCharacterButtonsGrey();
}

// Shows on each slot how often it is queued. A queue of 0, 2, 0 puts "2" on slot 0 and "1" on slot
// 2, and hides the badge of slot 1.
void CharacterManager::UpdateBuildQueueVisuals() {
    const int32_t n = AvailableUnitTypes();
    for (int32_t i = 0; i < n; ++i) {
        buttonStats* stats = At(characterButtonStatsList, i);
        if (!stats) continue;
        const bool queued = Contains(buildQueue, i);
        if (Object* badge = stats->BuildQueueVisuals.get()) badge->SetActive(queued);
        if (!queued) continue;
        const auto count = std::count(buildQueue.begin(), buildQueue.end(), i);
        if (Text* text = stats->BuildQueueText.get()) text->text = std::to_string(count);
    }
}

// Changes only the tint; a grey button still takes presses, and the gold check happens when the
// unit is ordered. A slot already in the queue stays white even if another one is too dear.
void CharacterManager::UpdateCharacterButtonsGrey() {
    const int32_t n = std::min(AvailableUnitTypes(), static_cast<int32_t>(troops.size()));
    for (int32_t i = 0; i < n; ++i) {
        const Troop& t = troops[static_cast<size_t>(i)];
        Button* b = t.button.get();
        Image* image = b ? b->GetComponent<Image>() : nullptr;
        if (!image) continue;
        const bool available = GameModel::Gold >= t.troopCosts || Contains(buildQueue, i);
        image->color = available ? Color{1, 1, 1, 1} : Color{0.7f, 0.7f, 0.7f, 1.0f};
    }
}

// Call after Start, which finds the bar and empties the lists, and once per battle, because every
// call appends a further set of buttons.
void CharacterManager::addCharacterButtons() {
    Object* proto = button.get();
    Object* bar = characterList.get();
    if (!proto || !bar) {
        Log::Info("CharacterManager: no button template or no \"Character buttons\"");
        return;
    }
    const int32_t n = std::min(AvailableUnitTypes(), static_cast<int32_t>(troops.size()));
    // The click handler holds references instead of raw pointers and resolves them at the press,
    // so a click after either object is gone does nothing.
    Ref<CharacterManager> self(this);
    for (int32_t i = 0; i < n; ++i) {
        Troop& t = troops[static_cast<size_t>(i)];
        Object* b = Instantiate(proto);
        b->SetParent(bar, false);  // keeps the template's layout values
        if (Outline* o = b->GetComponent<Outline>()) {
            o->effectColor = buttonHighlight;
            o->SetEnabled(i == 0 && highlightSelectedButton);
        }
        if (Image* image = b->GetComponent<Image>()) image->sprite = t.buttonImage;
        // The name carries the troop index: the click handler parses it back, so a renamed button
        // no longer orders anything.
        b->SetName(std::to_string(i));
        Ref<Object> buttonRef(b);
        Button* clickable = b->GetComponent<Button>();
        if (clickable)
            clickable->onClick.AddListener([self, buttonRef] {
                CharacterManager* m = self.get();
                Object* pressed = buttonRef.get();
                int32_t index = 0;
                if (m && pressed && IndexFromName(pressed->name(), index)) m->selectUnit(index);
            });
        Slider* slider = b->GetComponentInChildren<Slider>(true);
        buttonStats* stats = b->GetComponentInChildren<buttonStats>(true);
        // Pushed even when null, which keeps position i in both lists equal to bar slot i.
        characterBuildSliders.push_back(slider);
        characterButtonStatsList.push_back(stats);
        if (stats)
            if (Object* badge = stats->BuildQueueVisuals.get()) badge->SetActive(false);
        if (slider) slider->gameObject().SetActive(false);
        if (Text* price = PriceLabel(*b, stats)) price->text = std::to_string(t.troopCosts);
        // Kept for the tint and outline updates, which skip a troop whose button is null.
        t.button = clickable;
    }
}

void CharacterManager::selectUnit(int32_t unit) {
    if (highlightSelectedButton) {
        const int32_t n = std::min(AvailableUnitTypes(), static_cast<int32_t>(troops.size()));
        for (int32_t i = 0; i < n; ++i)
            if (Button* b = troops[static_cast<size_t>(i)].button.get())
                SetOutline(&b->gameObject(), false);
        // The outline goes to whatever object the event system has selected, not to a button
        // looked up from the index.
        SetOutline(EventSystem::currentSelectedGameObject(), true);
    }
    // Set before queueing, because the order is priced by the selection.
    selectedUnit = unit;
    AddCharacterToBuildQueue(unit);
}

}  // namespace sf
