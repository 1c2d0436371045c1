// UiDump: every object of the shown and the kept scene, in hierarchy order, with the keys that
// apply to it and no others.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/UiDump.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::test;

namespace {

// Builds one small scene and checks its dump twice, first as JSON in memory, then as a file on
// disk. Both tests load it through Build, so the indices and the count of six depend on the
// objects created there and their order. This empty component gives the dump a class to name that
// is declared outside the engine.
class ItemController : public Component {};

void Build(Scene&) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->transform()->SetSize({1920, 1080});
    GameObject* tray = GameObject::Create("Tray", canvas);
    tray->SetTag("tray");
    tray->transform()->localPosition = {100, -200, 0};
    tray->transform()->SetSize({400, 100});
    GameObject* item = GameObject::Create("Item1", tray);
    auto* image = item->AddComponent<Image>();
    image->sprite = Resources::LoadSprite("Textures/Items/ItemsFruits/apple");
    item->AddComponent<ItemController>();
    GameObject* overridden = GameObject::Create("Shadow", tray);
    // Only the override is set, so the dump must leave out "sprite" although the object has an
    // Image.
    overridden->AddComponent<Image>()->overrideSprite = Resources::LoadSprite("Textures/Items/ItemsFruits/pear");
    GameObject* label = GameObject::Create("Label", canvas);
    auto* text = label->AddComponent<Text>();
    text->text = "Привет";
    text->fontSize = 52;
    label->AddComponent<Button>();
    // An inactive object must still be listed.
    label->SetActive(false);
    GameObject* kept = GameObject::Create("Kept");
    // Leaves the loaded scene for the kept one, which the dump lists last.
    GameObject::DontDestroyOnLoad(kept);
}

}  // namespace

TEST(UiDumpTest, DescribesEveryObjectWithTheKeysThatApply) {
    TestWorld world;
    world.RegisterScene(3, "Level", Build);
    world.Load(3);
    nlohmann::json dump = UiDump::Build();
    EXPECT_EQ(dump["scene"], (nlohmann::json{{"name", "Level"}, {"index", 3}}));
    std::vector<std::string> paths;
    // Children come before the next sibling: Item1 and Shadow precede Label. The indices below
    // rely on this order.
    for (auto& o : dump["objects"]) paths.push_back(o["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas", "Canvas/Tray", "Canvas/Tray/Item1", "Canvas/Tray/Shadow", "Canvas/Label", "Kept"}));

    const auto& objects = dump["objects"];
    const auto& tray = objects[1];
    EXPECT_EQ(tray["name"], "Tray");
    EXPECT_EQ(tray["tag"], "tray");
    // Lower left corner, then size: x = 100 - 400/2 = -100, y = -200 - 100/2 = -250.
    EXPECT_EQ(tray["world"], (nlohmann::json{-100, -250, 400, 100}));
    // Upper left corner with y pointing down: x = 960 - 100 = 860, and the top edge at world y
    // -150 gives 540 + 150 = 690.
    EXPECT_EQ(tray["screen"], (nlohmann::json{860, 690, 400, 100}));  // 1920 x 1080: one unit, one pixel
    // The list is present even when empty, and the transform is not counted in it.
    EXPECT_EQ(tray["components"], nlohmann::json::array());
    for (const char* key : {"text", "fontSize", "sprite", "overrideSprite"}) EXPECT_FALSE(tray.contains(key)) << key;

    const auto& item = objects[2];
    EXPECT_EQ(item["sprite"], "Textures/Items/ItemsFruits/apple");
    EXPECT_FALSE(item.contains("overrideSprite"));
    EXPECT_EQ(item["components"], (nlohmann::json{"Image", "ItemController"}));
    const auto& shadow = objects[3];
    EXPECT_FALSE(shadow.contains("sprite"));
    EXPECT_EQ(shadow["overrideSprite"], "Textures/Items/ItemsFruits/pear");

    const auto& label = objects[4];
    EXPECT_EQ(label["text"], "Привет");
    EXPECT_EQ(label["fontSize"], 52);
    EXPECT_EQ(label["active"], false);
    EXPECT_EQ(label["activeInHierarchy"], false);
    EXPECT_EQ(label["components"], (nlohmann::json{"Text", "Button"}));
    EXPECT_FALSE(label.contains("sprite"));
    EXPECT_EQ(objects[5]["activeInHierarchy"], true);
}

TEST(UiDumpTest, WritesTheFileWhole) {
    TestWorld world;
    world.RegisterScene(0, "Level", Build);
    world.Load(0);
    const auto file = world.dataDir() / "ui.json";
    {
        // The inner block closes the stream, so the old text is on disk before Write replaces it;
        // any of it left over would make the parse fail.
        std::ofstream old(file);
        old << "old contents";
    }
    ASSERT_TRUE(UiDump::Write(file));
    std::ifstream in(file);
    auto parsed = nlohmann::json::parse(in);
    EXPECT_EQ(parsed["objects"].size(), 6u);
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(world.dataDir())) entries += e.path().filename() != "prefs.db";
    EXPECT_EQ(entries, 1);  // no temporary file left behind
    // A missing folder makes Write return false and log one error. The total of one also shows
    // that the successful write logged none.
    EXPECT_FALSE(UiDump::Write(world.dataDir() / "no-such-folder" / "ui.json"));
    EXPECT_EQ(world.Count(LogType::Error), 1);
}
