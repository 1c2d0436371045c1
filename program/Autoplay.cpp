/*
 * Plays the game through queued pointer events, in two routines that Start launches side by side.
 * One loops over menu and levels, looking up positions in the live scene and pressing, moving and
 * releasing a finger there. The other taps the close buttons of ads and promotions, while the
 * first holds back in Tap and Drag as long as something covers the game. Update stands apart from
 * both as a watchdog on game time and ends the process when the menu or a level stalls.
 */
#include "program/Autoplay.h"

#include <cctype>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/time/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Button.h"
#include "game/BalloonController.h"
#include "game/BalloonGenerator.h"
#include "game/GameController.h"
#include "game/ItemController.h"
#include "menu/MainMenuController.h"
#include "menu/MenuButtonController.h"
#include "menu/MenuScrollController.h"
#include "sdk/AdNetwork.h"

namespace {
// The scripted player's finger: a touch pointer, so hovering between moves does not count.
constexpr int kFinger = 7;

engine::Vector2 Screen(engine::Vector3 world) {
    engine::Vector3 s = engine::Camera::main().WorldToScreenPoint(world);
    return {s.x, s.y};
}

bool InScene(const char* name) { return engine::SceneManager::GetActiveScene().name == name; }

// The maker's own full-screen promotion, while it is up.
engine::GameObject* OwnPromotion() { return engine::GameObject::FindWithTag("InterstitialBanner"); }

// An active button under the object whose name says it closes.
engine::GameObject* CloseButtonUnder(engine::GameObject* o) {
    // An inactive object ends the search for its whole branch, since nothing below it can be
    // active in the hierarchy.
    if (!o || !o->activeInHierarchy()) return nullptr;
    std::string name = o->name();
    // std::tolower is undefined for negative values, which a plain char can hold outside ASCII,
    // hence the cast first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A matching name without a Button is not enough; the search then goes on among its children.
    if (name.find("close") != std::string::npos && o->GetComponent<engine::Button>()) return o;
    for (auto& child : o->children())
        if (engine::GameObject* found = CloseButtonUnder(child.get())) return found;
    return nullptr;
}

// A shown ad or promotion covers the game: its close button once it is offered.
engine::GameObject* OfferedCloseButton() {
    // The ad network's button goes first, so with both up the ad is closed before the promotion.
    if (engine::GameObject* button = sdk::AdNetwork::VisibleCloseButton()) return button;
    return CloseButtonUnder(OwnPromotion());
}

// True even before a close button is offered, so the playing finger waits out the whole time an ad
// is up.
bool Covered() { return sdk::AdNetwork::fullScreenShown() || OwnPromotion() != nullptr; }
}  // namespace

void Autoplay::Start() {
    StartRoutine(Run());
    // This needs a routine of its own: Run may be suspended in Tap or Drag until the cover goes,
    // and could not close it itself.
    StartRoutine(CloseAds());
}

// Looks everything up again on each call, so no pointer is kept across a scene change. A missing
// link in the chain gives null, which callers take as "no button now".
MenuButtonController* Autoplay::PackButton() const {
    engine::GameObject* scrollObject = engine::GameObject::FindWithTag("PackCarousel");
    MenuScrollController* carousel = scrollObject ? scrollObject->GetComponent<MenuScrollController>() : nullptr;
    engine::Transform* content = carousel ? carousel->contentTransform.Get() : nullptr;
    if (!content) return nullptr;
    for (int i = 0; i < content->childCount(); ++i) {
        auto* button = content->GetChild(i)->gameObject()->GetComponent<MenuButtonController>();
        if (button && (packName.empty() || button->packName() == packName)) return button;
    }
    return nullptr;
}

