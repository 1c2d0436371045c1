#include "sdk/AdNetwork.h"

#include <algorithm>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/device/History.h"
#include "engine/io/DataFolder.h"
#include "engine/io/LocalFile.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/ScreenFit.h"
#include "sdk/AdNetworkInternal.h"
#include "sdk/TestCreative.h"
#include "sdk/VideoAds.h"
#include "engine/core/Engine.h"
#include "engine/time/Routine.h"

namespace sdk {

namespace {

struct Posted {
    // A point on the realtimeSinceStartup clock, not a remaining delay.
    double due;
    int64_t frame;  // the frame it was posted in: it runs in a later one
    // Breaks ties between equal due times. std::sort is not stable, so without it such entries
    // could run out of posting order.
    uint64_t order;
    std::function<void()> fn;
};

struct State {
    AdNetworkSettings settings;
    // Tells a given set of settings from the defaults, even when the values are the same.
    bool configured = false;
    std::vector<AdNetwork::Event> recorded;
    std::vector<Posted> posted;
    uint64_t nextOrder = 0;
    // Tested before each use, since the object can go away. Overlay() builds a new one when it is
    // gone or about to be destroyed.
    engine::Handle<engine::GameObject> overlay;
};

// The static is built on the first call, so callers do not depend on the order in which globals of
// different files are set up.
State& S() {
    static State s;
    return s;
}

// Delivers what is due, in posting order. What a delivery posts waits for a later frame.
class AdNetworkHost : public engine::Component {
public:
    // Only while something is due: until then a routine waits for the earliest one, so a still
    // screen with a slow ad load in flight can sleep.
    bool NeedsFrames() const override {
        // The tolerance is the one DeliverDue uses, so both agree on what is due. The posting
        // frame is left out here: an entry posted with no delay counts at once, which keeps frames
        // coming until the next one may deliver it.
        const double now = engine::Time::realtimeSinceStartup();
        for (const Posted& p : S().posted)
            if (p.due <= now + 1e-9) return true;
        return false;
    }
    // Sleeps until the due time, then asks for the frame in which Update delivers. The time left
    // is measured again after each wait, because the double is cut to a float and a wait may end a
    // little early. If the time has already passed, the frame is requested straight away.
    engine::Routine WakeWhenDue(double due) {
        for (double left; (left = due - engine::Time::realtimeSinceStartup()) > 0;)
            co_await engine::WaitForSecondsRealtime(static_cast<float>(left));
        engine::Engine::Get().RequestFrame();
    }

protected:
    void Update() override { internal::DeliverDue(); }
};

// A key the file may not hold (a misspelt "fil" would otherwise leave the setting at its default
// without a word): false, naming it and the keys there are.
bool OnlyKnownKeys(const nlohmann::json& object, std::initializer_list<const char*> known, const std::string& where,
                   std::string& error) {
    for (auto& [key, value] : object.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (ok) continue;
        std::string list;
        for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        // A key "fil" inside "video" gives: unknown key "fil" in "video" (the keys are fill,
        // latency, error). The first unknown key ends the check.
        error = "unknown key \"" + key + "\"" + where + " (the keys are " + list + ")";
        return false;
    }
    return true;
}

// Reads one ad kind. A missing section is no error and leaves out as it was. Otherwise the values
// gather in a fresh AdKindSettings, so a member not given takes its default, and out changes only
// when every member has passed.
bool ReadKind(const nlohmann::json& j, const char* name, AdKindSettings& out, std::string& error) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_object()) {
        error = std::string("\"") + name + "\" is not an object";
        return false;
    }
    if (!OnlyKnownKeys(*it, {"fill", "latency", "error"}, std::string(" in \"") + name + "\"", error)) return false;
    AdKindSettings kind;
    if (auto f = it->find("fill"); f != it->end()) {
        // The comma expression stores the message and then yields false as the return value.
        if (!f->is_boolean()) return error = std::string(name) + ".fill is not true or false", false;
        kind.fill = f->get<bool>();
    }
    if (auto l = it->find("latency"); l != it->end()) {
        // The type is tested first because get<double> throws on a value such as a string. Both
        // ends of the range are allowed, so 0 and 3600 pass.
        if (!l->is_number() || l->get<double>() < 0 || l->get<double>() > 3600)
            return error = std::string(name) + ".latency is not a number of seconds from 0 to 3600", false;
        kind.latency = l->get<double>();
    }
    if (auto e = it->find("error"); e != it->end()) {
        if (!e->is_string()) return error = std::string(name) + ".error is not a text", false;
        kind.error = e->get<std::string>();
    }
    out = kind;
    return true;
}

