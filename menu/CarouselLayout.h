#pragma once
// CarouselLayout lays the pack carousel's row out for the screen: the end cards can stand in the
// middle of the view (padding of half the view less half a card on each side), the cards stand
// further apart in landscape (room for the arrows beside the middle card) than upright (the
// arrows under the card, the neighbours peeking in at the edges), and when the view changes width
// (a resized window, a turned screen) the card in the middle stays there. It sits on the view
// beside its ScrollRect, ScreenFill and MenuScrollController; Connect listens to the first two.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/ScrollRect.h"
#include "menu/MenuScrollController.h"

class CarouselLayout : public engine::Component {
public:
    float cardSize = 600;
    float cardGap = 200;
    float portraitCardGap = 80;
    engine::Handle<engine::ScrollRect> scroll;
    engine::Handle<engine::HorizontalLayoutGroup> layout;
    engine::Handle<MenuScrollController> carousel;

    // The gap between two cards on the screen as it stands now.
    float Gap() const;
    // The row's gap and padding for a view this wide (no layout pass).
    void SetRow(float viewWidth);
    // Follows the view's position (and tells the carousel, which hides the arrow at an end) and
    // lays the row out again when the fill gives the view a new size.
    void Connect(engine::ScreenFill& fill);

    // The view became this size: the row laid out again for it, the content's left edge at the
    // view's, and the view back where it stood.
    void Resized(engine::Vector2 size);
    void Scrolled(engine::Vector2 value);

private:
    float _shown = 0;  // the view's normalised position before a change of screen
};
