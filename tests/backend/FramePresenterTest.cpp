// FramePresenter on the headless software screen: the letterboxed canvas, pixels where the camera
// and the world corners say, drawing order, pictures, texts and their failures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/backend/headless/SoftwareTarget.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gui/GUI.h"
#include "engine/io/Resources.h"
#include "engine/io/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::test;

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kRed = 0xff0000;
constexpr uint32_t kBlue = 0x0000ff;

// The test world with a software screen drawing every frame.
struct Screen2D {
    TestWorld world;
    SoftwareTarget target;
    explicit Screen2D(int w = 640, int h = 360) {
        world.RegisterScene(0, "Drawn", [](Scene&) {});
        world.Load(0);
        EXPECT_TRUE(target.Open(w, h));
        target.presenter()->Install();
        target.presenter()->backgroundColor = Color::White();
    }
    uint32_t At(int x, int y) const { return target.PixelAt(x, y); }
    void Frame() { world.Step(); }
};

Image* Box(GameObject* parent, const char* name, Vector2 at, Vector2 size, Color color) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->localPosition = {at.x, at.y, 0};
    o->transform()->SetSize(size);
    auto* image = o->AddComponent<Image>();
    image->color = color;
    return image;
}

// The bounds of the pixels of one colour.
SDL_Rect Bounds(const SoftwareTarget& t, uint32_t colour) {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = 0; y < t.surface()->h; ++y)
        for (int x = 0; x < t.surface()->w; ++x)
            if (t.PixelAt(x, y) == colour) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

int Count(const SoftwareTarget& t, const SDL_Rect& area, const std::function<bool(uint32_t)>& test) {
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (test(t.PixelAt(x, y))) ++n;
    return n;
}

bool Reddish(uint32_t p) { return (p >> 16) > 0xc0 && ((p >> 8) & 0xff) < 0x60 && (p & 0xff) < 0x60; }
bool Dark(uint32_t p) { return (p >> 16) < 0x80 && ((p >> 8) & 0xff) < 0x80 && (p & 0xff) < 0x80; }

}  // namespace

TEST(FramePresenterTest, AfterAResizeTheCanvasFillsTheWindowWithItsProportionsKept) {
    Screen2D s;
    Box(nullptr, "Canvas", {0, 0}, {1920, 1080}, {1, 0, 0, 1});
    // A band reaching far beyond the canvas on every side, behind nothing: it shows wherever the
    // screen goes past the canvas.
    Image* beyond = Box(nullptr, "Beyond", {0, 0}, {8000, 8000}, {0, 0, 1, 1});
    beyond->transform()->SetAsFirstSibling();
    s.Frame();
    EXPECT_EQ(Bounds(s.target, kRed).w, 640);
    EXPECT_EQ(Bounds(s.target, kRed).h, 360);

    struct Case {
        int w, h;
        SDL_Rect canvas;
    };
    for (Case c : {Case{400, 400, {0, 88, 400, 225}}, Case{1000, 300, {233, 0, 534, 300}}, Case{1920, 1080, {0, 0, 1920, 1080}}}) {
        ASSERT_TRUE(s.target.Resize(c.w, c.h));
        EXPECT_EQ(engine::Screen::width(), c.w);
        s.Frame();
        SDL_Rect red = Bounds(s.target, kRed);
        EXPECT_EQ(red.x, c.canvas.x) << c.w << "x" << c.h;
        EXPECT_EQ(red.y, c.canvas.y) << c.w << "x" << c.h;
        EXPECT_EQ(red.w, c.canvas.w) << c.w << "x" << c.h;
        EXPECT_EQ(red.h, c.canvas.h) << c.w << "x" << c.h;
        // No bars: beyond the canvas the scene is drawn as well.
        if (c.canvas.y > 0) {
            EXPECT_EQ(s.At(c.w / 2, c.canvas.y - 1), kBlue);
            EXPECT_EQ(s.At(c.w / 2, 0), kBlue);
        }
        if (c.canvas.x > 0) {
            EXPECT_EQ(s.At(c.canvas.x - 1, c.h / 2), kBlue);
            EXPECT_EQ(s.At(0, c.h / 2), kBlue);
        }
    }
}

