#include "plugin/RovanelShifterAudioProcessor.h"
#include "ui/DelayKnobSlider.h"
#include "ui/MainLookAndFeel.h"
#include "ui/PopupBubbleComponent.h"
#include "ui/RotaryKnobContainer.h"
#include "ui/ShifterModuleComponent.h"
#include "ui/ToggleSwitchButton.h"

#include "EditorTestSupport.h"
#include "support/DisplayPointer.h"
#include "support/DisplayRequirement.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <ImageData.h>

#include <thread>

// A knob in a window on the (virtual) display, driven by the framework's own mouse events through
// the window's peer, the path real mouse input takes. The pointer itself is the display's: the
// test puts it where each press happens, the knob moves it, and the display reports where it is
// and which cursor it shows.
class KnobMouseTest : public ::testing::Test
{
protected:
    static constexpr juce::Point<int> windowPosition { 1500, 600 };

    void SetUp() override
    {
        SKIP_OR_FAIL_WITHOUT_DISPLAY();

        pointer = std::make_unique<DisplayPointer::ScopedUse>();

        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (windowPosition.x, windowPosition.y, 200, 200);
        container.setTopLeftPosition (20, 20);
        container.setRingImage (juce::ImageCache::getFromMemory (ImageData::graddelay96_png, ImageData::graddelay96_pngSize));
        container.knob.setRange (0.0, 1500.0);
        window.addAndMakeVisible (container);
        window.addToDesktop (0);
        window.setVisible (true);
        runMessageLoopFor (50);

        peer = window.getPeer();
        ASSERT_NE (peer, nullptr);

        // Start from the pointer resting away from the knob.
        moveTo ({ 5, 5 });
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        window.removeFromDesktop();
        window.setLookAndFeel (nullptr);
    }

    juce::Point<int> knobCentre() const { return container.getBoundsInParent().getCentre(); }

    /** A mouse event in window coordinates, the display's pointer put there first. */
    void send (juce::Point<int> position, juce::ModifierKeys modifiers, bool warpPointer = true)
    {
        // The framework takes the keyboard keys of a mouse event from its current modifiers.
        juce::ModifierKeys::currentModifiers = modifiers.withoutMouseButtons();

        if (warpPointer)
            juce::Desktop::setMousePosition (window.localPointToGlobal (position));

        eventTime += 20;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                eventTime);
    }

    void moveTo (juce::Point<int> position) { send (position, {}); }

    void press (juce::Point<int> position, juce::ModifierKeys keys = {})
    {
        moveTo (position);
        send (position, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    /** Drags in steps of 2 pixels; the display's pointer is not moved (the slider moves it itself
        while it hides it). */
    void dragBy (juce::Point<int> from, juce::Point<int> offset, juce::ModifierKeys keys = {})
    {
        const auto steps = juce::jmax (std::abs (offset.x), std::abs (offset.y)) / 2;

        for (auto i = 1; i <= steps; ++i)
            send (from + offset * i / steps, keys.withFlags (juce::ModifierKeys::leftButtonModifier), false);
    }

    void release (juce::Point<int> position, juce::ModifierKeys keys = {}) { send (position, keys, false); }

    static juce::Point<int> pointerOnScreen() { return juce::Desktop::getMousePosition(); }

    static ::testing::AssertionResult cursorIs (bool expectInvisible)
    {
        pointerOnScreen(); // a round trip: the display has carried out the framework's cursor changes
        const auto invisible = DisplayPointer::isCursorInvisible();

        if (! invisible.has_value())
            return ::testing::AssertionSuccess() << "(the display cannot show its cursor)";

        if (*invisible == expectInvisible)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the display shows " << (*invisible ? "no" : "a visible") << " cursor";
    }

    std::unique_ptr<DisplayPointer::ScopedUse> pointer;
    MainLookAndFeel lookAndFeel;
    juce::Component window;
    RotaryKnobContainer<DelayKnobSlider> container { true };
    juce::ComponentPeer* peer = nullptr;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

TEST_F (KnobMouseTest, PressHidesTheCursorAndReleasePutsThePointerBack)
{
    auto& knob = container.knob;
    const auto pressedAt = knobCentre();
    const auto pressedOnScreen = window.localPointToGlobal (pressedAt);

    press (pressedAt);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor)) << "hidden before any movement";
    EXPECT_TRUE (cursorIs (true));

    dragBy (pressedAt, { 30, -90 });
    EXPECT_GT (knob.getValue(), 0.0);
    EXPECT_TRUE (cursorIs (true)) << "hidden during the drag";

    juce::Desktop::setMousePosition (pressedOnScreen + juce::Point<int> (60, -150)); // wherever the drag left it
    release (pressedAt + juce::Point<int> (30, -90));

    EXPECT_EQ (pointerOnScreen(), pressedOnScreen) << "the pointer ends where the press began";
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_TRUE (cursorIs (false));
}

