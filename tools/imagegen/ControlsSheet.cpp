// Draws the editor's controls with their own components, for the gallery's contact sheet: knobs
// at a few values with their value bubbles, switches off, on and pressed with their captions, both
// meters at a few levels and the pitch display. The components draw themselves; this only puts
// them side by side.
//
//   KestruneControlsSheet <sheet.png>

#include "ui/DelayKnobSlider.h"
#include "ui/LevelMeter.h"
#include "ui/MainLookAndFeel.h"
#include "ui/PitchDisplay.h"
#include "ui/PitchKnobSlider.h"
#include "ui/PopupBubbleComponent.h"
#include "ui/RotaryKnobContainer.h"
#include "ui/ToggleSwitchButtonContainer.h"

#include <ImageData.h>

#include <iostream>
#include <memory>
#include <vector>

namespace
{
    // The cache decodes the embedded data once and hands out the same image for later requests
    // while it is still held.
    juce::Image resourceImage (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    /** A caption drawn under a sample, in the sheet's own plain font. */
    class Caption : public juce::Component
    {
    public:
        explicit Caption (const juce::String& textToShow) : text (textToShow) {}

        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xffb0b0b0));
            g.setFont (MainLookAndFeel::makeFont (12.0f, juce::Font::plain));
            g.drawFittedText (text, getLocalBounds(), juce::Justification::centredTop, 2);
        }

    private:
        juce::String text;
    };

    // The constructor builds every sample at fixed coordinates, and render then paints the
    // finished layout once. Controls and captions are child components, while the bubbles are only
    // owned here and get painted separately.
    class Sheet : public juce::Component
    {
    public:
        Sheet()
        {
            setSize (1280, 700);
            addKnobs();
            addSwitches();
            addMeters();
            addPitchDisplays();
        }

        juce::Image render()
        {
            // The snapshot covers the sheet and its children. The bubbles are not children, so
            // they are added to the image afterwards and end up on top of everything.
            auto image = createComponentSnapshot (getLocalBounds(), false);
            juce::Graphics g (image);

            // The bubbles are desktop windows in the editor; here they are painted at the place
            // they would take on the screen, which for this sheet is its own coordinates.
            for (auto& bubble : bubbles)
            {
                // setOrigin is relative to the current origin, so without restoring the state each
                // bubble would be shifted by the positions of those before it.
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (bubble->getPosition());
                bubble->paint (g);
            }

            return image;
        }

        void paint (juce::Graphics& g) override
        {
            // The headings are placed by hand at y = 8, 268 and 418, just above the rows laid out
            // by the add methods. Moving a row means moving its heading too.
            g.fillAll (juce::Colour (0xff5b1414));
            g.setColour (juce::Colour (0xffe0e0e0));
            g.setFont (MainLookAndFeel::makeFont (16.0f, juce::Font::bold));
            g.drawText ("Knobs with their value bubbles (the one at 500 ms fading, alpha 0.47)", 20, 8, 900, 20, juce::Justification::left);
            g.drawText ("Switches: off, on, pressed; captions below, above, right, left", 20, 268, 900, 20, juce::Justification::left);
            g.drawText ("Level meters (left, right dB)", 20, 418, 400, 20, juce::Justification::left);
            g.drawText ("Pitch display", 560, 418, 400, 20, juce::Justification::left);
        }

    private:
        // Builds one knob with its bubble. The container owns the knob and the bubble gets a
        // pointer to it, so the container has to stay alive as long as the bubble. Moving the
        // unique_ptr into the vector does not move the knob, so that pointer and the returned
        // reference stay valid.
        template <typename Knob>
        Knob& addKnob (bool large, const juce::Image& ring, double minimum, double maximum, double value,
                       std::function<juce::String (double)> text, juce::Point<int> position, bool fading = false)
        {
            auto container = std::make_unique<RotaryKnobContainer<Knob>> (large);
            auto& knob = container->knob;
            // The range comes first because a slider limits its value to the current range: 500
            // set against the default range of 0 to 10 would end up as 10.
            knob.setRange (minimum, maximum);
            knob.setValue (value, juce::dontSendNotification);
            knob.textFromValueFunction = std::move (text);
            container->setRingImage (ring);
            container->setTopLeftPosition (position);
            addAndMakeVisible (*container);

            auto bubble = std::make_unique<PopupBubbleComponent> (&knob, nullptr);
            // The text comes from the function installed above, so that function must be in place
            // before this call.
            bubble->updateText (knob.getTextFromValue (knob.getValue()));
            bubble->setFadeTime (250);

            if (fading)
            {
                // No message loop runs in this program, so timers do not fire by themselves.
                // Calling timerCallback by hand puts the bubble at a fixed point of its fade,
                // whatever the speed of the machine. The heading in paint quotes an alpha of 0.47,
                // which is 1 - 4 * 33 / 250 rounded, so a change to the fade time, the delay or
                // the number of ticks has to be carried over to that text.
                bubble->hideAfter (33);

                for (auto tick = 0; tick < 5; ++tick) // the hold ends, then four steps of the fade
                    bubble->timerCallback();
            }

            bubbles.push_back (std::move (bubble));
            containers.push_back (std::move (container));
            return knob;
        }

        void addKnobs()
        {
            const auto delayRing = resourceImage (ImageData::graddelay96_png, ImageData::graddelay96_pngSize);
            const auto pitchRing = resourceImage (ImageData::gradpitch96_png, ImageData::gradpitch96_pngSize);
            const auto levelRing = resourceImage (ImageData::gradlevel64_png, ImageData::gradlevel64_pngSize);

            const auto milliseconds = [] (double ms) { return juce::String (juce::roundToInt (ms)); };
            // The pitch value is in octaves, so 0.5 reads "600 cents" and -1 reads "-1200 cents".
            const auto cents = [] (double pitch) { return juce::String (juce::roundToInt (pitch * 1200.0)) + " cents"; };
            // The bottom of the knob's range stands for silence: -60 reads "-INF", while -12.5
            // reads "-12.5 dB".
            const auto decibels = [] (double db) { return db <= -60.0 ? juce::String ("-INF") : juce::String (db, 1) + " dB"; };

            auto x = 20;

            for (const auto ms : { 0.0, 50.0, 500.0, 1500.0 })
            {
                // The exact comparison is sound because ms is a copy of the literal 500.0 in the
                // list. Only that knob gets a fading bubble.
                addKnob<DelayKnobSlider> (true, delayRing, 0.0, 1500.0, ms, milliseconds, { x, 40 }, ms == 500.0);
                x += 150;
            }

            for (const auto pitch : { -1.0, 0.5 })
            {
                addKnob<PitchKnobSlider> (true, pitchRing, -1.0, 1.0, pitch, cents, { x, 40 });
                x += 150;
            }

            // x carries on from the six large knobs, so the small ones start at 20 + 6 * 150 =
            // 920. They sit 25 pixels lower and closer together.
            for (const auto db : { -60.0, -12.5, 0.0 })
            {
                addKnob<RotaryKnobSlider> (false, levelRing, -60.0, 0.0, db, decibels, { x, 65 });
                x += 100;
            }
        }

        // state is 0 for off, 1 for on and 2 for pressed. Only the position is set here, so the
        // container has to bring its own size.
        void addSwitch (const juce::Image& caption, ToggleSwitchButtonContainer::LabelPosition position,
                        int state, juce::Point<int> at)
        {
            auto container = std::make_unique<ToggleSwitchButtonContainer>();
            container->setLabelImage (caption, position);
            // A pressed sample stays toggled off, so it shows a switch held down from its off
            // position.
            container->getButton().setToggleState (state == 1, juce::dontSendNotification);

            // setState changes only how the button looks, so no click is triggered and the toggle
            // state stays as set above.
            if (state == 2)
                container->getButton().setState (juce::Button::buttonDown);

            container->setTopLeftPosition (at);
            addAndMakeVisible (*container);
            switches.push_back (std::move (container));
        }

        void addSwitches()
        {
            using Position = ToggleSwitchButtonContainer::LabelPosition;
            const auto both = resourceImage (ImageData::labelboth_png, ImageData::labelboth_pngSize);
            const auto input = resourceImage (ImageData::labelinput_png, ImageData::labelinput_pngSize);
            const auto mono = resourceImage (ImageData::labelmono_png, ImageData::labelmono_pngSize);
            const auto off = resourceImage (ImageData::labeloff_png, ImageData::labeloff_pngSize);
            const auto stereo = resourceImage (ImageData::labelstereofb_png, ImageData::labelstereofb_pngSize);

            auto x = 20;

            // Each state fills one column with the same five switches. The columns start at x =
            // 20, 400 and 780, and a caption 340 wide leaves 40 pixels before the next column.
            for (auto state = 0; state < 3; ++state)
            {
                addSwitch (both, Position::below, state, { x, 300 });
                addSwitch (input, Position::above, state, { x + 70, 300 });
                addSwitch (mono, Position::right, state, { x + 150, 310 });
                addSwitch (off, Position::left, state, { x + 250, 310 });
                addSwitch (stereo, Position::above, state, { x + 150, 345 });
                addCaption (state == 0 ? "off" : (state == 1 ? "on" : "pressed"), { x, 392, 340, 16 });
                x += 380;
            }
        }

        void addMeters()
        {
            // The pairs run from the bottom of the scale to above 0 dB, with different values left
            // and right in most of them so that swapped channels would show. 0.0 and 0.1 sit on
            // either side of the zero mark.
            const std::pair<float, float> levels[] = { { -60.0f, -60.0f }, { -47.0f, -40.0f }, { -20.0f, -10.0f },
                                                      { 0.0f, 0.1f }, { 6.0f, -3.0f } };
            auto x = 20;

            for (const auto& [left, right] : levels)
            {
                for (const auto height : { 90, 60 })
                {
                    auto meter = std::make_unique<LevelMeter>();
                    // A sixth of the height is the side of one square cell; two cells plus 2
                    // pixels make the width. A height of 90 gives 2 * 15 + 2 = 32, and 60 gives
                    // 22. The small meter starts at y = 560, 20 pixels below the end of the tall
                    // one.
                    meter->setBounds (x, 450 + (height == 60 ? 110 : 0), 2 * (height / 6) + 2, height);
                    meter->setLevels (left, right);
                    addAndMakeVisible (*meter);
                    meters.push_back (std::move (meter));
                }

                addCaption (juce::String (left, 1) + " / " + juce::String (right, 1), { x - 15, 630, 70, 30 });
                x += 100;
            }
        }

        void addPitchDisplays()
        {
            struct Shown { float ratio; int cents; bool active; const char* caption; };
            // Ratio and cents are passed on separately and nothing here checks that they agree, so
            // each pair must satisfy ratio = 2^(cents / 1200). For 700 cents that is about 1.4983.
            // The last entry repeats the first one's values to show the inactive look alone.
            const Shown shown[] = { { 2.0f, 1200, true, "2.000 / 1200" }, { 0.5f, -1200, true, "0.500 / -1200" },
                                    { 1.4983071f, 700, true, "1.498 / 700" }, { 2.0f, 1200, false, "inactive" } };
            auto index = 0;

            for (const auto& s : shown)
            {
                auto display = std::make_unique<PitchDisplay>();
                display->setActive (s.active);
                display->setValues (s.ratio, s.cents);
                // Three displays fit in a row; the fourth has index 3 and wraps to x = 560, y =
                // 570.
                display->setTopLeftPosition (560 + (index % 3) * 190, 450 + (index / 3) * 120);
                // The caption area is derived from the display's bounds, so the display has to be
                // positioned first.
                addCaption (s.caption, display->getBounds().withY (display->getBottom() + 4).withHeight (16));
                addAndMakeVisible (*display);
                displays.push_back (std::move (display));
                ++index;
            }
        }

        void addCaption (const juce::String& text, juce::Rectangle<int> area)
        {
            auto caption = std::make_unique<Caption> (text);
            caption->setBounds (area);
            addAndMakeVisible (*caption);
            captions.push_back (std::move (caption));
        }

        // Members are destroyed in reverse order, so the bubbles go before the containers holding
        // the knobs they point to. Keep containers declared ahead of bubbles.
        std::vector<std::unique_ptr<RotaryKnobContainerBase>> containers;
        std::vector<std::unique_ptr<PopupBubbleComponent>> bubbles;
        std::vector<std::unique_ptr<ToggleSwitchButtonContainer>> switches;
        std::vector<std::unique_ptr<LevelMeter>> meters;
        std::vector<std::unique_ptr<PitchDisplay>> displays;
        std::vector<std::unique_ptr<Caption>> captions;
    };
}

// Exit codes are 0 for a written sheet, 1 for a failed write and 2 for wrong arguments.
int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: KestruneControlsSheet <sheet.png>" << std::endl;
        return 2;
    }

    // JUCE has to be running before any component or look-and-feel exists and until the last one
    // is gone, so this is declared first and destroyed last.
    juce::ScopedJuceInitialiser_GUI juce;
    MainLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    auto result = 1;
    {
        // The inner scope destroys the sheet, and with it all components, while the look-and-feel
        // is still the default.
        Sheet sheet;
        const auto image = sheet.render();
        // A relative argument is resolved against the working directory; an absolute path is taken
        // as it is.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
        // FileOutputStream appends to an existing file, so an old sheet has to go first or its
        // data would stay in front of the new image.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (stream.openedOk() && png.writeImageToStream (image, stream))
        {
            std::cout << "wrote " << file.getFullPathName() << std::endl;
            result = 0;
        }
        else
        {
            std::cerr << "Could not write " << file.getFullPathName() << std::endl;
        }
    }

    // The default must no longer refer to lookAndFeel when that local object is destroyed on
    // return.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return result;
}