TEST(FramePresenterTest, PixelsLieWhereTheCameraPutsTheWorldCorners) {
    Screen2D s(800, 450);
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->localPosition = {-300, 100, 0};
    parent->transform()->localScale = {2, 2, 1};
    Image* box = Box(parent, "Box", {50, -40}, {120, 60}, {1, 0, 0, 1});
    s.Frame();
    Rect world = box->transform()->worldRect();
    Vector3 tl = Camera::main().WorldToScreenPoint({world.xMin(), world.yMax(), 0});
    Vector3 br = Camera::main().WorldToScreenPoint({world.xMax(), world.yMin(), 0});
    SDL_Rect red = Bounds(s.target, kRed);
    EXPECT_EQ(red.x, std::lround(tl.x));
    EXPECT_EQ(red.y, std::lround(tl.y));
    EXPECT_EQ(red.x + red.w, std::lround(br.x));
    EXPECT_EQ(red.y + red.h, std::lround(br.y));
    // And back: the middle of the drawn pixels is the object's world position.
    Vector3 middle = Camera::main().ScreenToWorldPoint({red.x + red.w * 0.5f, red.y + red.h * 0.5f, 0});
    EXPECT_NEAR(middle.x, box->transform()->position().x, 1.5f);
    EXPECT_NEAR(middle.y, box->transform()->position().y, 1.5f);

    // Turned by 30 degrees: the pixels near each world corner, a little inside, are drawn; a
    // little outside the middle of each side, they are not.
    box->transform()->localRotation = 30;
    s.Frame();
    auto corners = box->transform()->GetWorldCorners();
    Vector3 centre = box->transform()->position();
    for (int i = 0; i < 4; ++i) {
        Vector3 inside = corners[i] + (centre - corners[i]) * 0.1f;
        Vector3 p = Camera::main().WorldToScreenPoint(inside);
        EXPECT_EQ(s.At(static_cast<int>(p.x), static_cast<int>(p.y)), kRed) << "corner " << i;
        Vector3 edge = (corners[i] + corners[(i + 1) % 4]) * 0.5f;
        Vector3 outside = edge + (edge - centre) * 0.15f;
        Vector3 q = Camera::main().WorldToScreenPoint(outside);
        EXPECT_EQ(s.At(static_cast<int>(q.x), static_cast<int>(q.y)), kWhite) << "side " << i;
    }
}

TEST(FramePresenterTest, DrawsInHierarchyOrderWithKeptObjectsOnTop) {
    Screen2D s(192, 108);  // one pixel is ten units
    Box(nullptr, "Below", {0, 0}, {400, 400}, {1, 0, 0, 1});
    Box(nullptr, "Above", {100, 0}, {400, 400}, {0, 0, 1, 1});
    Image* hidden = Box(nullptr, "Hidden", {0, 0}, {100, 100}, {0, 1, 0, 1});
    hidden->gameObject()->SetActive(false);
    Image* off = Box(nullptr, "Disabled", {0, 0}, {100, 100}, {0, 1, 0, 1});
    off->SetEnabled(false);
    Image* faded = Box(nullptr, "Transparent", {0, 0}, {100, 100}, {0, 1, 0, 0});
    (void)faded;
    GameObject* kept = Box(nullptr, "Kept", {-300, 0}, {200, 200}, {0, 0, 0, 1})->gameObject();
    GameObject::DontDestroyOnLoad(kept);
    Box(nullptr, "AfterKept", {-300, 0}, {400, 400}, {1, 0, 0, 1});  // shown scene: below the kept object
    s.Frame();
    EXPECT_EQ(s.At(96 - 15, 54), kRed);   // only Below
    EXPECT_EQ(s.At(96 + 5, 54), kBlue);   // Above covers Below; the green ones are not drawn
    EXPECT_EQ(s.At(96 - 30, 54), kBlack); // the kept object over the shown scene
}

