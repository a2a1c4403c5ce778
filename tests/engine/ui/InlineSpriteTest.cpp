// Inline sprites in labels: "<sprite=N>" draws image N of the label's set (its own, else the
// content's default) on the line, and the text after it makes room; an image the set does
// not have draws nothing and is reported once.
#include "UiFixture.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteSheetAsset.h"

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::SceneObject;
using Engine::TextureAsset;
using Engine::UI::Canvas;
using Engine::UI::Label;
using Engine::UI::Sprite;
using Engine::UI::SpriteSheet;
using Engine::UI::SpriteSheetAsset;
using Engine::UI::TextureId;
using UiTest::UiFixture;

// A price label with no set of its own: "{0}<sprite=0>" draws the content's default coin on
// the line after the digits, and whatever follows moves right by the coin's width.
TEST_F(UiFixture, APriceDrawsTheDefaultCoinInlineAndPushesTheRestRight) {
    TextureAsset coinTexture;
    coinTexture.size = 32;
    SpriteSheetAsset coins;
    coins.texture = &coinTexture;
    coins.textDefault = true;
    coins.OnAfterDeserialize();
    ASSERT_EQ(SpriteSheetAsset::TextDefault(), &coins);
    const TextureId coin = coins.Sheet().sprites.at(0).texture;

    SceneObject& o = Make("Price", {0, 0}, {400, 50});
    auto& price = o.AddComponent<Label>();
    price.SetAlignment(Engine::Text::HorizontalAlign::Left, Engine::Text::VerticalAlign::Middle);
    price.SetText("250<sprite=0> OK");
    SceneObject& p = Make("Plain", {0, -60}, {400, 50});
    auto& plain = p.AddComponent<Label>();
    plain.SetAlignment(Engine::Text::HorizontalAlign::Left, Engine::Text::VerticalAlign::Middle);
    plain.SetText("250 OK");
    Canvas::UpdateAll();

    const auto& l = price.Layout();
    ASSERT_EQ(price.ActiveSpriteSheet(), &coins.Sheet());
    const Engine::Text::GlyphQuad* sprite = nullptr;
    for (const auto& q : l.quads)
        if (q.sprite == 0) sprite = &q;
    ASSERT_NE(sprite, nullptr);
    const Engine::Text::TextLine& line = l.lines.at(0);
    // After the three digits, standing on the line: its foot at the baseline (a little
    // under it, like round letters), its height the font's.
    EXPECT_GE(sprite->rect.x, l.quads[2].rect.x + l.quads[2].rect.width - 0.5f);
    EXPECT_LE(sprite->rect.y, line.baseline);
    EXPECT_GE(sprite->rect.y, line.bottom - 0.01f);
    EXPECT_NEAR(sprite->rect.height, price.FontSize(), 0.01f);
    EXPECT_LE(sprite->rect.y + sprite->rect.height, line.top + 0.01f);
    // "OK" moved right by the coin.
    const auto& pl = plain.Layout();
    EXPECT_NEAR(l.quads.back().rect.x - pl.quads.back().rect.x, sprite->rect.width * 1.1f, 0.5f);
    // And the canvas draws one quad of the coin's texture.
    int coinQuads = 0;
    for (const auto& b : canvas->Mesh().batches)
        if (b.texture == coin) coinQuads += static_cast<int>(b.indexCount / 6);
    EXPECT_EQ(coinQuads, 1);

    // A label's own set wins over the default.
    SpriteSheet own;
    Sprite star;
    star.texture = 77;
    own.sprites.push_back(star);
    price.SetSpriteSheet(&own);
    Canvas::UpdateAll();
    bool ownDrawn = false;
    for (const auto& b : canvas->Mesh().batches) ownDrawn |= b.texture == 77u;
    EXPECT_TRUE(ownDrawn);
    price.SetSpriteSheet(nullptr);
    EXPECT_EQ(price.ActiveSpriteSheet(), &coins.Sheet());
}

TEST_F(UiFixture, AnInlineSpriteTheSetLacksDrawsNothingAndIsLoggedOnce) {
    SpriteSheet sheet;
    Sprite coin;
    coin.texture = 42;
    sheet.sprites.push_back(coin);
    LogCapture log;
    for (const char* name : {"First", "Second"}) {
        SceneObject& o = Make(name, {0, 0}, {300, 50});
        auto& label = o.AddComponent<Label>();
        label.SetSpriteSheet(&sheet);
        label.SetText("5<sprite=3>");
        Canvas::UpdateAll();
        label.SetText("6<sprite=3>");
        Canvas::UpdateAll();
    }
    for (const auto& b : canvas->Mesh().batches) EXPECT_NE(b.texture, 42u);
    const auto warnings = log.Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("<sprite=3>"), std::string::npos) << warnings[0];
}

}  // namespace