TEST_F (KnobMouseTest, PressShowsAHeldBubbleUnderTheKnobThatFadesAfterRelease)
{
    auto& knob = container.knob;
    const auto pressedAt = knobCentre();

    press (pressedAt);
    auto* bubble = knob.getBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isOnDesktop()) << "a window of its own, so it can reach past the editor";
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getAlpha(), -1.0f);
    EXPECT_EQ (bubble->getHoldTime(), 0) << "held while the button is down";
    EXPECT_EQ (bubble->getText(), knob.getTextFromValue (0.0));
    EXPECT_TRUE (bubble->getText().endsWith (" ms"));

    const auto knobOnScreen = knob.getScreenBounds();
    EXPECT_EQ (bubble->getY(), knobOnScreen.getBottom() + 4);
    EXPECT_NEAR (bubble->getBounds().getCentreX(), knobOnScreen.getCentreX(), 1);

    dragBy (pressedAt, { 0, -60 });
    EXPECT_EQ (bubble->getText(), knob.getTextFromValue (knob.getValue())) << "follows the drag";
    EXPECT_NE (bubble->getText(), knob.getTextFromValue (0.0));

    release (pressedAt + juce::Point<int> (0, -60));
    ASSERT_EQ (knob.getBubble(), bubble);
    EXPECT_EQ (bubble->getHoldTime(), 100);

    // The knob put the pointer back over itself, which counts as hovering; leaving lets the
    // bubble stay 4 ticks and fade in 8.
    moveTo ({ 5, 5 });
    EXPECT_TRUE (runMessageLoopUntil ([&knob] { return knob.getBubble() == nullptr; }, 3000));
}

TEST_F (KnobMouseTest, ReleasedBubbleStaysFourTicksThenFadesOverAQuarterSecond)
{
    auto& knob = container.knob;
    const auto at = knobCentre();
    press (at);
    release (at);

    // The message loop does not run here, so only these ticks count.
    const auto tick = [&knob] (int count)
    {
        for (auto i = 0; i < count; ++i)
            if (auto* bubble = knob.getBubble())
                bubble->timerCallback();
    };

    auto* bubble = knob.getBubble();
    ASSERT_NE (bubble, nullptr);

    tick (4);
    ASSERT_EQ (knob.getBubble(), bubble);
    EXPECT_EQ (bubble->getAlpha(), 1.0f) << "100 ms held, in 33 ms ticks";

    tick (1);
    ASSERT_EQ (knob.getBubble(), bubble);
    EXPECT_NEAR (bubble->getAlpha(), 0.868f, 1.0e-5f) << "33 ms of a 250 ms fade";

    tick (6);
    ASSERT_EQ (knob.getBubble(), bubble) << "still fading after seven ticks";

    tick (1);
    EXPECT_EQ (knob.getBubble(), nullptr) << "gone on the eighth";
}

TEST_F (KnobMouseTest, DragsSnapByTheDelayBands)
{
    auto& knob = container.knob;
    const auto pressedAt = knobCentre();

    for (const auto offset : { juce::Point<int> (0, -8), juce::Point<int> (0, -40), juce::Point<int> (20, -160) })
    {
        knob.setValue (0.0, juce::dontSendNotification);
        press (pressedAt);
        dragBy (pressedAt, offset);
        const auto value = knob.getValue();
        release (pressedAt + offset);

        const auto step = value < 50.0 ? 1.0 : (value < 500.0 ? 5.0 : 10.0);
        EXPECT_GT (value, 0.0);
        EXPECT_EQ (std::fmod (value, step), 0.0) << value << " ms after dragging by " << offset.toString();
    }
}

TEST_F (KnobMouseTest, WheelStepsAreNotSnapped)
{
    auto& knob = container.knob;
    knob.setValue (52.0, juce::dontSendNotification);
    const auto at = knobCentre();
    moveTo (at);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    eventTime += 20;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), eventTime, wheel);

    // The framework moves the knob by 0.015 of its travel, from 52 ms to about 68.9 ms; a drag
    // would have snapped that to 70.
    EXPECT_NEAR (knob.getValue(), knob.proportionOfLengthToValue (knob.valueToProportionOfLength (52.0) + 0.015), 1.0e-6);
    EXPECT_NE (std::fmod (knob.getValue(), 5.0), 0.0);
}