TEST(FramePresenterTest, TintAndGroupAlphaBlend) {
    Screen2D s(192, 108);
    GameObject* group = GameObject::Create("Group");
    auto* fade = group->AddComponent<CanvasGroup>();
    fade->alpha = 0.5f;
    Image* box = Box(group, "Box", {0, 0}, {400, 400}, {0, 0, 0, 1});
    s.Frame();
    EXPECT_NEAR(static_cast<int>(s.At(96, 54) >> 16), 128, 2);  // black at half over white
    fade->alpha = 1;
    box->color = {0, 0, 1, 0.5f};
    s.Frame();
    EXPECT_NEAR(static_cast<int>(s.At(96, 54) >> 16), 128, 2);
    EXPECT_EQ(s.At(96, 54) & 0xff, 0xffu);
    box->color.a = 1;
    s.Frame();
    EXPECT_EQ(s.At(96, 54), kBlue);
}

TEST(FramePresenterTest, SvgPicturesAreDrawnAgainAtTheirDrawnSize) {
    Screen2D s(960, 540);  // half the canvas: one pixel is two units
    Image* apple = Box(nullptr, "Apple", {0, 0}, {200, 210}, Color::White());
    apple->sprite = Resources::LoadSprite("Textures/Items/ItemsFruits/apple");
    ASSERT_TRUE(apple->sprite && apple->sprite->texture->isSvg);
    s.Frame();
    EXPECT_EQ(s.target.presenter()->stats().rasterised, 1);
    EXPECT_EQ(Count(s.target, {0, 0, 960, 540}, [](uint32_t p) { return p != kWhite; }) > 0, true);
    s.Frame();
    EXPECT_EQ(s.target.presenter()->stats().rasterised, 0);  // the same size comes from the cache
    // Growing every frame: a step size now and then, not a raster per frame.
    int rasters = 0;
    for (int i = 1; i <= 30; ++i) {
        apple->transform()->localScale = {1 + i * 0.1f, 1 + i * 0.1f, 1};
        s.Frame();
        rasters += s.target.presenter()->stats().rasterised;
    }
    EXPECT_GE(rasters, 2);
    EXPECT_LE(rasters, 10);
    // At rest again: within a while it is drawn from a raster of exactly its size, and until
    // then the frames that bring it are asked for (a still window would keep the step size).
    EXPECT_TRUE(Engine::Get().NeedsFrameNow());
    rasters = 0;
    for (int i = 0; i < 40; ++i) {
        s.Frame();
        rasters += s.target.presenter()->stats().rasterised;
    }
    EXPECT_EQ(rasters, 1);
    EXPECT_FALSE(Engine::Get().NeedsFrameNow()) << Engine::Get().FrameReason();
    s.Frame();
    EXPECT_EQ(s.target.presenter()->stats().rasterised, 0);

    struct Case {
        float pixels;
        int bucket;
    };
    for (Case c : {Case{1, 8}, Case{8, 8}, Case{9, 10}, Case{16, 16}, Case{100, 108}, Case{1000, 1024}, Case{1025, 1218}}) {
        EXPECT_EQ(FramePresenter::SvgBucket(c.pixels), c.bucket) << c.pixels;
        EXPECT_GE(FramePresenter::SvgBucket(c.pixels), c.pixels);
    }
}

TEST(FramePresenterTest, BadPictureBytesGiveOneErrorAndNothingDrawn) {
    Screen2D s(192, 108);
    auto bad = Texture::FromBytes("Broken", std::string("\x89PNG\r\n\x1a\n") + "not really a picture");
    EXPECT_FALSE(bad);
    EXPECT_EQ(s.world.Count(LogType::Error), 1);
    Image* image = Box(nullptr, "Broken", {0, 0}, {400, 400}, Color::White());
    image->sprite = std::make_shared<Sprite>(Sprite{nullptr, "Broken"});
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.At(96, 54), kWhite);
    EXPECT_EQ(s.world.Count(LogType::Error), 1);
}

