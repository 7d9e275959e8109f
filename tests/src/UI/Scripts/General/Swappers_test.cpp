#include "../../strings_fixture.hpp"
#include "UI/Scripts/General/SpriteManager.hpp"
#include "UI/Scripts/General/TextManager.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

struct Swap : StringsTest {
    std::vector<Text*> texts;
    TextManager* MakeTexts(int n, bool swapped = false) {
        SceneObject* o = world.CreateObject("Texts", canvas);
        o->SetActive(false);
        auto* m = o->AddComponent<TextManager>();
        for (int i = 0; i < n; ++i) {
            // The texts hang under the canvas rather than under the inactive manager object, and
            // are also kept in the fixture so that Strings can read them back.
            auto* t = world.CreateObject("T" + std::to_string(i), canvas)->AddComponent<Text>();
            t->text = "default" + std::to_string(i);
            t->color = Color::White();
            texts.push_back(t);
            m->texts.push_back(t);
            m->textValues.push_back("alt" + std::to_string(i));
            m->colorValues.push_back(Color::Red());
        }
        m->isSwapped = swapped;
        o->SetActive(true);
        return m;
    }
    std::string Strings() const {
        std::string s;
        for (Text* t : texts)
            s += t->text + (t->color == Color::Red() ? "*" : "") + " ";
        return s;
    }
};

TEST_F(Swap, TextSwapsShareOneStateAndRefuseShortArrays) {
    TextManager* m = MakeTexts(3);
    // With two values for three texts the swap is refused as a whole: no text changes, and neither
    // does the state.
    m->textValues.pop_back();
    m->SwapTexts(true); // three texts, two values
    EXPECT_FALSE(m->isSwapped);
    EXPECT_EQ(Strings(), "default0 default1 default2 ");
    m->textValues.push_back("alt2");
    m->SwapTexts();
    m->SwapTexts();
    EXPECT_EQ(Strings(), "default0 default1 default2 ");
    m->SwapTexts(true);
    EXPECT_EQ(Strings(), "alt0 alt1 alt2 ");
    // The state is true from the text swap above, so this flip makes it false and picks the
    // default colours, while the texts keep their alternative wording.
    m->SwapColors(); // flips the shared state: default colours
    EXPECT_FALSE(m->isSwapped);
    EXPECT_EQ(Strings(), "alt0 alt1 alt2 ");
    m->SwapColors();
    EXPECT_EQ(Strings(), "alt0* alt1* alt2* ");

    // No texts at all is a valid set, not a short array, so the state still follows the argument.
    TextManager* empty = MakeTexts(0);
    empty->isSwapped = true;
    empty->SwapTexts(false);
    EXPECT_FALSE(empty->isSwapped);
}

TEST_F(Swap, LocaleSwapsPointBindingsAtTheirKeysThroughTheHandler) {
    SceneObject* h = world.CreateObject("Localization");
    h->AddComponent<LocalizationHandler>()->_table = StringTableReference("UI");
    sim.Step();
    auto* b = world.CreateObject("Label")->AddComponent<LocalizedTextBinding>();
    TextManager* m = MakeTexts(0);
    m->locales.push_back(b);
    m->LocaleKeys.push_back("bye");
    m->defaultLocales.push_back("hello");
    m->SwapLocales(true);
    EXPECT_FALSE(m->isSwapped); // the form with an argument keeps the state
    EXPECT_EQ(b->currentString(), "Tschuess");
    m->SwapLocales(); // flips from false: the alternative keys
    EXPECT_TRUE(m->isSwapped);
    EXPECT_EQ(b->currentString(), "Tschuess");
    m->SwapLocales();
    EXPECT_EQ(b->currentString(), "Hallo");
    // Each binding takes its own key, in order.
    auto* b2 = world.CreateObject("Label2")->AddComponent<LocalizedTextBinding>();
    m->locales.push_back(b2);
    m->LocaleKeys.push_back("hello");
    m->defaultLocales.push_back("bye");
    m->SwapLocales(true);
    EXPECT_EQ(b->currentString() + " " + b2->currentString(), "Tschuess Hallo");
    m->SwapLocales(false);
    EXPECT_EQ(b->currentString() + " " + b2->currentString(), "Hallo Tschuess");
    m->LocaleKeys.clear();
    m->SwapLocales();
    EXPECT_FALSE(m->isSwapped); // keys too short: nothing
}

TEST_F(Swap, ASwappedManagerWithoutAHandlerSwapsTextsAndColoursAndWarnsOnce) {
    TextManager* m = MakeTexts(2, true);
    auto* b = world.CreateObject("Label")->AddComponent<LocalizedTextBinding>();
    b->SetReference(StringTableReference("UI"), TableEntryReference("hello"));
    m->locales.push_back(b); // added after creation: the creation-time swap saw none
    EXPECT_EQ(Strings(), "alt0* alt1* ");
    // Activation already tried a locale swap, and it warned even though the list was empty. The
    // missing handler did not hold up the texts and colours.
    EXPECT_EQ(log.Count("LocalizationHandler not found! Cannot swap the locales"), 1);
    m->LocaleKeys.push_back("bye");
    m->defaultLocales.push_back("hello");
    m->SwapLocales(true);
    EXPECT_EQ(log.Count("LocalizationHandler not found! Cannot swap the locales"), 2);
    // The binding still points at its old key, so a swap without a handler leaves it untouched.
    EXPECT_EQ(b->entry, "hello");
}