void Autoplay::Update() {
    if (_gaveUp) return;
    const double now = engine::Time::time();
    if (InScene("Menu")) {
        // The clock starts on the first frame in the menu only; leaving the menu clears _inMenu,
        // so the next visit gets its full wait again.
        if (!_inMenu) _menuSince = now;
        _inMenu = true;
        // With the menu entered at 42 s, the button is first looked for after 52 s, then on each
        // frame while the menu stays.
        if (now - _menuSince > kPackWait && !PackButton())
            GiveUp(packName.empty() ? "no pack button appeared in the menu within 10 s"
                                    : "no button of the pack \"" + packName + "\" appeared in the menu within 10 s");
    } else {
        _inMenu = false;
    }
    GameController* game = GameController::current.Get();
    if (game && InScene("Game")) {
        // A different controller means a new level, which restarts the level clock.
        if (!(_level == game)) {
            _level = game;
            _levelSince = now;
        }
        if (!game->IsGameEnded() && now - _levelSince > kLevelWait) GiveUp("the level did not end within 120 s");
    }
}

void Autoplay::GiveUp(const std::string& why) {
    // Set before quitting, so later frames leave Update at once and the error is logged a single
    // time.
    _gaveUp = true;
    engine::Log::Error("Autoplay: " + why + " of game time; giving up");
    engine::Device::Quit(1);
}

engine::Routine Autoplay::CloseAds() {
    for (;;) {
        // Frame waits, not game seconds: the own promotion holds the time scale at 0.
        co_await engine::WaitUntil([] { return OfferedCloseButton() != nullptr; });
        // Looked up again after the wait; if the button has gone meanwhile, the loop simply waits
        // for the next one.
        engine::GameObject* button = OfferedCloseButton();
        if (!button) continue;
        // The middle of the button, wherever its pivot sits.
        engine::Vector2 middle = button->transform()->worldRect().center();
        engine::Vector3 at{middle.x, middle.y, 0};
        // A pointer number of its own keeps this tap apart from a drag that may still hold kFinger
        // down when the ad appears.
        engine::EventSystem::Get().QueueDown(kFinger + 1, Screen(at));
        co_await engine::NextFrame();
        // Uses the point worked out before the press, so the button itself is not touched after
        // the frame wait.
        engine::EventSystem::Get().QueueUp(kFinger + 1, Screen(at));
        for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
        ++_adsClosed;
    }
}

engine::Routine Autoplay::Run() {
    for (;;) {
        co_await engine::WaitUntil([] { return InScene("Menu") || InScene("Game"); });
        if (InScene("Menu")) {
            co_await PickPack();
            // The scene name alone is not enough, since PlayLevel needs the level's controller.
            co_await engine::WaitUntil([] { return InScene("Game") && GameController::current; });
        }
        // Taken before playing, so the wait at the end is for this level to go. Taken afterwards,
        // it could already hold the next level, which would then be skipped.
        engine::Handle<GameController> level = GameController::current;
        co_await PlayLevel();
        ++_levels;
        // The level reloads itself after its delay; wait for the next one (or the menu).
        co_await engine::WaitUntil([level] { return !level; });
    }
}

engine::Routine Autoplay::Tap(engine::Vector3 world) {
    // A person waits for a shown ad to go before touching the game again.
    co_await engine::WaitUntil([] { return !Covered(); });
    engine::EventSystem::Get().QueueDown(kFinger, Screen(world));
    // Press and release fall in separate frames; the wait after the release lets it be handled
    // before the caller goes on.
    co_await engine::NextFrame();
    engine::EventSystem::Get().QueueUp(kFinger, Screen(world));
    co_await engine::NextFrame();
}

engine::Routine Autoplay::Drag(engine::Vector3 from, engine::Vector3 to, int steps) {
    co_await engine::WaitUntil([] { return !Covered(); });
    auto& events = engine::EventSystem::Get();
    events.QueueDown(kFinger, Screen(from));
    co_await engine::NextFrame();
    for (int s = 1; s <= steps; ++s) {
        // With 20 steps t runs 0.05, 0.10 up to 1, so the last move lands on the target and the
        // release adds no jump. The whole drag takes 22 frames.
        float t = static_cast<float>(s) / static_cast<float>(steps);
        events.QueueMove(kFinger, Screen(from + (to - from) * t));
        co_await engine::NextFrame();
    }
    events.QueueUp(kFinger, Screen(to));
    co_await engine::NextFrame();
}