TEST(FramePresenterTest, TextIsDrawnInItsRectangleWithItsColours) {
    Screen2D s(960, 540);
    GameObject* o = GameObject::Create("Label");
    o->transform()->SetSize({800, 200});
    auto* text = o->AddComponent<Text>();
    text->text = "Shadow <color=#ff0000ff>Привет</color>";
    text->fontSize = 80;
    text->color = Color::Black();
    s.Frame();
    // Inside the rectangle (400 x 100 pixels in the middle): dark and red glyphs; outside: nothing.
    const SDL_Rect rect{280, 220, 400, 100};
    EXPECT_GT(Count(s.target, rect, Dark), 200);
    EXPECT_GT(Count(s.target, rect, Reddish), 200);
    EXPECT_EQ(Count(s.target, {0, 0, 960, 200}, [](uint32_t p) { return p != kWhite; }), 0);
    EXPECT_EQ(s.target.presenter()->stats().textRenders, 1);
    s.Frame();
    EXPECT_EQ(s.target.presenter()->stats().textRenders, 0);  // unchanged: from the cache
    text->color = {0, 0, 1, 1};
    s.Frame();
    EXPECT_EQ(s.target.presenter()->stats().textRenders, 1);
    EXPECT_EQ(Count(s.target, rect, Dark), Count(s.target, rect, [](uint32_t p) { return p == kBlack; }));
    EXPECT_EQ(s.world.Count(LogType::Error), 0);
}

TEST(FramePresenterTest, WrapsAlignsAndFitsText) {
    Screen2D s(1920, 1080);  // one unit is one pixel
    GameObject* o = GameObject::Create("Label");
    o->transform()->SetSize({300, 400});
    auto* text = o->AddComponent<Text>();
    text->text = "one two three four five six seven";
    text->fontSize = 40;
    text->color = Color::Black();
    text->alignment = TextAnchor::UpperLeft;
    s.Frame();
    SDL_Rect ink = Bounds(s.target, kBlack);
    EXPECT_GE(ink.x, 960 - 150);
    EXPECT_LE(ink.x + ink.w, 960 + 150);  // wrapped inside the width
    EXPECT_GT(ink.h, 100);                // on several lines
    EXPECT_LT(ink.y, 540 - 200 + 20);     // from the top

    text->alignment = TextAnchor::LowerRight;
    s.Frame();
    SDL_Rect right = Bounds(s.target, kBlack);
    EXPECT_GT(right.y + right.h, 540 + 200 - 20);
    EXPECT_GT(right.x + right.w, 960 + 150 - 20);

    // Best fit: a long unbreakable line shrinks to the rectangle's width.
    text->text = "Supercalifragilistic";
    text->wrap = false;
    text->bestFit = true;
    text->fontSize = 120;
    text->alignment = TextAnchor::MiddleCenter;
    s.Frame();
    SDL_Rect fit = Bounds(s.target, kBlack);
    EXPECT_GE(fit.x, 960 - 150);
    EXPECT_LE(fit.x + fit.w, 960 + 150);
    text->bestFit = false;
    s.Frame();
    EXPECT_GT(Bounds(s.target, kBlack).w, 300);  // overflowing, centred
}

TEST(FramePresenterTest, AnOutlandishFontSizeIsClampedAndOtherTextsStayDrawn) {
    Screen2D s(960, 540);
    GameObject* huge = GameObject::Create("Huge");
    huge->transform()->SetSize({400, 100});
    huge->transform()->localPosition = {0, 300, 0};
    auto* big = huge->AddComponent<Text>();
    big->text = "W";
    big->fontSize = 1000000;
    big->color = Color::Black();
    s.Frame();
    EXPECT_EQ(s.world.Count(LogType::Error), 0);
    // Any other label, drawn afterwards, still has its font.
    big->gameObject()->SetActive(false);
    GameObject* o = GameObject::Create("Label");
    o->transform()->SetSize({800, 200});
    auto* text = o->AddComponent<Text>();
    text->text = "Shadow";
    text->fontSize = 80;
    text->color = Color::Black();
    s.Frame();
    EXPECT_GT(Count(s.target, {280, 220, 400, 100}, Dark), 200);
    EXPECT_EQ(s.world.Count(LogType::Error), 0);
}

