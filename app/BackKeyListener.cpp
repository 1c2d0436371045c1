#include "app/BackKeyListener.h"

#include "engine/input/Input.h"

void BackKeyListener::Update() {
    if (engine::Input::BackPressed()) onBack.Invoke();
}