TEST_F (KnobMouseTest, CtrlOrAltGivesAbsoluteDrag)
{
    auto& knob = container.knob;
    const auto pressedAt = knobCentre();

    // Absolute drag: 25 pixels up of the framework's 250 for the whole travel is 0.1 of it, which
    // the delay knob shows as 0.1 x 50 / 0.3 = 16.7 ms, snapped to 17.
    for (const auto keys : { juce::ModifierKeys (juce::ModifierKeys::ctrlModifier),
                             juce::ModifierKeys (juce::ModifierKeys::altModifier) })
    {
        knob.setValue (0.0, juce::dontSendNotification);
        press (pressedAt, keys);
        dragBy (pressedAt, { 0, -24 }, keys);
        send (pressedAt + juce::Point<int> (0, -25), keys.withFlags (juce::ModifierKeys::leftButtonModifier), false);
        EXPECT_EQ (knob.getValue(), 17.0);
        release (pressedAt + juce::Point<int> (0, -25), keys);
    }

    // Without the keys the same movement is a velocity drag, which goes elsewhere.
    knob.setValue (0.0, juce::dontSendNotification);
    press (pressedAt);
    dragBy (pressedAt, { 0, -24 });
    send (pressedAt + juce::Point<int> (0, -25), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), false);
    EXPECT_NE (knob.getValue(), 17.0);
    release (pressedAt + juce::Point<int> (0, -25));
}

TEST_F (KnobMouseTest, DisabledKnobHidesTheCursorButShowsNoBubble)
{
    auto& knob = container.knob;
    container.setEnabled (false);
    const auto pressedAt = knobCentre();
    const auto pressedOnScreen = window.localPointToGlobal (pressedAt);

    // Hovering shows the value even on a disabled knob; the bubble that the move onto the knob
    // shows is taken away, so that for 50 ms no movement shows another and only the press could.
    moveTo (pressedAt);
    knob.hideBubble();
    const auto hiddenAt = juce::Time::getMillisecondCounterHiRes();
    press (pressedAt);
    const auto pressedSoonEnough = juce::Time::getMillisecondCounterHiRes() - hiddenAt < 45.0;

    if (pressedSoonEnough)
        EXPECT_EQ (knob.getBubble(), nullptr);

    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    EXPECT_TRUE (cursorIs (true));

    dragBy (pressedAt, { 0, -40 });
    EXPECT_EQ (knob.getValue(), 0.0);

    if (pressedSoonEnough)
        EXPECT_EQ (knob.getBubble(), nullptr);

    juce::Desktop::setMousePosition (pressedOnScreen + juce::Point<int> (0, -40));
    release (pressedAt + juce::Point<int> (0, -40));
    EXPECT_EQ (pointerOnScreen(), pressedOnScreen);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_TRUE (cursorIs (false));
}

TEST_F (KnobMouseTest, PressOnADisabledKnobDoesNotHoldItsHoverBubble)
{
    auto& knob = container.knob;
    container.setEnabled (false);
    const auto pressedAt = knobCentre();

    press (pressedAt);
    auto* bubble = knob.getBubble();
    ASSERT_NE (bubble, nullptr) << "shown by the move onto the knob";
    EXPECT_EQ (bubble->getHoldTime(), 2000) << "still the hover's time, not held";

    release (pressedAt);
    EXPECT_EQ (bubble->getHoldTime(), 2000) << "a release gives it no time either";
}

TEST_F (KnobMouseTest, HoverShowsABubbleThatLeavingLetsFade)
{
    auto& knob = container.knob;
    const auto centre = knobCentre();

    moveTo (centre);
    auto* bubble = knob.getBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getHoldTime(), 2000);

    moveTo (centre + juce::Point<int> (5, 0));
    EXPECT_EQ (knob.getBubble(), bubble) << "one bubble";
    EXPECT_EQ (bubble->getHoldTime(), 2000) << "each movement restarts the hold";

    moveTo ({ 5, 5 }); // leaves the knob
    EXPECT_EQ (bubble->getHoldTime(), 100);

    ASSERT_TRUE (runMessageLoopUntil ([&knob] { return knob.getBubble() == nullptr; }, 3000));

    // Another bubble only a little after the last one went.
    const auto hiddenAt = juce::Time::getMillisecondCounterHiRes();
    moveTo (centre);
    if (juce::Time::getMillisecondCounterHiRes() - hiddenAt < 40.0)
        EXPECT_EQ (knob.getBubble(), nullptr) << "too soon after the last bubble";

    runMessageLoopFor (60);
    moveTo (centre + juce::Point<int> (1, 1));
    EXPECT_NE (knob.getBubble(), nullptr);
}