TEST(FramePresenterTest, AMissingFontGivesOneErrorAndNoText) {
    Screen2D s(192, 108);
    s.target.presenter()->fonts().SetFaceFile("/nonexistent/font.ttf");
    GameObject* o = GameObject::Create("Label");
    o->transform()->SetSize({1600, 800});
    auto* text = o->AddComponent<Text>();
    text->text = "invisible";
    text->color = Color::Black();
    GUIStyle style;
    s.Frame();
    GUI::Label({0, 0, 100, 20}, "also invisible", style);
    s.target.presenter()->DrawGui();
    text->text = "changed";
    s.Frame();
    EXPECT_EQ(s.world.Count(LogType::Error), 1);
    EXPECT_TRUE(s.world.Has(LogType::Error, "font"));
    EXPECT_EQ(Count(s.target, {0, 0, 192, 108}, [](uint32_t p) { return p != kWhite; }), 0);
}

TEST(FramePresenterTest, FindsAFaceWithLatinAndCyrillic) {
    EXPECT_FALSE(Fonts::FindFaceFile("DejaVu Sans", true).empty());
    EXPECT_FALSE(Fonts::FindFaceFile("DejaVu Sans", false).empty());
}

TEST(FramePresenterTest, AScrollViewShowsItsContentOnlyInsideItself) {
    Screen2D s(192, 108);
    GameObject* view = Box(nullptr, "View", {0, 0}, {400, 400}, {0, 0, 1, 1})->gameObject();
    auto* scroll = view->AddComponent<ScrollRect>();
    Image* content = Box(view, "Content", {0, 0}, {1600, 200}, {1, 0, 0, 1});
    scroll->content = content->transform();
    s.Frame();
    SDL_Rect red = Bounds(s.target, kRed);
    EXPECT_EQ(red.x, 96 - 20);
    EXPECT_EQ(red.w, 40);
}

TEST(FramePresenterTest, GuiCommandsAreDrawnLastInScreenPixels) {
    Screen2D s(400, 300);
    Box(nullptr, "Cover", {0, 0}, {4000, 4000}, {0, 0, 1, 1});  // the whole screen, beyond the canvas too
    auto texture = Resources::LoadSprite("Textures/UI/panel");
    ASSERT_TRUE(texture);
    s.Frame();
    GUI::DrawTexture({10, 20, 50, 40}, texture->texture);
    GUIStyle style;
    style.fontSize = 18;
    style.textColor = {1, 0, 0, 1};
    GUI::Label({200, 0, 200, 30}, "GUI", style);
    s.target.presenter()->DrawGui();
    EXPECT_GT(Count(s.target, {10, 20, 50, 40}, [](uint32_t p) { return p != kBlue; }), 500);
    EXPECT_EQ(Count(s.target, {0, 70, 400, 230}, [](uint32_t p) { return p != kBlue; }), 0);
    EXPECT_GT(Count(s.target, {200, 0, 200, 30}, Reddish), 10);
}

TEST(FramePresenterTest, OutlinesAndVeryLongTextsAreDrawnToo) {
    Screen2D s(960, 540);
    GameObject* o = GameObject::Create("Label");
    o->transform()->SetSize({1600, 400});
    auto* text = o->AddComponent<Text>();
    text->text = "White";
    text->fontSize = 120;
    text->color = Color::White();
    text->outlineColor = Color::Black();
    s.Frame();
    EXPECT_GT(Count(s.target, {0, 0, 960, 540}, Dark), 100);  // white letters show by their outline

    // A log far taller than any texture: the lines at the rectangle's bottom are still drawn.
    text->outlineColor = Color::Clear();
    text->color = Color::Black();
    text->fontSize = 30;
    text->alignment = TextAnchor::LowerLeft;
    text->shrinkToFit = false;  // a log runs long on purpose
    text->text.clear();
    for (int i = 0; i < 400; ++i) text->text += "line " + std::to_string(i) + "\n";
    text->text += "<color=#ff0000ff>the last line</color>";
    s.Frame();
    EXPECT_GT(Count(s.target, {160, 300, 400, 70}, Reddish), 50);
    EXPECT_EQ(s.world.Count(LogType::Error), 0);
}

