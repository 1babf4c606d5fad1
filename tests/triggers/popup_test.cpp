// The trigger's pop-up card: its size and place, the slide in and out, its time,
// removal, and the two dismissals.
#include "EventFixture.h"
#include "levels/PhysicsObject.h"
#include "physics/PhysicsManager.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"

#include <cmath>

using namespace irr;
using triggertest::EventFixture;

namespace {

// A picture of a given size (the null driver's textures have none).
class SizedTexture : public video::ITexture {
public:
    explicit SizedTexture(core::dimension2du size) : ITexture("card.png"), m_size(size) {}
    void* lock(video::E_TEXTURE_LOCK_MODE, u32) override { return nullptr; }
    void unlock() override {}
    const core::dimension2du& getOriginalSize() const override { return m_size; }
    const core::dimension2du& getSize() const override { return m_size; }
    video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_NULL; }
    video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
    u32 getPitch() const override { return 0; }
    void regenerateMipMapLevels(void*) override {}

private:
    core::dimension2du m_size;
};

class Popup : public EventFixture {
protected:
    void TearDown() override
    {
        smgr->clear(); // the triggers take their cards with them
        device->getGUIEnvironment()->clear();
        texture->drop();
        EventFixture::TearDown();
    }
    TriggerObject* card(const char* timer, std::vector<std::pair<std::string, std::string>> more = {})
    {
        more.push_back({"TriggerCondition", "On CheckPoint Reached"});
        more.push_back({"OnTriggerEvent", "Pop-up Screen"});
        more.push_back({"PopupScreen", "card.png"});
        more.push_back({"PopupTimer", timer});
        more.push_back({"Message", "Push the crate"});
        TriggerObject* t = make(1, more);
        t->m_popupTexture = texture;
        return t;
    }
    // Where the picture's top edge is on the screen (the strip is at the root).
    s32 pictureTop(TriggerObject* t) { return t->m_popupImage->getAbsolutePosition().UpperLeftCorner.Y; }
    u32 guiElements() { return device->getGUIEnvironment()->getRootGUIElement()->getChildren().size(); }
    // Three steps before conditions count, then the checkpoint that activates the card.
    void activate()
    {
        step(3);
        levels->m_checkpointMask = 1;
        step();
    }

    SizedTexture* texture = new SizedTexture(core::dimension2du(400, 200));
};

TEST_F(Popup, SizeAndPlaceFollowTheScreenHeight)
{
    const struct {
        s32 width, height;
        s32 w, h, x;
    } cases[] = {{1024, 768, 400, 200, 312}, {1600, 1200, 625, 312, 487}};
    for (const auto& c : cases) {
        game.m_screenWidth = c.width;
        game.m_screenHeight = c.height;
        TriggerObject* t = card("-1");
        levels->m_checkpointMask = 0;
        activate();
        ASSERT_NE(nullptr, t->m_popupImage);
        EXPECT_EQ(c.w, t->m_popupWidth);
        EXPECT_EQ(c.h, t->m_popupHeight);
        core::recti pic = t->m_popupImage->getAbsolutePosition();
        EXPECT_EQ(c.x, pic.UpperLeftCorner.X);
        EXPECT_EQ(c.w, pic.getWidth());
        EXPECT_EQ(c.h, pic.getHeight());
        EXPECT_EQ(c.height, pic.UpperLeftCorner.Y); // the first step places it just below the screen
        EXPECT_EQ(1u, t->m_popupImage->getChildren().size()); // the message rides on the card
        // The strip spans the screen and draws nothing.
        core::recti strip = t->m_popupContainer->getAbsolutePosition();
        EXPECT_EQ(c.width, strip.getWidth());
        EXPECT_EQ(0u, device->getGUIEnvironment()->getSkin()->getColor(gui::EGDC_3D_DARK_SHADOW).color);
        t->remove();
        EXPECT_EQ(0u, guiElements());
    }
}

TEST_F(Popup, SlidesInRestsSlidesOutAndGoes)
{
    setDelta(0.25f);
    TriggerObject* t = card("5");
    activate();
    const s32 H = 768, h = 200;
    // Top edge after each step's placement: t = 0, 0.25, ... before the step's time is added.
    std::vector<s32> tops;
    tops.push_back(pictureTop(t));
    while (t->m_popupImage) {
        step();
        if (t->m_popupImage)
            tops.push_back(pictureTop(t));
    }
    ASSERT_EQ(19u, tops.size()); // gone in the step whose time reaches 5 s
    auto expected = [&](float time) {
        float a = std::min(time, 1.f);
        if (time >= 4.f && time <= 5.f)
            a = 5.f - time;
        float s = 3 * a * a - 2 * a * a * a;
        return s32(float(H) - float(h) * s);
    };
    for (size_t i = 0; i < tops.size(); ++i)
        EXPECT_NEAR(expected(0.25f * float(i)), tops[i], 1) << i;
    EXPECT_EQ(H - h, tops[8]); // resting fully shown
    EXPECT_FALSE(t->m_popupShown);
    EXPECT_EQ(TRIGGER_END_REMOVE_POPUP, t->m_eventKind);
    EXPECT_EQ(0u, guiElements());

    // A later rising edge shows nothing.
    levels->m_checkpointMask = 0;
    step();
    levels->m_checkpointMask = 1;
    step();
    EXPECT_EQ(nullptr, t->m_popupImage);
}

