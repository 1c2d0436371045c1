/*
 * Plays the balloon celebration of a level frame by frame and checks when balloons appear, what
 * they look like, how they move and pop, and when the level ends. The tests enter a level, adjust
 * the current generator if needed, start it and step the world. Balloons are found among the
 * generator's children, and the end of the level is read from the next button becoming active.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/GlobalController.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/ui/Image.h"
#include "game/BalloonController.h"
#include "game/BalloonGenerator.h"
#include "game/GameController.h"
#include "tests/support/GameWorld.h"

using namespace engine;

namespace {
struct Timeline {
    std::vector<double> balloons;  // seconds after the start of the celebration
    // Stays -1 if the next button never became active during the run.
    double endGame = -1;
};

// Counts only children with a BalloonController, since bursts become children of the generator
// too.
int Balloons(BalloonGenerator& g) {
    int n = 0;
    for (int i = 0; i < g.transform()->childCount(); ++i)
        if (g.transform()->GetChild(i)->GetComponent<BalloonController>()) ++n;
    return n;
}

// Runs a celebration with the given budget and records when balloons appear and the level ends.
Timeline Celebrate(float lifetime, float delay, int seed = 1) {
    test::GameWorld w(static_cast<uint32_t>(seed));
    w.EnterLevel();
    // Read after EnterLevel, so that it is the generator of the level now running.
    BalloonGenerator& g = *BalloonGenerator::current;
    g.balloonsGeneratorLifeTime = lifetime;
    g.delayBetweenBalloonGeneration = delay;
    Timeline t;
    const double start = Time::time();
    g.StartBalloonsGeneration();
    int seen = 0;
    // Up to just before the next level would replace this one.
    while (Time::time() - start < 6) {
        w.world.Step();
        int now = Balloons(g);
        // Balloons that appear in the same frame get the same time. The count is of balloons still
        // present, so this relies on none leaving before the run is over.
        for (; seen < now; ++seen) t.balloons.push_back(Time::time() - start);
        if (t.endGame < 0 && w.game().nextButton->activeSelf()) t.endGame = Time::time() - start;
    }
    return t;
}

void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
    // Stops this helper on a length mismatch, so the loop below can't index past the end of the
    // shorter list.
    ASSERT_EQ(got.size(), want.size());
    // Each wait resumes on the first frame after it is due, so a time is at most a frame late.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.0 / 60 + 1e-6) << "balloon " << i;
}
}  // namespace

// The expected times fit a first wait of 0.5 s, then a release and a wait of one delay for as long
// as budget is left. With 4 s and a delay of 1.5 s the budget runs 4, 2.5, 1, -0.5: three
// balloons, and the end at 0.5 + 3 * 1.5 = 5 s. A budget of 0 leaves just the first wait.
TEST(BalloonGeneratorTest, TheReleaseScheduleFollowsTheBudget) {
    Timeline defaults = Celebrate(4, 0.5f);
    ExpectTimes(defaults.balloons, {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0});
    EXPECT_NEAR(defaults.endGame, 4.5, 1.0 / 60 + 1e-6);

    Timeline sparse = Celebrate(4, 1.5f);
    ExpectTimes(sparse.balloons, {0.5, 2.0, 3.5});
    EXPECT_NEAR(sparse.endGame, 5.0, 1.0 / 60 + 1e-6);

    Timeline none = Celebrate(0, 0.5f);
    EXPECT_TRUE(none.balloons.empty());
    EXPECT_NEAR(none.endGame, 0.5, 1.0 / 60 + 1e-6);
}

TEST(BalloonGeneratorTest, ABalloonIsACopyOfTheTemplateWithAPictureOfTheLevelsSet) {
    test::GameWorld w(3);
    w.EnterLevel();
    BalloonGenerator& g = *BalloonGenerator::current;
    ASSERT_FALSE(g.balloonsImages.empty());
    // The set is the sprite's name up to its last slash, so pictures of one folder compare equal
    // whichever one was drawn.
    const std::string set = g.balloonsImages.front()->name.substr(0, g.balloonsImages.front()->name.rfind('/'));
    g.StartBalloonsGeneration();
    w.world.StepSeconds(2.1);
    Rect span = g.transform()->rect();
    for (int i = 0; i < g.transform()->childCount(); ++i) {
        Transform* b = g.transform()->GetChild(i);
        EXPECT_EQ(b->gameObject()->name(), g.balloonPrefab->name);
        auto* image = b->GetComponent<Image>();
        ASSERT_TRUE(image->overrideSprite);
        EXPECT_EQ(image->overrideSprite->name.substr(0, image->overrideSprite->name.rfind('/')), set);
        EXPECT_EQ(b->size(), Vector2(image->overrideSprite->width(), image->overrideSprite->height()));
        EXPECT_EQ(b->localRotation, 0);
        (void)span;
    }
}

TEST(BalloonGeneratorTest, PoppingLeavesABurstAndDoesNotShortenTheCelebration) {
    test::GameWorld w;
    w.EnterLevel();
    BalloonGenerator& g = *BalloonGenerator::current;
    const double start = Time::time();
    g.StartBalloonsGeneration();
    double end = -1;
    int bursts = 0;
    while (Time::time() - start < 6) {
        w.world.Step();
        // Pop adds a child during this loop, so childCount is read afresh on each pass. A popped
        // balloon can still be a child in later frames, and the popped() check keeps it from being
        // counted again.
        for (int i = 0; i < g.transform()->childCount(); ++i) {
            Transform* t = g.transform()->GetChild(i);
            auto* balloon = t->GetComponent<BalloonController>();
            if (!balloon || balloon->popped()) continue;
            Vector3 before = t->localPosition;
            balloon->Pop();
            balloon->Pop();  // a second pop in the same frame bursts nothing more
            // The burst is the last child: where the balloon was, one unit nearer.
            Transform* burst = g.transform()->GetChild(g.transform()->childCount() - 1);
            EXPECT_EQ(burst->gameObject()->name(), "BalloonBlowPices");
            EXPECT_EQ(burst->localPosition, Vector3(before.x, before.y, before.z - 1));
            EXPECT_EQ(burst->localScale, balloon->balloonBlowPicesPrefab->localScale);
            ++bursts;
        }
        if (end < 0 && w.game().nextButton->activeSelf()) end = Time::time() - start;
    }
    // The same 8 balloons and 4.5 s as a budget of 4 s with a delay of 0.5 s gives when nothing is
    // popped.
    EXPECT_EQ(bursts, 8);
    EXPECT_NEAR(end, 4.5, 1.0 / 60 + 1e-6);
}

TEST(BalloonGeneratorTest, AnEmptyPictureSetReleasesNoBalloonButStillEndsTheLevel) {
    test::GameWorld w;
    w.EnterLevel();
    BalloonGenerator& g = *BalloonGenerator::current;
    g.balloonsImages.clear();
    g.StartBalloonsGeneration();
    // Runs past 4.5 s, when the level ends with balloons, so the end must come on schedule without
    // them.
    w.world.StepSeconds(5);
    EXPECT_EQ(Balloons(g), 0);
    EXPECT_TRUE(w.game().nextButton->activeSelf());
    EXPECT_EQ(w.world.Count(LogType::Exception), 0);
}

TEST(BalloonGeneratorTest, BalloonsRiseSwayAndGoOnceTheyFloatOutOfView) {
    test::GameWorld w;
    w.EnterLevel();
    BalloonGenerator& g = *BalloonGenerator::current;
    g.StartBalloonsGeneration();
    // Falls between the first release at 0.5 s and the second at 1 s, so child 0 is the only
    // balloon.
    w.world.StepSeconds(0.6);
    ASSERT_EQ(Balloons(g), 1);
    // A handle rather than a raw pointer, because it is tested below after the balloon has been
    // removed.
    Handle<Transform> b = g.transform()->GetChild(0);
    float y0 = b->position().y, x0 = b->position().x;
    w.world.Step(30);
    // 30 frames are half a second, so the rise is half of speedY, give or take one unit.
    EXPECT_NEAR(b->position().y - y0, 30 * (1.0f / 60) * b->GetComponent<BalloonController>()->speedY, 1);
    EXPECT_NE(b->position().x, x0);
    // Left alone it floats up through the zone above the screen and is removed.
    w.world.StepSeconds(10);
    EXPECT_FALSE(b);
}

TEST(BalloonGeneratorTest, ThePictureSetPathWithADoubledSeparatorResolves) {
    test::GameWorld w;
    w.Launch();
    EXPECT_EQ(GlobalController::current->balloonsImagesPath, "Textures/Balloons/Tipe1/");
    // The path already ends in a slash, so this asks for names such as
    // "Textures/Balloons/Tipe1//Type1".
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(Resources::LoadAllSprites(GlobalController::current->balloonsImagesPath + "/Type" + std::to_string(n)).empty());
}

TEST(BalloonGeneratorTest, BalloonsAreReleasedAcrossTheRectangleAtTheGeneratorsWorldHeight) {
    test::GameWorld w(9);
    w.EnterLevel();
    BalloonGenerator& g = *BalloonGenerator::current;
    // Still balloons, so their place is the one they were given; a generator whose local and
    // world heights differ, so the one used shows.
    auto still = g.balloonPrefab;
    // Wraps the original build step and then zeroes the motion, so the copies keep the template's
    // name, scale and components but stay where they were released.
    g.balloonPrefab = MakePrefab(still->name, [still](GameObject& root) {
        still->build(root);
        auto* b = root.GetComponent<BalloonController>();
        b->speedX = b->speedY = b->amplitudeX = 0;
    }, still->localScale);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetParent(g.transform()->parent());
    holder->transform()->localPosition = {0, 37, 0};
    g.transform()->SetParent(holder->transform());
    const float worldY = g.transform()->position().y;
    // If the two heights were equal, the check on each balloon's y below could not tell which one
    // was used.
    ASSERT_NE(worldY, g.transform()->localPosition.y);
    const Rect r = g.transform()->rect();
    // A budget far longer than the 5 s run, so releases go on to its end.
    g.balloonsGeneratorLifeTime = 100;
    g.delayBetweenBalloonGeneration = 0.05f;
    g.StartBalloonsGeneration();
    w.world.StepSeconds(5);
    // Each starts at the opposite edge, so the first balloon replaces both.
    float lowest = r.xMax(), highest = r.xMin();
    int n = 0;
    for (int i = 0; i < g.transform()->childCount(); ++i) {
        Transform* b = g.transform()->GetChild(i);
        if (!b->GetComponent<BalloonController>()) continue;
        ++n;
        EXPECT_GE(b->localPosition.x, r.xMin());
        EXPECT_LE(b->localPosition.x, r.xMax());
        // The balloon's local y is compared with the generator's world y, as the two are
        // deliberately different here.
        EXPECT_FLOAT_EQ(b->localPosition.y, worldY);
        EXPECT_EQ(b->localPosition.z, 0);
        lowest = std::min(lowest, b->localPosition.x);
        highest = std::max(highest, b->localPosition.x);
    }
    // Exact waits would give about 90 releases in the 4.5 s after the first wait; 80 leaves room
    // for waits that resume a frame late. With 80 evenly spread places, the chance of missing a
    // given outer tenth is 0.9^80, about 0.0002.
    ASSERT_GE(n, 80);
    // Spread over the whole width, not bunched at one side.
    EXPECT_LT(lowest, r.xMin() + 0.1f * r.width);
    EXPECT_GT(highest, r.xMax() - 0.1f * r.width);
}