engine::Routine Autoplay::PickPack() {
    co_await engine::WaitUntil([] { return static_cast<bool>(MainMenuController::current); });
    co_await engine::WaitForSeconds(0.8f);
    // Each round reads the positions afresh, because a tap on an arrow moves the buttons.
    for (int attempt = 0; attempt < 20; ++attempt) {
        engine::GameObject* scrollObject = engine::GameObject::FindWithTag("PackCarousel");
        MenuScrollController* carousel = scrollObject ? scrollObject->GetComponent<MenuScrollController>() : nullptr;
        MenuButtonController* target = PackButton();
        if (!carousel || !target) co_return;  // the give-up rule in Update says so
        engine::Rect view = scrollObject->transform()->worldRect();
        engine::Vector3 at = target->transform()->position();
        // The position must lie inside the carousel and near its middle: in a view from x 0 to
        // 1000, between 200 and 800.
        if (view.Contains(at.xy()) && std::abs(at.x - view.center().x) < view.width * 0.3f) {
            co_await Tap(at);
            co_return;
        }
        // Step the carousel towards the button with the arrow on its side.
        engine::GameObject* arrow = at.x > view.center().x ? carousel->RightArrowButton.Get() : carousel->LeftArrowButton.Get();
        if (arrow && arrow->activeInHierarchy()) co_await Tap(arrow->transform()->position());
        // Gives the carousel time to move before the next reading, and spaces the rounds when no
        // arrow could be tapped.
        co_await engine::WaitForSeconds(0.6f);
    }
}

engine::Routine Autoplay::PlayLevel() {
    co_await engine::WaitForSeconds(0.8f);
    // A handle, because the level can be destroyed during the waits below; it is tested again
    // after them.
    engine::Handle<GameController> game = GameController::current;
    if (!game) co_return;
    std::vector<engine::Handle<ItemController>> items;
    // An object without an ItemController leaves an empty handle in the list, so later uses test
    // each item.
    for (auto& o : game->itemsObjects)
        if (o) items.push_back(o->GetComponent<ItemController>());

    // First a wrong drop: the first item onto the second item's stencil.
    if (items.size() >= 2 && items[0] && items[1] && items[1]->stencilTransform) {
        co_await Drag(items[0]->transform()->position(), items[1]->stencilTransform->position(), 20);
        co_await engine::WaitForSeconds(0.8f);
    }
    for (auto& item : items) {
        if (!game) co_return;
        // Tested just before the drag, as earlier drags and waits may have changed or removed the
        // item.
        if (!item || item->InFunMode() || !item->stencilTransform) continue;
        co_await Drag(item->transform()->position(), item->stencilTransform->position(), 24);
        co_await engine::WaitForSeconds(0.5f);
    }
    // A placed item plays when tapped.
    if (game && !items.empty() && items.back()) {
        co_await engine::WaitForSeconds(1.0f);
        if (items.back()) co_await Tap(items.back()->transform()->position());
    }
    // Pop the balloons that have come into view.
    for (int i = 0; i < 240 && game && !(game->nextButton && game->nextButton->activeInHierarchy()); ++i) {
        if (BalloonGenerator* generator = BalloonGenerator::current.Get()) {
            engine::Transform* t = generator->transform();
            for (int c = 0; c < t->childCount(); ++c) {
                auto* balloon = t->GetChild(c)->gameObject()->GetComponent<BalloonController>();
                if (!balloon || balloon->popped()) continue;
                engine::Vector3 p = balloon->transform()->position();
                if (p.y > -250 && p.y < 400) {
                    co_await Tap(p);
                    // One balloon per round: Tap waits some frames, in which the child list may
                    // change, so the index cannot be trusted afterwards.
                    break;
                }
            }
        }
        // At most 240 rounds of 0.1 s, about 24 s plus the frames of the taps; a visible next
        // button ends them sooner.
        co_await engine::WaitForSeconds(0.1f);
    }
    // An emptied handle ends the wait too, so a level that unloads does not hold up Run.
    co_await engine::WaitUntil([game] { return !game || (game->nextButton && game->nextButton->activeInHierarchy()); });
}