TEST_F(Popup, ShortAndZeroTimers)
{
    // 0: gone in the step it is shown.
    TriggerObject* zero = card("0");
    activate();
    EXPECT_EQ(nullptr, zero->m_popupImage);
    EXPECT_EQ(TRIGGER_END_REMOVE_POPUP, zero->m_eventKind);
    EXPECT_EQ(0u, guiElements());
    zero->remove();

    // 0.5: starts half way up and only sinks.
    levels->m_checkpointMask = 0;
    TriggerObject* half = card("0.5");
    activate();
    ASSERT_NE(nullptr, half->m_popupImage);
    EXPECT_EQ(768 - 100, pictureTop(half));
    step();
    EXPECT_GT(pictureTop(half), 768 - 100);
}

TEST_F(Popup, WithoutTimeLimitGrabbingTheWatchedObjectRemovesIt)
{
    PhysicsObject* object = new PhysicsObject(smgr->getRootSceneNode(), smgr, 40);
    object->drop();
    TriggerObject* t =
        make(1, {{"TriggerCondition", "On Object Grabbed"}, {"PhysicsObjectIDs", "40"}, {"PopupTimer", "-1"}});
    t->m_popupTexture = texture;
    step(3);
    t->addPopup();
    step(200);
    ASSERT_NE(nullptr, t->m_popupImage);
    EXPECT_EQ(768 - 200, pictureTop(t));
    object->m_isGrabbed = true;
    step();
    EXPECT_TRUE(t->m_condMet);
    EXPECT_EQ(nullptr, t->m_popupImage);
    EXPECT_EQ(0u, guiElements());
}

TEST_F(Popup, MissingPictureIsLoggedAndStillTimed)
{
    TriggerObject* t = card("0.1");
    t->m_popupTexture = nullptr;
    activate();
    EXPECT_TRUE(log->contains("Could not open popup file: card.png"));
    EXPECT_TRUE(t->m_popupShown);
    step(10);
    EXPECT_FALSE(t->m_popupShown);
    EXPECT_EQ(TRIGGER_END_REMOVE_POPUP, t->m_eventKind);
}

TEST_F(Popup, EscDismissesTheNamedCardOnce)
{
    testing::internal::CaptureStdout();
    std::unique_ptr<PhysicsManager> physics(new PhysicsManager());
    testing::internal::GetCapturedStdout();
    game.m_physicsManager = physics.get();
    InputManager input(nullptr);
    game.m_inputManager = &input;
    u32* esc = &input.m_mouseKeyboard->m_keys[KEY_ESCAPE];

    TriggerObject* shown = card("-1");
    TriggerObject* dismisser = make(2, {{"TriggerCondition", "On Esc Pressed"}, {"PopUpTriggerID", "1"}});
    TriggerObject* timed = make(3, {{"TriggerCondition", "On Esc Pressed"}, {"PopUpTriggerID", "1"}, {"PopupTimer", "3"}});
    TriggerObject* orphan = make(4, {{"TriggerCondition", "On Esc Pressed"}, {"PopUpTriggerID", "55"}});
    activate();
    ASSERT_NE(nullptr, shown->m_popupImage);
    step(100);
    EXPECT_EQ(768 - 200, pictureTop(shown));

    *esc = MouseKeyboardManager::STATE_PRESSED;
    step();
    *esc = MouseKeyboardManager::STATE_UP;
    EXPECT_FALSE(dismisser->m_condMet);
    EXPECT_EQ(2.f, dismisser->m_popupTimer);
    EXPECT_EQ(3.f, timed->m_popupTimer); // a timer above 0: the press did nothing
    EXPECT_EQ(TRIGGER_END_NOTHING, shown->m_eventKind);
    EXPECT_EQ(2.f, orphan->m_popupTimer); // no card to act on, its own state only
    // The card sinks over the next second and goes.
    step(30);
    ASSERT_NE(nullptr, shown->m_popupImage);
    EXPECT_GT(pictureTop(shown), 768 - 200);
    step(40);
    EXPECT_EQ(nullptr, shown->m_popupImage);
    EXPECT_EQ(TRIGGER_END_REMOVE_POPUP, shown->m_eventKind);

    game.m_inputManager = nullptr;
    game.m_physicsManager = nullptr;
    smgr->clear();
}

} // namespace
