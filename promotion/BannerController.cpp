#include "promotion/BannerController.h"

#include <cmath>
#include <cstdlib>

#include "ads/AdsController.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/gui/GUI.h"
#include "promotion/MoreGamesController.h"
#include "promotion/OutsideLink.h"
#include "sdk/AdNetwork.h"

namespace {
bool RussianGroup(engine::SystemLanguage l) {
    return l == engine::SystemLanguage::Belarusian || l == engine::SystemLanguage::Russian ||
           l == engine::SystemLanguage::Ukrainian;
}
}  // namespace

int BannerController::DensityScale() {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int>(std::nearbyint(engine::Screen::dpi() / 160.0));
}

int BannerController::bannerSizeToPixels(int size) { return size * DensityScale(); }

int BannerController::pixelsToBannerSize(int size) {
    const int scale = DensityScale();
    return scale == 0 ? 0 : size / scale;
}

engine::Rect BannerController::GetScreenCoordinates(const engine::Transform* uiElement) {
    if (!uiElement) return {};
    auto corners = uiElement->GetWorldCorners();
    const engine::Vector3 bottomLeft = corners[0], topRight = corners[2];
    const engine::Camera& camera = engine::Camera::main();
    const engine::Vector3 a = camera.WorldToScreenPoint({bottomLeft.x, bottomLeft.y, 0});
    const engine::Vector3 b = camera.WorldToScreenPoint({topRight.x, topRight.y, 0});
    // Screen y grows downwards, so the bottom edge has the larger y; the strip always stands
    // against the top edge of the screen.
    return {a.x, 0, b.x - a.x, a.y - b.y};
}

BannerController::AdBanner BannerController::GetSize() const {
    const engine::Rect s = GetScreenCoordinates(_sizePlaceBanner.Get());
    const int scale = DensityScale();
    if (scale == 0) return AdBanner(0, 0, {0, 0});
    const int x = static_cast<int>(s.x) / scale;
    const int y = static_cast<int>(s.y) / scale;
    const int w = static_cast<int>(s.width) / scale;
    const int h = std::abs(static_cast<int>(s.height) / scale);
    return AdBanner(x, y, {w, h});
}

void BannerController::RefreshRect() {
    if (!texture) return;
    _measured = GetScreenCoordinates(_sizePlaceBanner.Get());
    rect = GetScreenCoordinates(_sizePlaceBanner.Get());
    const float w = rect.width;
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    if (tw <= 0 || th <= 0) return;
    if (dependOnWidth) {
        rect.height = w / (tw / th);
    } else {
        const float h = rect.height;
        rect.width = h / (th / tw);
        rect.x = rect.x + (w - rect.width) * 0.5f;
    }
}

std::shared_ptr<engine::Sprite> BannerController::getSprite() const {
    return RussianGroup(engine::Device::systemLanguage()) ? defaultSpriet : defaultEngSprite;
}

void BannerController::Ini(std::shared_ptr<engine::Texture> sprite, const std::string& link) {
    std::shared_ptr<engine::Texture> picture;
    if (!sprite || link.empty()) {
        // A picture without its link is replaced too: picture and link always belong together.
        url = defaultUrlAndoid;
        auto fallback = getSprite();
        picture = fallback ? fallback->texture : nullptr;
    } else {
        url = link;
        picture = std::move(sprite);
    }
    texture = std::move(picture);
    if (texture) {
        RefreshRect();
        showBanner = true;
    }
}

void BannerController::OnLoadBanner(const std::shared_ptr<engine::Texture>&) {
    engine::Log::Info("OnLoadBanner");
    url = MoreGames::MoreGamesController::ourBanerUrl();
    texture = MoreGames::MoreGamesController::ourBanner();
    RefreshRect();
}

void BannerController::Awake() {
    instance = this;
    _sizePlaceBanner = transform();
    engine::Handle<BannerController> self = this;
    _subscription = MoreGames::MoreGamesController::OnLoadBanner.Add([self](const std::shared_ptr<engine::Texture>& t) {
        if (self) self->OnLoadBanner(t);
    });
}

void BannerController::Start() { Ads::AdsController::ShowBanner(); }

bool BannerController::NeedsFrames() const {
    return texture && GetScreenCoordinates(_sizePlaceBanner.Get()) != _measured;
}

// A turn of the screen (or a new window size) moves the slot: the strip follows within a frame,
// so it is not drawn, nor tapped, where the slot no longer is.
void BannerController::LateUpdate() {
    if (NeedsFrames()) RefreshRect();
}

engine::Rect BannerController::AdMarkRect() const {
    // A third of the strip's height, never under 12 density-independent pixels, as wide as the
    // word needs (counted in characters, not bytes).
    const float least = 12.0f * engine::Screen::dpi() / 160.0f;
    const float h = std::min(rect.height, std::max(rect.height * 0.34f, least));
    int chars = 0;
    for (unsigned char c : adMark) chars += (c & 0xC0) != 0x80;
    const float w = std::min(rect.width, h * (0.62f * static_cast<float>(chars) + 0.8f));
    return {rect.x, rect.y + rect.height - h, w, h};
}

void BannerController::OnGUI() {
    // A full-screen ad covers the whole screen, this strip too (it is drawn over the GUI): the
    // strip is neither drawn nor offers its tap under it.
    if (!texture || !showBanner || sdk::AdNetwork::fullScreenShown()) return;
    engine::GUI::DrawTexture(rect, texture);
    if (!adMark.empty()) {
        const engine::Rect mark = AdMarkRect();
        if (adMarkBadge && adMarkBadge->texture) engine::GUI::DrawTexture(mark, adMarkBadge->texture);
        engine::GUIStyle style;
        style.alignment = engine::TextAnchor::MiddleCenter;
        style.fontSize = std::max(8, static_cast<int>(mark.height * 0.62f));
        style.textColor = {0.3f, 0.22f, 0.1f, 1};
        engine::GUI::Label(mark, adMark, style);
    }
    if (engine::GUI::Button(rect)) MoreGames::OpenOutsideLink(url);
}

void BannerController::OnDestroy() {
    instance = nullptr;
    MoreGames::MoreGamesController::OnLoadBanner.Remove(_subscription);
}
