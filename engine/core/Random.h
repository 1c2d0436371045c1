#pragma once
// Random is the one source of random draws of the game, seeded once (--seed) so a run repeats.
// An integer range excludes its upper end; a real range includes both ends.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint32_t seed) { Engine().seed(seed); }
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        uint32_t span = static_cast<uint32_t>(maxExclusive - min);
        // Rejection keeps the draw uniform for every span.
        uint32_t limit = UINT32_MAX - UINT32_MAX % span;
        uint32_t v;
        do v = static_cast<uint32_t>(Engine()()); while (v >= limit);
        return min + static_cast<int>(v % span);
    }
    // Uniform real in [min, max], both ends included.
    static float Range(float min, float max) {
        double u = static_cast<double>(Engine()()) / static_cast<double>(UINT32_MAX);
        return static_cast<float>(min + (static_cast<double>(max) - min) * u);
    }
    static float value() { return Range(0.0f, 1.0f); }

private:
    static std::mt19937& Engine() {
        static std::mt19937 engine(5489u);
        return engine;
    }
};

}  // namespace engine