TEST_F (KnobMouseTest, MovingOverTheKnobDuringTheFadeLetsTheFadeFinish)
{
    auto& knob = container.knob;
    const auto centre = knobCentre();

    moveTo (centre);
    juce::Component::SafePointer<PopupBubbleComponent> bubble (knob.getBubble());
    ASSERT_NE (bubble.getComponent(), nullptr);

    moveTo ({ 5, 5 }); // leaves: 100 ms, then the fade
    ASSERT_TRUE (runMessageLoopUntil ([&bubble] { return bubble == nullptr || bubble->getAlpha() >= 0.0f; }, 2000));
    ASSERT_NE (bubble.getComponent(), nullptr);

    moveTo (centre);
    ASSERT_EQ (knob.getBubble(), bubble.getComponent()) << "the same bubble";
    EXPECT_GE (bubble->getAlpha(), 0.0f) << "still fading";
    EXPECT_EQ (bubble->getHoldTime(), 2000);

    // The fade runs on to its end: the bubble only ever gets fainter until it is gone (a 2000 ms
    // hold ending during the fade would have started it again from full opacity).
    auto faintest = bubble->getAlpha();
    auto onlyFainter = true;
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      {
                                          if (bubble == nullptr)
                                              return true;

                                          onlyFainter = onlyFainter && bubble->getAlpha() >= 0.0f && bubble->getAlpha() <= faintest;
                                          faintest = juce::jmin (faintest, bubble->getAlpha());
                                          return false;
                                      }, 3000));
    EXPECT_TRUE (onlyFainter);

    // The next movement more than 50 ms later shows a new bubble.
    runMessageLoopFor (60);
    moveTo (centre + juce::Point<int> (1, 1));
    EXPECT_NE (knob.getBubble(), nullptr);
}

TEST_F (KnobMouseTest, DeletingTheKnobWhileItsBubbleFadesIsSafe)
{
    auto knob = std::make_unique<RotaryKnobContainer<RotaryKnobSlider>>();
    knob->setTopLeftPosition (130, 130); // away from the resting pointer, which would hold it
    window.addAndMakeVisible (*knob);
    knob->knob.showBubble();
    ASSERT_NE (knob->knob.getBubble(), nullptr);
    knob->knob.getBubble()->hideAfter (33);

    ASSERT_TRUE (runMessageLoopUntil ([&knob] { auto* b = knob->knob.getBubble(); return b != nullptr && b->getAlpha() > 0.0f && b->getAlpha() < 1.0f; }, 2000));

    juce::Component::SafePointer<juce::Component> bubble (knob->knob.getBubble());
    knob.reset();
    EXPECT_EQ (bubble.getComponent(), nullptr) << "the bubble goes with its knob";

    runMessageLoopFor (400); // the bubble's timer would have ended the fade by now
}

//==============================================================================
// The delay knob of a shifter module's panel, bound to a real processor's parameter by the panel's
// attachment, as the editor shows it.
class PanelKnobMouseTest : public KnobMouseTest
{
protected:
    void SetUp() override
    {
        KnobMouseTest::SetUp();

        if (IsSkipped() || HasFatalFailure())
            return;

        window.removeChildComponent (&container);
        window.setBounds (1300, 600, ShifterModuleComponent::panelWidth, ShifterModuleComponent::panelHeight);
        window.addAndMakeVisible (panel);
        runMessageLoopFor (50);
        moveTo ({ 5, 5 });
    }

    /** The panel's delay knob, ninth in its stacking order (after seven captions and the display). */
    RotaryKnobSlider& delayKnob()
    {
        return EditorTestSupport::child<RotaryKnobContainerBase> (panel, 8)->getKnob();
    }

    juce::Point<int> delayKnobCentre() { return window.getLocalPoint (&delayKnob(), delayKnob().getLocalBounds().getCentre()); }