TEST(FramePresenterTest, AnUnchangedDrawListIsNeitherPaintedNorPresented) {
    Screen2D s(192, 108);
    int presents = 0;
    s.target.presenter()->present = [&] { ++presents; };
    Image* box = Box(nullptr, "Box", {0, 0}, {400, 400}, {1, 0, 0, 1});
    s.Frame();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(s.At(96, 54), kRed);
    // Still: the same list, nothing painted over the frame that shows.
    SDL_FillRect(s.target.surface(), nullptr, 0);
    s.Frame();
    s.Frame();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(s.target.presenter()->framesUnchanged(), 2);
    EXPECT_EQ(s.At(96, 54), kBlack);
    // A change paints and presents again.
    box->color = {0, 0, 1, 1};
    s.Frame();
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(s.At(96, 54), kBlue);
    EXPECT_EQ(s.target.presenter()->framesDrawn(), 2);
}

TEST(FramePresenterTest, PaintingOnDemandPaintsOnlyWhenPixelsAreAskedFor) {
    Screen2D s(192, 108);
    int presents = 0;
    s.target.presenter()->present = [&] { ++presents; };
    s.target.presenter()->paintEveryFrame = false;
    Image* box = Box(nullptr, "Box", {0, 0}, {400, 400}, {1, 0, 0, 1});
    s.Frame();
    box->color = {0, 0, 1, 1};
    s.Frame();
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(s.target.presenter()->framesDrawn(), 2);
    SurfacePtr pixels = s.target.presenter()->ReadPixels();
    ASSERT_TRUE(pixels);
    const Uint8* p = static_cast<const Uint8*>(pixels->pixels) + 54 * pixels->pitch + 96 * 3;
    EXPECT_EQ((p[0] << 16) | (p[1] << 8) | p[2], static_cast<int>(kBlue));  // the last frame's list
}

namespace {
struct OverGui : Component {
    bool DrawsOverGUI() const override { return true; }
};
struct Clips : Component {
    bool ClipsChildren() const override { return true; }
};
}  // namespace

// A full-screen card is drawn over the GUI's strip and over objects later in the hierarchy, and
// still within the clip of a view that holds it.
TEST(FramePresenterTest, ACardDrawnOverTheGuiCoversItsStripWithinItsClip) {
    Screen2D s(192, 108);  // one pixel is ten units
    Box(nullptr, "Cover", {0, 0}, {4000, 4000}, {0, 0, 1, 1});
    GameObject* view = GameObject::Create("View");
    view->transform()->SetSize({1000, 1080});  // screen columns 46 to 146
    view->AddComponent<Clips>();
    Image* card = Box(view, "Card", {0, 0}, {1920, 1080}, {1, 0, 0, 1});
    card->gameObject()->AddComponent<OverGui>();
    Box(nullptr, "Later", {0, 0}, {200, 200}, {0, 1, 0, 1});
    auto strip = Resources::LoadSprite("Textures/UI/panel");
    ASSERT_TRUE(strip);
    s.Frame();
    GUI::DrawTexture({0, 0, 192, 20}, strip->texture);
    s.target.presenter()->DrawGui();
    EXPECT_EQ(s.At(96, 10), kRed) << "the card over the strip";
    EXPECT_EQ(s.At(96, 54), kRed) << "the card over a later object";
    const uint32_t beside = s.At(20, 10);
    EXPECT_TRUE(beside != kRed && beside != kBlue) << std::hex << beside << ": the strip beside the card";
    EXPECT_EQ(s.At(20, 54), kBlue) << "the card cut to its view";
}