TEST_F(Swap, WiredSwapsTakeTheToggleValueOrToggleWithoutOne) {
    TextManager* m = MakeTexts(1);
    // The operation is looked up by name and invoked with a JSON argument, the route an event
    // wired in scene data takes.
    const OperationInfo* op = Registry::Instance().FindOperation("TextManager", "SwapTexts");
    ASSERT_NE(op, nullptr);
    Json on = true, none;
    op->Invoke(*m, &on);
    EXPECT_EQ(Strings(), "alt0 ");
    // A default-constructed Json is null and stands for no argument, so the state flips from true
    // to false.
    op->Invoke(*m, &none);
    EXPECT_EQ(Strings(), "default0 ");
    Json bad = "yes";
    op->Invoke(*m, &bad);
    EXPECT_TRUE(Mentions(LogLevel::Warning, "a swap takes true, false or nothing"));
}

struct Sprites : UiTest {
    std::vector<Image*> images;
    SpriteManager* Make(int n, float animationSpeed, int frames, bool blinking, float blinkSpeed) {
        SceneObject* o = world.CreateObject("Sprites", canvas);
        o->SetActive(false);
        auto* m = o->AddComponent<SpriteManager>();
        for (int i = 0; i < n; ++i) {
            auto* img = Element("I" + std::to_string(i), {0, 0}, {10, 10})->object().AddComponent<Image>();
            img->sprite = Sprite("orig" + std::to_string(i) + ".png");
            images.push_back(img);
            m->sprites.push_back(img);
            // One swap sprite and one swap colour per image, so the length checks pass.
            m->swapSprite.push_back(Sprite("swap" + std::to_string(i) + ".png"));
            m->swapColor.push_back(Color::Blue());
        }
        for (int f = 0; f < frames; ++f)
            m->animateSprite.push_back(Sprite("frame" + std::to_string(f) + ".png"));
        m->animationSpeed = animationSpeed;
        m->isBlinking = blinking;
        m->blinkSpeed = blinkSpeed;
        o->SetActive(true);
        return m;
    }
};

TEST_F(Sprites, AnimationCyclesFramesAndBlinkingTogglesTheImages) {
    sim.Step();
    SpriteManager* m = Make(2, 0.5f, 3, true, 0.25f);
    std::string seen;
    std::string blink;
    for (int i = 0; i < 40; ++i) { // 2 s
        sim.Step();
        // Blinking has a period of 0.25 s, five frames, and animation one of 0.5 s, ten frames.
        // Sampling on the last frame of a period catches each change: the images go off first, and
        // the frames run 0, 1, 2 and wrap to 0.
        if (i % 5 == 4) blink += images[0]->enabled() ? "1" : "0"; // every 0.25 s
        // Character 5 is the digit after "frame".
        if (i % 10 == 9) seen += images[1]->sprite.name.substr(5, 1);
    }
    EXPECT_EQ(seen, "0120");
    EXPECT_EQ(blink, "01010101");
    // The index is already that of the next frame to show: frame 0 is visible and 1 follows.
    EXPECT_EQ(m->currentSprite, 1);

    // A swap is overridden by the next animation frame; colours swap independently.
    m->SwapSprites(true);
    EXPECT_EQ(images[0]->sprite.name, "swap0.png");
    m->SwapColors(false);
    EXPECT_EQ(images[0]->color, Color::White());
    // Flips from the false just given, which selects the swap colour.
    m->SwapColors();
    EXPECT_EQ(images[0]->color, Color::Blue());
}

TEST_F(Sprites, ASwappedManagerStartsSwappedAndShortArraysChangeNothing) {
    SceneObject* o = world.CreateObject("S", canvas);
    o->SetActive(false);
    auto* img = Element("I", {0, 0}, {10, 10})->object().AddComponent<Image>();
    img->sprite = Sprite("a.png");
    auto* m = o->AddComponent<SpriteManager>();
    m->sprites = {img};
    m->swapSprite = {Sprite("b.png")};
    m->isSwapped = true; // no colours: the colour swap is refused
    o->SetActive(true);
    EXPECT_EQ(img->sprite.name, "b.png");
    EXPECT_EQ(img->color, Color::White());
    // Activation left the state at true although the colour swap was refused, so this flip returns
    // to the original sprite.
    m->SwapSprites();
    EXPECT_EQ(img->sprite.name, "a.png");
    // No delay between frames runs one step per frame, never several.
    m->animateSprite = {Sprite("x.png"), Sprite("y.png")};
    m->animationSpeed = 0;
    m->ShowNextSprite();
    // The call shows x, and the three frames show y, x and y, so the index has wrapped to 0. With
    // several steps per frame the count would not come out this way.
    sim.Step(3);
    EXPECT_EQ(m->currentSprite, 0);
    EXPECT_EQ(img->sprite.name, "y.png");
}

} // namespace
} // namespace vt
