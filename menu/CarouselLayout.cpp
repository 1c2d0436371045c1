/*
 * Sets the row's gap and side padding from the view's width. Connect subscribes to the scroll view
 * and the fill: Scrolled remembers the latest position, and Resized uses it to put the view back
 * after a new layout.
 */
#include "menu/CarouselLayout.h"

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"

float CarouselLayout::Gap() const { return engine::Camera::main().portrait() ? portraitCardGap : cardGap; }

void CarouselLayout::SetRow(float viewWidth) {
    if (!layout) return;
    layout->spacing = Gap();
    // A 1000 wide view with 600 wide cards gets 200 on each side.
    layout->paddingLeft = layout->paddingRight = (viewWidth - cardSize) * 0.5f;
}

void CarouselLayout::Connect(engine::ScreenFill& fill) {
    engine::Handle<CarouselLayout> self = this;
    if (scroll)
        scroll->onValueChanged.AddListener([self](engine::Vector2 value) {
            if (self) self->Scrolled(value);
        });
    fill.onResized.AddListener([self](engine::Vector2 size) {
        if (self) self->Resized(size);
    });
}

void CarouselLayout::Scrolled(engine::Vector2 value) {
    _shown = value.x;
    if (carousel) carousel->CheckScrollEnds();
}

void CarouselLayout::Resized(engine::Vector2 size) {
    if (!layout || !scroll || !scroll->content) return;
    // Copied because the steps below may report a scroll, and Scrolled overwrites _shown.
    const float keep = _shown;
    // The card in the middle stays there: a cell's normalised place does not depend on the gap.
    SetRow(size.x);
    layout->LayoutNow();
    scroll->content->localPosition.x = -size.x * 0.5f;
    scroll->SetHorizontalNormalizedPosition(keep);
}
