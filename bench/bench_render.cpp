// Frame cost of drawing with the software renderer at 1280 x 720: a still scene of 10 pictures
// and 5 texts (its unchanged frames are built and compared but not painted; and the same painted
// every frame, as after an uncovered window), and 1,000 pictures moving every frame. Each
// iteration is one whole frame (update and draw) of the engine. And the text wrapper alone on a
// long log.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backend/headless/SoftwareTarget.h"
#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/TextLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"
#include "engine/io/Resources.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// Moves its picture on a circle, so every frame redraws moved pictures.
class Orbit : public Component {
public:
    float phase = 0;

protected:
    void Update() override {
        phase += Time::deltaTime() * 2;
        transform()->localPosition.x += std::cos(phase) * 3;
        transform()->localPosition.y += std::sin(phase) * 3;
    }
};

// The engine with a manual clock and a software screen, around one scene.
class Bench {
public:
    explicit Bench(SceneManager::Builder builder) {
        Log::SetStderrEnabled(false);
        Time::Reset();
        _clock = std::make_shared<ManualClock>();
        Time::SetClock(_clock);
        Engine::Get().Reset();
        Resources::SetRoot(std::string(SM_SOURCE_DIR) + "/assets");
        _target.Open(1280, 720);
        _target.presenter()->Install();
        SceneManager::Register(0, "Bench", std::move(builder));
        SceneManager::LoadImmediately(0);
        Frame();  // pictures rasterised and texts laid out once, outside the measure
    }
    ~Bench() {
        World::Get().Reset();
        RoutineScheduler::Instance().Clear();
        SceneManager::ClearRegistry();
        _target.Close();
        Engine::Get().Reset();
        Resources::Clear();
    }
    void Frame() {
        _clock->Advance(1.0 / 60.0);
        Engine::Get().RunFrame();
    }
    FramePresenter& presenter() { return *_target.presenter(); }

private:
    std::shared_ptr<ManualClock> _clock;
    SoftwareTarget _target;
};

GameObject* Picture(GameObject* parent, const std::string& name, const std::string& path, Vector2 at, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->localPosition = {at.x, at.y, 0};
    o->transform()->SetSize(size);
    o->AddComponent<Image>()->sprite = Resources::LoadSprite(path);
    return o;
}

void BM_StillScene_10Pictures5Texts(benchmark::State& state) {
    Bench bench([](Scene&) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->transform()->SetSize({1920, 1080});
        Picture(canvas, "Background", "Textures/Backgrounds/Menu/menu", {0, 0}, {1920, 1080});
        const char* items[] = {"apple", "banana", "cherries", "grapes", "lemon", "pear", "strawberry", "watermelon", "apple"};
        for (int i = 0; i < 9; ++i)
            Picture(canvas, "Item" + std::to_string(i), std::string("Textures/Items/ItemsFruits/") + items[i],
                    {-800.0f + i * 200, 0}, {180, 180});
        for (int i = 0; i < 5; ++i) {
            GameObject* o = GameObject::Create("Text" + std::to_string(i), canvas);
            o->transform()->localPosition = {0, 400.0f - i * 180, 0};
            o->transform()->SetSize({1400, 120});
            auto* t = o->AddComponent<Text>();
            t->text = "Label <color=#ff0000ff>" + std::to_string(i) + "</color> - Привет";
            t->fontSize = 60;
        }
    });
    for (auto _ : state) {
        if (state.range(0)) bench.presenter().Invalidate();
        bench.Frame();
    }
}
BENCHMARK(BM_StillScene_10Pictures5Texts)->Arg(0)->Arg(1)->ArgName("painted")->Unit(benchmark::kMillisecond);

void BM_MovingPictures_1000(benchmark::State& state) {
    Bench bench([](Scene&) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->transform()->SetSize({1920, 1080});
        const char* items[] = {"apple", "banana", "cherries", "grapes", "lemon", "pear", "strawberry", "watermelon"};
        for (int i = 0; i < 1000; ++i) {
            const std::string name = "Picture" + std::to_string(i);
            GameObject* o = Picture(canvas, name, std::string("Textures/Items/ItemsFruits/") + items[i % 8],
                                    {-900.0f + (i % 40) * 45, -500.0f + (i / 40) * 40}, {80, 80});
            o->AddComponent<Orbit>()->phase = static_cast<float>(i);
        }
    });
    for (auto _ : state) bench.Frame();
}
BENCHMARK(BM_MovingPictures_1000)->Unit(benchmark::kMillisecond);

// Laying out a log of 200 entries (400 lines, a few of them wrapping) in the log window's
// rectangle at full HD: the text wrapper's line breaking and measuring, no drawing.
void BM_LayOutLog_200Entries(benchmark::State& state) {
    Fonts fonts;
    std::string log;
    for (int i = 0; i < 200; ++i) {
        log += "\n[2:09 PM]  the scheduler asked for an interstitial and got an answer, entry " + std::to_string(i);
        if (i % 10 == 0) log += " with a long tail of words that runs past the width of the window and has to wrap onto a second line";
        log += "\n";
    }
    TextLook look;
    look.pixelSize = 26;
    for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Fit(fonts, log, look, 1760, 880));
}
BENCHMARK(BM_LayOutLog_200Entries)->Unit(benchmark::kMillisecond);

// One paragraph of N characters wrapped into a label's box, shrinking to fit: the time grows with
// N, not with its square (a 100,000-character text once took a minute).
void BM_LayOutParagraph(benchmark::State& state) {
    Fonts fonts;
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0))) text += "a word and another ";
    text.resize(static_cast<size_t>(state.range(0)));
    TextLook look;
    look.pixelSize = 48;
    look.wrap = true;
    for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Fit(fonts, text, look, 1200, 300));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayOutParagraph)->RangeMultiplier(4)->Range(1000, 64000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