engine::Text* AddLabel(engine::GameObject* parent, const std::string& name, const std::string& text, int size,
                       engine::Vector2 at, engine::Vector2 box, engine::Color color) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->transform()->localPosition = {at.x, at.y, 0};
    o->transform()->SetSize(box);
    auto* label = o->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    return label;
}

engine::Image* AddBox(engine::GameObject* parent, const std::string& name, engine::Vector2 at, engine::Vector2 box,
                      engine::Color color) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->transform()->localPosition = {at.x, at.y, 0};
    o->transform()->SetSize(box);
    auto* image = o->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

}  // namespace

// Offers the close button once closeAt is reached and, while finishAt is above zero, moves the
// progress bar and calls onFinish at the end. The bar is updated before the finish test, so it
// reaches full width in the same update that ends the video.
void TestCreative::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    if (closeButton && !closeButton->activeSelf() && now >= closeAt) closeButton->SetActive(true);
    if (finishAt > 0) {
        // A finish time later than the start keeps the division below from dividing by zero.
        if (progress && finishAt > shownAt) {
            float done = static_cast<float>(std::clamp((now - shownAt) / (finishAt - shownAt), 0.0, 1.0));
            progress->transform()->SetSize({900 * done, 24});
            // The centre moves by half of what the width grows, so the left edge stays put. Shown
            // at 10 and finishing at 18, at time 14 done is 0.5: width 450, centre -225, left edge
            // still -450.
            progress->transform()->localPosition = {-450 + 450 * done, 0, 0};
        }
        if (now >= finishAt) {
            // Cleared before the call, so the finish runs once. The callback is moved to a local
            // first, so it does not depend on the member while it runs.
            finishAt = 0;
            if (auto finish = std::move(onFinish)) finish();
        }
    }
}