    void setFromHost (float milliseconds)
    {
        auto* parameter = processor.getValueTreeState()->getParameter ("delay1");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (milliseconds));
    }

    float delayParameter() { return processor.getValueTreeState()->getRawParameterValue ("delay1")->load(); }

    /** Presses with the keys, drags 25 pixels up and releases; the parameter's value at the end of
        the drag. A second apart from any earlier press, so that no press counts as a double-click. */
    float dragUpFrom500 (juce::ModifierKeys keys)
    {
        setFromHost (500.0f);
        eventTime += 1000;

        const auto at = delayKnobCentre();
        press (at, keys);
        dragBy (at, { 0, -24 }, keys);
        send (at + juce::Point<int> (0, -25), keys.withFlags (juce::ModifierKeys::leftButtonModifier), false);
        const auto value = delayParameter();
        release (at + juce::Point<int> (0, -25), keys);
        return value;
    }

    RovanelShifterAudioProcessor processor;
    ShifterModuleComponent panel { *processor.getValueTreeState(), 1 };
};

TEST_F (PanelKnobMouseTest, AltAtThePressGivesTheSameAbsoluteDragAsCtrl)
{
    // 500 ms lies at 0.7 of the delay knob's travel; 25 pixels of the framework's 250 add 0.1, and
    // 0.8 is 500 + 1000 x 0.1 / 0.3 = 833.3 ms, snapped to 830.
    EXPECT_EQ (dragUpFrom500 (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)), 830.0f);
    EXPECT_EQ (dragUpFrom500 (juce::ModifierKeys (juce::ModifierKeys::altModifier)), 830.0f) << "not returned to the default";

    // Only a double-click returns the knob to its default.
    eventTime += 1000;
    const auto at = delayKnobCentre();
    press (at);
    release (at);
    press (at);
    release (at);
    EXPECT_EQ (delayParameter(), 0.0f);
}

TEST_F (PanelKnobMouseTest, BubbleFollowsEveryChangeOfTheValue)
{
    auto& knob = delayKnob();
    const auto at = delayKnobCentre();
    setFromHost (500.0f);

    // A double-click back to the default.
    press (at);
    release (at);
    press (at);
    release (at);
    ASSERT_EQ (delayParameter(), 0.0f);
    ASSERT_NE (knob.getBubble(), nullptr);
    EXPECT_EQ (knob.getBubble()->getText(), juce::String ("0 ms")) << "after a double-click";

    // The wheel under the pointer.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    eventTime += 20;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), eventTime, wheel);
    ASSERT_GT (delayParameter(), 0.0f);
    ASSERT_NE (knob.getBubble(), nullptr);
    EXPECT_EQ (knob.getBubble()->getText(), knob.getTextFromValue (knob.getValue())) << "after the wheel";

    // The host automates the parameter from its own thread while the pointer hovers.
    moveTo (at + juce::Point<int> (1, 0));
    std::thread ([this] { setFromHost (250.0f); }).join();
    runMessageLoopUntil ([&knob] { return knob.getValue() == 250.0; }, 2000);
    ASSERT_EQ (knob.getValue(), 250.0);
    ASSERT_NE (knob.getBubble(), nullptr);
    EXPECT_EQ (knob.getBubble()->getText(), juce::String ("250 ms")) << "after the host's change";
}

//==============================================================================
class SwitchMouseTest : public KnobMouseTest {};

TEST_F (SwitchMouseTest, PressedSwitchShowsThePressedFrameThenItsNewState)
{
    ToggleSwitchButton button;
    button.setTopLeftPosition (20, 170);
    window.addAndMakeVisible (button);

    const auto strip = juce::ImageCache::getFromMemory (ImageData::rect_togglebutton_png, ImageData::rect_togglebutton_pngSize);
    const auto frameAlphaSum = [&strip] (int frame)
    {
        auto sum = 0;
        for (auto y = 0; y < 26; ++y)
            for (auto x = 0; x < 44; ++x)
                sum += strip.getPixelAt (frame * 44 + x, y).getAlpha() + strip.getPixelAt (frame * 44 + x, y).getGreen();
        return sum;
    };
    const auto shownSum = [&button]
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), false);
        auto sum = 0;
        for (auto y = 0; y < 26; ++y)
            for (auto x = 0; x < 44; ++x)
                sum += image.getPixelAt (x, y).getAlpha() + image.getPixelAt (x, y).getGreen();
        return sum;
    };

    const auto at = button.getBounds().getCentre();

    for (const auto expectedAfterClick : { true, false })
    {
        press (at);
        EXPECT_TRUE (button.isDown());
        EXPECT_NEAR (shownSum(), frameAlphaSum (2), 44 * 26) << "pressed";

        release (at);
        EXPECT_EQ (button.getToggleState(), expectedAfterClick);
        EXPECT_NEAR (shownSum(), frameAlphaSum (expectedAfterClick ? 1 : 0), 44 * 26);
    }
}
