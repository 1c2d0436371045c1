#pragma once
// BannerController is the banner slot of a scene. For the ad scheduler's banner views it
// measures its own rectangle on screen and reports it in density-independent pixels (AdBanner);
// when no network banner is shown it draws the maker's own top banner, or a default picture,
// against the top edge of the screen with the immediate-mode GUI, an invisible button over it
// opening the banner's link. One strip per scene with an ad slot; it publishes itself in
// `instance` and its object carries the tag "banner".
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/io/Sprite.h"
#include "engine/io/Texture.h"

class BannerController : public engine::Component {
public:
    struct AdBanner {
        // The banner size as the ad views take it: width and height in density-independent pixels.
        struct Size {
            int width = 0;
            int height = 0;
            bool operator==(const Size&) const = default;
        };
        AdBanner(int x, int y, Size size) : _size(size), x(x), y(y) {}
        Size _size;
        int32_t x = 0;
        int32_t y = 0;
    };

    bool dependOnWidth = true;
    static inline engine::Handle<BannerController> instance;
    std::shared_ptr<engine::Sprite> defaultSpriet;     // Belarusian, Russian, Ukrainian
    std::shared_ptr<engine::Sprite> defaultEngSprite;  // every other language
    std::string defaultUrlAndoid;
    std::string defaultUrlIOS;  // not read on this platform
    std::shared_ptr<engine::Texture> texture;
    std::string url;
    bool showBanner = false;
    engine::Rect rect;
    // The mark that tells the strip from the game ("Ad" in the game's language), drawn on a
    // small badge in the picture's lower left corner; nothing when the text is empty.
    std::string adMark;
    std::shared_ptr<engine::Sprite> adMarkBadge;
    // Where the mark goes on the strip's rectangle (screen pixels).
    engine::Rect AdMarkRect() const;

    AdBanner GetSize() const;
    void Ini(std::shared_ptr<engine::Texture> sprite, const std::string& url);
    void show(bool val) { showBanner = val; }
    bool isShow() const { return showBanner; }
    static engine::Rect GetScreenCoordinates(const engine::Transform* uiElement);
    static engine::Rect GetScreenSize(const engine::Transform* rect) { return GetScreenCoordinates(rect); }
    engine::Transform* GetGlobalSizePlace() const { return _sizePlaceBanner.Get(); }
    static int bannerSizeToPixels(int size);
    static int pixelsToBannerSize(int size);
    std::shared_ptr<engine::Sprite> getSprite() const;
    void OnLoadBanner(const std::shared_ptr<engine::Texture>& texture);
    void RefreshRect();

    // Screen density / 160, halves to the even neighbour.
    static int DensityScale();

    // Only when the screen changed since the rectangle was measured (it is measured again).
    bool NeedsFrames() const override;

protected:
    void Awake() override;
    void Start() override;
    void OnGUI() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::Transform> _sizePlaceBanner;
    int _subscription = 0;
    engine::Rect _measured{-1, -1, -1, -1};  // the slot on the screen when the rectangle was made
};
