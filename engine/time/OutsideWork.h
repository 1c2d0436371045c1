#pragma once
// OutsideWork counts the work the game waits for that runs outside its frames, on workers: web
// requests, picture decodes, file writes. A clock that the frames drive (the headless one) goes
// no faster than the wall clock while any of it is in flight, so the work ends within the game
// time it would take on a device, rather than a whole run passing while it is still going.
#include <chrono>

namespace engine {

class OutsideWork {
public:
    // Held while the work runs; the work ends when its token is released or destroyed.
    class Token {
    public:
        Token() = default;
        Token(Token&& o) noexcept : _held(o._held) { o._held = false; }
        Token& operator=(Token&& o) noexcept {
            if (this != &o) {
                Release();
                _held = o._held;
                o._held = false;
            }
            return *this;
        }
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { Release(); }
        void Release();

    private:
        friend class OutsideWork;
        bool _held = false;
    };

    // Safe from any thread.
    static Token Begin();
    static int inFlight();
    // Returns when no work is in flight or at `until`, whichever comes first.
    static void WaitIdleUntil(std::chrono::steady_clock::time_point until);
};

}  // namespace engine