namespace internal {

// Takes the due entries out of the queue before running them. A callback may call Post, which adds
// to the same vector and would upset a loop still walking it.
void DeliverDue() {
    auto& s = S();
    const double now = engine::Time::realtimeSinceStartup();
    const int64_t frame = engine::Time::frameCount();
    std::vector<Posted> due;
    for (auto it = s.posted.begin(); it != s.posted.end();) {
        // An entry posted in this frame stays queued even with no delay, so no callback runs in
        // the frame of the call that caused it.
        if (it->frame < frame && it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = s.posted.erase(it);
        } else {
            ++it;
        }
    }
    // When one frame delivers several, the earlier due time goes first: a 2 second post made at 0
    // is due at 2, a 1 second post made at 0.5 is due at 1.5 and runs before it.
    std::sort(due.begin(), due.end(), [](const Posted& a, const Posted& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& p : due)
        if (p.fn) p.fn();
}

namespace {
// Where a part of a creative stands on a screen taller than wide (the phone's upright card).
void Upright(engine::GameObject* o, engine::Vector2 at, engine::Vector2 size = {}) {
    auto* anchor = o->AddComponent<engine::ScreenAnchor>();
    anchor->KeepCanvasPlace({0, 0});
    // The landscape size is copied from the object as it stands, so its size must be set before
    // this call. Callers that pass no size, as for the buttons, skip this.
    if (size.x > 0) anchor->landscape.size = o->transform()->size();
    anchor->portrait = engine::Placement{at, size, {0, 0}};
    anchor->Fit();
}
}  // namespace

// Builds the creative and returns its root. A press on the button only calls onClose; nothing here
// destroys the root, so taking the creative down is left to the code that uses it.
engine::GameObject* ShowFullScreen(FullScreenSpec spec) {
    engine::GameObject* root = engine::GameObject::Create(spec.video ? "TestVideoAd" : "TestInterstitialAd", AdNetwork::Overlay());
    root->transform()->SetSize({1920, 1080});
    // The backdrop takes every press, so nothing of the game under it can be touched.
    AddBox(root, "Backdrop", {0, 0}, {4000, 4000}, spec.video ? engine::Color{0.02f, 0.02f, 0.04f, 1} : engine::Color{0.05f, 0.06f, 0.12f, 0.94f});
    // Each part has two places: the one given to AddBox or AddLabel for a wide screen and the one
    // given to Upright for a tall one. The card goes from 1240 by 820 to 1000 by 1200.
    Upright(AddBox(root, "Card", {0, 0}, {1240, 820}, spec.video ? engine::Color{0.12f, 0.12f, 0.16f, 1} : engine::Color{1, 1, 1, 1})
                ->gameObject(),
            {0, 0}, {1000, 1200});
    const engine::Color ink = spec.video ? engine::Color::White() : engine::Color{0.15f, 0.15f, 0.25f, 1};
    Upright(AddLabel(root, "Title", spec.title, 110, {0, 140}, {1100, 200}, ink)->gameObject(), {0, 260}, {900, 200});
    Upright(AddLabel(root, "Subtitle", spec.subtitle, 44, {0, -40}, {1100, 120}, ink)->gameObject(), {0, 40}, {900, 160});
    Upright(AddLabel(root, "Mark", "TEST AD - no real advertiser", 36, {0, -200}, {1100, 80}, {0.85f, 0.25f, 0.2f, 1})->gameObject(),
            {0, -140}, {900, 80});

    auto* creative = root->AddComponent<TestCreative>();
    const double now = engine::Time::realtimeSinceStartup();
    creative->shownAt = now;
    creative->closeAt = now + AdNetwork::kCloseDelay;
    engine::GameObject* button;
    if (spec.video) {
        engine::Image* track = AddBox(root, "Track", {0, -330}, {900, 24}, {0.3f, 0.3f, 0.35f, 1});
        Upright(track->gameObject(), {0, -300});
        // A child of the track, so -450 is the left end of the 900 wide track. It starts with no
        // width and TestCreative::Update makes it grow.
        creative->progress = AddBox(track->gameObject(), "Progress", {-450, 0}, {0, 24}, {0.95f, 0.75f, 0.2f, 1})->gameObject();
        // With the present constants, a video shown at 10 offers its skip button at 13 and
        // finishes at 18.
        creative->finishAt = now + AdNetwork::kVideoLength;
        creative->onFinish = std::move(spec.onFinish);
        engine::Image* skip = AddBox(root, "SkipButton", {470, -420}, {300, 140}, {1, 1, 1, 1});
        Upright(skip->gameObject(), {300, -480});
        skip->sprite = engine::Resources::LoadSprite("Textures/UI/button_wide");
        AddLabel(skip->gameObject(), "Label", "skip", 48, {0, 0}, {260, 90}, engine::Color::White());
        button = skip->gameObject();
    } else {
        engine::Image* close = AddBox(root, "CloseButton", {550, 340}, {140, 140}, {1, 1, 1, 1});
        Upright(close->gameObject(), {420, 520});
        close->sprite = engine::Resources::LoadSprite("Textures/UI/button_close");
        button = close->gameObject();
    }
    auto* clickable = button->AddComponent<engine::Button>();
    // The creative is held through a Handle, not a plain pointer, so the press can test whether it
    // still exists.
    clickable->onClick.AddListener([onClose = std::move(spec.onClose), creative = engine::Handle<TestCreative>(creative)] {
        // One close per creative, however often the button is pressed before it goes.
        if (!creative || creative->gameObject()->pendingDestroy()) return;
        if (onClose) onClose();
    });
    button->SetActive(false);
    // TestCreative::Update switches on the button stored here; without this line it would stay
    // hidden.
    creative->closeButton = button;
    return root;
}

}  // namespace internal

bool AdNetwork::ConfigureFromText(std::string_view json, std::string& error) {
    AdNetworkSettings settings;
    if (!ParseSettings(json, settings, error)) return false;
    SetSettings(settings);
    return true;
}

// Settings are put back to defaults before any key is read, so a key left out never keeps an
// earlier value, and {} is valid. After a failure the object may be partly filled, which is why
// Configure and ConfigureFromText parse into a local one.
bool AdNetwork::ParseSettings(std::string_view json, AdNetworkSettings& settings, std::string& error) {
    // With exceptions turned off by the last argument, bad text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    settings = AdNetworkSettings{};
    if (!OnlyKnownKeys(j, {"online", "interstitial", "banner", "video"}, "", error)) return false;
    if (auto o = j.find("online"); o != j.end()) {
        if (!o->is_boolean()) {
            error = "\"online\" is not true or false";
            return false;
        }
        settings.online = o->get<bool>();
    }
    // Stops at the first section that fails, so error describes that one.
    if (!ReadKind(j, "interstitial", settings.interstitial, error) || !ReadKind(j, "banner", settings.banner, error) ||
        !ReadKind(j, "video", settings.video, error))
        return false;
    return true;
}

bool AdNetwork::Configure(const std::filesystem::path& file, std::string& error) {
    AdNetworkSettings settings;
    if (!ReadSettings(file, settings, error)) return false;
    SetSettings(settings);
    return true;
}

bool AdNetwork::ReadSettings(const std::filesystem::path& file, AdNetworkSettings& settings, std::string& error) {
    // A pipe, a device or a huge file is refused before it is read (a pipe would be waited on).
    auto text = engine::LocalFile::Read(file, engine::LocalFile::kMaxSettingsBytes, error);
    if (!text) return false;
    if (!ParseSettings(*text, settings, error)) {
        // Only parse errors get the path put in front; a failed read returns the message Read
        // gave.
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

void AdNetwork::SetSettings(const AdNetworkSettings& settings) {
    S().settings = settings;
    S().configured = true;
    engine::Device::SetReachabilityOverride(settings.online);
}

const AdNetworkSettings& AdNetwork::settings() { return S().settings; }
bool AdNetwork::configured() { return S().configured; }

// Writes the event to the file and then keeps it in memory. The ordered JSON type keeps the
// members in the order they are set here, and an empty kind or unit is left out of the line.
void AdNetwork::Record(std::string_view sdk, std::string_view kind, std::string_view unit, std::string_view event) {
    Event e{std::string(sdk), std::string(kind), std::string(unit), std::string(event), engine::Time::realtimeSinceStartup()};
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["sdk"] = e.sdk;
    if (!e.kind.empty()) line["kind"] = e.kind;
    if (!e.unit.empty()) line["unit"] = e.unit;
    line["event"] = e.event;
    // The file gets milliseconds, so 12.34567 is written as 12.346, while the event in memory
    // keeps the full value.
    line["t"] = std::round(e.t * 1000) / 1000;
    engine::DataFolder::Append(kFileName, line.dump());
    // Comes last because the event is moved away here.
    engine::AppendToHistory(S().recorded, std::move(e));
}

const std::vector<AdNetwork::Event>& AdNetwork::recorded() { return S().recorded; }

// Looks only at the events still held in memory, so after a long run the number can be lower than
// the lines in the file.
int AdNetwork::Count(std::string_view sdk, std::string_view kind, std::string_view event) {
    int n = 0;
    for (auto& e : S().recorded)
        if ((sdk.empty() || e.sdk == sdk) && (kind.empty() || e.kind == kind) && (event.empty() || e.event == event)) ++n;
    return n;
}

void AdNetwork::Post(double delaySeconds, std::function<void()> fn) {
    engine::GameObject* overlay = Overlay();  // its host delivers
    auto& s = S();
    // A negative delay counts as none; the callback still waits for a later frame.
    const double due = engine::Time::realtimeSinceStartup() + std::max(0.0, delaySeconds);
    s.posted.push_back({due, engine::Time::frameCount(), s.nextOrder++, std::move(fn)});
    // Each post starts its own wake-up routine, so a short delay posted after a long one is not
    // held back by it.
    if (auto* host = overlay->GetComponent<AdNetworkHost>()) (void)host->StartRoutine(host->WakeWhenDue(due));
}

// Covers what is still queued. Entries DeliverDue has already taken out to run no longer count,
// even while their callbacks are running.
bool AdNetwork::pending() { return !S().posted.empty(); }

// An overlay about to be destroyed is not reused, as whatever was added to it would go with it.
// The queue lives in State and not in the host, so a new host takes over entries still waiting.
engine::GameObject* AdNetwork::Overlay() {
    auto& s = S();
    if (s.overlay && !s.overlay->pendingDestroy()) return s.overlay.Get();
    engine::GameObject* o = engine::GameObject::Create("AdNetwork");
    o->transform()->SetSize(engine::Camera::main().reference());
    o->AddComponent<AdNetworkHost>();
    // Keeps the overlay through scene loads, so shown creatives and the delivery of posted events
    // carry on.
    engine::GameObject::DontDestroyOnLoad(o);
    s.overlay = o;
    return o;
}

engine::GameObject* AdNetwork::VisibleCloseButton() {
    auto& s = S();
    if (!s.overlay) return nullptr;
    engine::Transform* t = s.overlay->transform();
    // Goes from the last child back, so of two creatives offering a button the later child wins.
    // One that does not offer it yet is passed over and the search goes on.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        auto* creative = t->GetChild(i)->gameObject()->GetComponent<TestCreative>();
        if (creative && !creative->gameObject()->pendingDestroy() && creative->closeOffered())
            return creative->closeButton.Get();
    }
    return nullptr;
}

// Does not create the overlay. A creative already marked for destruction no longer counts, so the
// answer turns false before the object is really gone.
bool AdNetwork::fullScreenShown() {
    auto& s = S();
    if (!s.overlay) return false;
    engine::Transform* t = s.overlay->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        auto* creative = t->GetChild(i)->gameObject()->GetComponent<TestCreative>();
        if (creative && !creative->gameObject()->pendingDestroy()) return true;
    }
    return false;
}

void AdNetwork::ResetForTests() {
    auto& s = S();
    // Must come before the State is replaced, since that drops the handle to the overlay.
    if (s.overlay) engine::GameObject::Destroy(s.overlay.Get());
    s = State{};
    internal::ResetMobileAds();
    Advertisement::ResetForTests();
}

}  // namespace sdk
