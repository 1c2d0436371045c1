// Promotion costs: taking a server answer with three 512 x 512 pictures apart (on a worker), and
// the longest frame of the menu while the answer is decoded, applied and cached. The work runs
// off the main thread, so the frames around it should stay as short as the menu's own.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/Base64.h"
#include "promotion/MoreGamesController.h"
#include "promotion/PromoAnswer.h"
#include "tests/support/GameWorld.h"

using namespace engine;

namespace {

// The noise keeps the PNG from compressing to almost nothing, so the decoder gets a sizeable file.
// The fixed seed gives the same pixels on every run.
std::string NoisyPng(int side, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    std::mt19937 random(seed);
    auto* pixels = static_cast<uint32_t*>(s->pixels);
    // Six random bits per channel, full alpha, and a ramp along the row. The ramp outgrows one
    // byte: column 200 gives 400, or 0x190, which also sets a bit in the second byte.
    for (int i = 0; i < side * side; ++i) pixels[i] = (random() & 0x3F3F3F3F) | 0xFF000000u | ((i % side) << 1);
    // The raw pixels of a 512 x 512 picture take 1 MiB, so 8 MiB leaves ample room for the encoded
    // file.
    std::string out(size_t{8} << 20, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 leaves the stream open, because its position afterwards is the length of the file and
    // must be read before the close.
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}


// Built on the first call and kept, so later calls cost nothing. The decode benchmark fetches it
// ahead of its loop to leave the encoding untimed.
const std::string& Answer() {
    static const std::string answer = [] {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        const char* keys[][2] = {{"image", "actionUrl"}, {"imageSmall", "actionUrlSmall"}, {"imageInterstitial", "actionUrlInterstitial"}};
        uint32_t seed = 1;
        // Seeds 1, 2 and 3 make three different pictures.
        for (auto& k : keys) {
            xml += std::string("<key>") + k[0] + "</key><string>" + engine::Base64::Encode(NoisyPng(512, seed++), 76) + "</string>\n";
            xml += std::string("<key>") + k[1] + "</key><string>https://own.example/" + k[0] + "</string>\n";
        }
        return xml + "<key>ImageInterstitialFrequency</key><integer>5</integer>\n</dict>\n</plist>\n";
    }();
    return answer;
}

struct Host : Component {};

}  // namespace

static void BM_DecodeAnswerWithThree512Pictures(benchmark::State& state) {
    const std::string& body = Answer();
    for (auto _ : state) {
        MoreGames::PromoAnswer answer = MoreGames::PromoAnswer::Decode(body);
        benchmark::DoNotOptimize(answer.image.surface.get());
    }
    state.counters["answer_kB"] = static_cast<double>(body.size()) / 1024.0;
}
BENCHMARK(BM_DecodeAnswerWithThree512Pictures)->Unit(benchmark::kMillisecond);

// One iteration: the menu at rest, then the answer applied; the longest frame of each.
static void BM_LongestMenuFrameWhileAnAnswerIsApplied(benchmark::State& state) {
    double longestWhile = 0, longestAtRest = 0;
    for (auto _ : state) {
        test::GameWorld w;
        w.EnterMenu();
        // Real milliseconds spent in one step, taken from the steady clock and not from game time.
        auto frame = [&] {
            const auto start = std::chrono::steady_clock::now();
            w.world.Step();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        double rest = 0;
        for (int i = 0; i < 60; ++i) rest = std::max(rest, frame());
        Host* host = GameObject::Create("BenchHost")->AddComponent<Host>();
        // The answer is made before the busy frames are timed, so building it on a first call does
        // not count as a long frame.
        RoutineHandle h = host->StartRoutine(MoreGames::MoreGamesController::ApplyBody(Answer()));
        double busy = 0;
        while (RoutineScheduler::Instance().IsRunning(h)) busy = std::max(busy, frame());
        // The routine can also end without applying anything; the short frames of such a run would
        // pass for a good result.
        if (!MoreGames::MoreGamesController::IsLoaded()) state.SkipWithError("the answer was not applied");
        longestWhile = std::max(longestWhile, busy);
        longestAtRest = std::max(longestAtRest, rest);
    }
    // These counters are the result. The time per iteration also covers building the world,
    // entering the menu and the 60 frames at rest.
    state.counters["longest_frame_ms"] = longestWhile;
    state.counters["longest_rest_frame_ms"] = longestAtRest;
}
BENCHMARK(BM_LongestMenuFrameWhileAnAnswerIsApplied)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
